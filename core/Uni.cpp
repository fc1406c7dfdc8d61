// Uni: a wide text with a narrow copy made on demand, through the engine's
// own Windows-1252 table.
#include "core/Uni.h"

#include "core/Log.h"
#include "platform/CodePage1252.h"

#include <cstring>
#include <string_view>

namespace {

char16_t* CopyWide(const char16_t* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const size_t n = WideLength(text);
    char16_t* copy = new char16_t[n + 1];
    std::memcpy(copy, text, n * sizeof(char16_t));
    copy[n] = 0;
    return copy;
}

} // namespace

size_t WideLength(const char16_t* text) {
    return text == nullptr ? 0 : std::char_traits<char16_t>::length(text);
}

std::u16string ToWide(const char* narrow) {
    return narrow == nullptr ? std::u16string() : platform::NarrowToWide(narrow);
}

std::string ToNarrow(const char16_t* wide) {
    return wide == nullptr ? std::string() : platform::WideToNarrow(std::u16string_view(wide));
}

std::string ToNarrow(const std::u16string& wide) { return platform::WideToNarrow(wide); }

Uni::Uni(const char16_t* wide) : US_data(CopyWide(wide)) {
    if (US_data != nullptr) {
        // narrow_ is still null at this point, so overwriting it loses no memory.
        WideCharToMultiByte(US_data, &narrow_);
    }
}

Uni::Uni(const char* narrow) { MultiByteToWideChar(narrow, this); }

Uni::Uni(int count) {
    if (count > 0) {
        // The count includes the terminator: the zeroed buffer reads as an empty text and has room
        // for count - 1 characters.
        US_data = new char16_t[size_t(count)]();
    }
}

// Clearing the source keeps its destructor from freeing the arrays that now belong to this object.
Uni::Uni(Uni&& other) noexcept : US_data(other.US_data), narrow_(other.narrow_) { other.Clear(); }

Uni& Uni::operator=(Uni&& other) noexcept {
    // Moving an object onto itself would otherwise free its arrays and then forget them.
    if (this != &other) {
        delete[] US_data;
        delete[] narrow_;
        US_data = other.US_data;
        narrow_ = other.narrow_;
        other.Clear();
    }
    return *this;
}

Uni::~Uni() {
    delete[] US_data;
    delete[] narrow_;
}

const char* Uni::GetNarrow() {
    // WideCharToMultiByte overwrites the pointer without freeing it, so the old copy must go
    // first. Pointers from earlier GetNarrow calls become invalid here, even if the text has not
    // changed.
    delete[] narrow_;
    narrow_ = nullptr;
    if (US_data == nullptr) {
        LogErrorMessage("US_data equaled NULL in uni, trying to fix.");
        // The replacement text stays in US_data, so later calls convert "NULL" without logging
        // again until US_data is null once more.
        US_data = CopyWide(u"NULL");
    }
    WideCharToMultiByte(US_data, &narrow_);
    return narrow_;
}

// narrow_ is not touched, so it keeps the previous text until GetNarrow rebuilds it. For the same
// reason a pointer obtained from this object's GetNarrow may be passed in.
void Uni::SetNarrow(const char* narrow) { MultiByteToWideChar(narrow, this); }

const char* Uni::SetWide(const char16_t* wide) {
    // Copying before freeing allows wide to point into the current US_data. With a null argument
    // US_data becomes null, and GetNarrow then turns it into "NULL".
    char16_t* copy = CopyWide(wide);
    delete[] US_data;
    US_data = copy;
    return GetNarrow();
}

void Uni::Clear() {
    US_data = nullptr;
    narrow_ = nullptr;
}

bool Uni::MultiByteToWideChar(const char* narrow, Uni* holder) {
    if (holder == nullptr) {
        return false;
    }
    // Frees only the wide text; any narrow copy in the holder stays. A null input therefore still
    // clears US_data and counts as success.
    delete[] holder->US_data;
    holder->US_data = nullptr;
    if (narrow == nullptr) {
        return true;
    }
    const std::u16string wide = platform::NarrowToWide(narrow);
    holder->US_data = new char16_t[wide.size() + 1];
    // The extra element is the terminator, which c_str() guarantees after the last character.
    std::memcpy(holder->US_data, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    return true;
}

bool Uni::WideCharToMultiByte(const char16_t* wide, char** narrow) {
    if (narrow == nullptr) {
        return false;
    }
    *narrow = nullptr;
    if (wide == nullptr) {
        return false;
    }
    // The text is built in a string first because its narrow length must be known before the array
    // is allocated.
    const std::string text = platform::WideToNarrow(std::u16string_view(wide));
    *narrow = new char[text.size() + 1];
    std::memcpy(*narrow, text.c_str(), text.size() + 1);
    return true;
}
