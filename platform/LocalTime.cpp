// Local date and time from the C library's clock, formatted for log stamps.
#include "platform/LocalTime.h"

#include <cstdio>
#include <ctime>

namespace {

// Null means the system clock.
LocalTimeSource g_source = nullptr;

bool SystemLocalTime(LocalDateTime* out) {
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) return false;
    // localtime_r fills this local record, so no static buffer is shared with other callers.
    std::tm parts{};
    if (localtime_r(&now, &parts) == nullptr) return false;
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    out->year = parts.tm_year + 1900;
    out->month = parts.tm_mon + 1;
    out->day = parts.tm_mday;
    out->hour = parts.tm_hour;
    out->minute = parts.tm_min;
    out->second = parts.tm_sec;
    return true;
}

void ClearText(char* out, std::size_t capacity) {
    if (out != nullptr && capacity > 0) out[0] = '\0';
}

// snprintf answers the length without the terminator, so "01-02" gives 5 and needs a capacity of
// at least 6. A negative value is a formatting error.
bool Fits(int written, std::size_t capacity) {
    return written >= 0 && static_cast<std::size_t>(written) < capacity;
}

}  // namespace

LocalTimeSource SetLocalTimeSource(LocalTimeSource source) {
    const LocalTimeSource previous = g_source;
    g_source = source;
    return previous;
}

bool GetLocalDateTime(LocalDateTime* out) {
    if (out == nullptr) return false;
    return g_source != nullptr ? g_source(out) : SystemLocalTime(out);
}

bool FormatDateMMdd(const LocalDateTime& when, char* out, std::size_t capacity) {
    if (out == nullptr || capacity == 0) return false;
    // The day is checked against 31 for every month, not against the month's own length.
    if (when.month < 1 || when.month > 12 || when.day < 1 || when.day > 31) {
        ClearText(out, capacity);
        return false;
    }
    const int written = std::snprintf(out, capacity, "%02d-%02d", when.month, when.day);
    if (!Fits(written, capacity)) {
        // snprintf leaves a cut text behind; clearing it keeps a partial date from being used.
        ClearText(out, capacity);
        return false;
    }
    return true;
}

bool FormatTime12h(const LocalDateTime& when, char* out, std::size_t capacity) {
    if (out == nullptr || capacity == 0) return false;
    if (when.hour < 0 || when.hour > 23 || when.minute < 0 || when.minute > 59) {
        ClearText(out, capacity);
        return false;
    }
    // Hours 0 and 12 both leave remainder 0 and show as 12: 0:05 gives "12:05 AM", 12:05 gives
    // "12:05 PM" and 13:05 gives "1:05 PM".
    const int hour12 = when.hour % 12 == 0 ? 12 : when.hour % 12;
    const char* const half = when.hour < 12 ? "AM" : "PM";
    const int written = std::snprintf(out, capacity, "%d:%02d %s", hour12, when.minute, half);
    if (!Fits(written, capacity)) {
        ClearText(out, capacity);
        return false;
    }
    return true;
}

bool FormatLocalDate(char* out, std::size_t capacity) {
    LocalDateTime now;
    if (!GetLocalDateTime(&now)) {
        // The buffer has not been checked yet on this path, so ClearText itself has to accept null
        // and zero capacity.
        ClearText(out, capacity);
        return false;
    }
    return FormatDateMMdd(now, out, capacity);
}

bool FormatLocalTime(char* out, std::size_t capacity) {
    LocalDateTime now;
    if (!GetLocalDateTime(&now)) {
        ClearText(out, capacity);
        return false;
    }
    return FormatTime12h(now, out, capacity);
}
