// Uni holds one text in two widths: the wide text US_data (UTF-16, char16_t,
// terminated) and a narrow copy (Windows-1252, terminated) made on demand.
// Characters without a narrow byte become '?'.
#pragma once

#include <cstddef>
#include <string>

class Uni {
public:
    Uni() = default;
    // Copies the wide text and makes the narrow copy at once (null: nothing).
    explicit Uni(const char16_t* wide);
    // Converts the narrow text into US_data; no narrow copy yet.
    explicit Uni(const char* narrow);
    // count > 0: US_data is count zero wide characters; else both stay null.
    explicit Uni(int count);
    ~Uni();
    Uni(const Uni&) = delete;
    Uni& operator=(const Uni&) = delete;
    // Moves take both copies; the source is left empty.
    Uni(Uni&& other) noexcept;
    Uni& operator=(Uni&& other) noexcept;

    // Frees the old narrow copy and answers a fresh one of US_data, owned by
    // this holder until the next GetNarrow/SetWide or its destruction. A null
    // US_data is logged as an error and becomes "NULL" first.
    const char* GetNarrow();
    // Replaces US_data by the conversion of the text (null leaves it null).
    void SetNarrow(const char* narrow);
    // Replaces US_data by a copy of the text and answers GetNarrow().
    const char* SetWide(const char16_t* wide);
    // Forgets both pointers without freeing them (their new owner frees them
    // with delete[]).
    void Clear();

    // Converts the narrow text into the holder's US_data (freed first);
    // null leaves it null. False on failure (logged).
    static bool MultiByteToWideChar(const char* narrow, Uni* holder);
    // Allocates (new[]) and converts the wide text; *narrow is null on
    // failure or for a null text. The caller frees with delete[].
    static bool WideCharToMultiByte(const char16_t* wide, char** narrow);

    char16_t* US_data = nullptr;

private:
    char* narrow_ = nullptr;
};

// Length of a terminated wide text (0 for null).
size_t WideLength(const char16_t* text);
// Conversions for code that works with strings (null gives "").
std::u16string ToWide(const char* narrow);
std::string ToNarrow(const char16_t* wide);
std::string ToNarrow(const std::u16string& wide);
