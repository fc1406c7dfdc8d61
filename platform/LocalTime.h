// Local date and time for the log stamps: "MM-dd" and "h:mm tt" (12-hour
// clock without a leading zero, AM or PM). The time source can be replaced,
// so tests get a fixed moment or a failing clock.
#pragma once

#include <cstddef>

struct LocalDateTime {
    int year = 0;
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..60
};

// Fills the record; false when the moment is not available.
using LocalTimeSource = bool (*)(LocalDateTime* out);

// Installs a source in place of the system clock (null restores it);
// returns the previous source (null for the system clock).
LocalTimeSource SetLocalTimeSource(LocalTimeSource source);

// The current local moment from the installed source; false on failure.
bool GetLocalDateTime(LocalDateTime* out);

// "MM-dd" / "h:mm tt" of the given moment. False (and an empty text when
// there is room) when a field is out of range or the buffer is too small.
bool FormatDateMMdd(const LocalDateTime& when, char* out, std::size_t capacity);
bool FormatTime12h(const LocalDateTime& when, char* out, std::size_t capacity);

// The same for the current moment; false when the clock fails.
bool FormatLocalDate(char* out, std::size_t capacity);
bool FormatLocalTime(char* out, std::size_t capacity);
