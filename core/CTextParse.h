// CTextParse reads one whole text file (from disk or from the zip archive)
// into memory and hands out its lines, narrow or UTF-16 (a file whose first
// byte is 0xFF is UTF-16 little-endian), and '|'-separated fields of the
// current line. Lines end at LF; a CR right before the LF is dropped.
// Every copy is bounded by the data and the line and field buffers, so
// broken data (odd-length UTF-16, embedded NULs, overlong lines) never reads
// or writes out of bounds; an overlong line is cut at the buffer's size and
// the rest of it skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CZipFile;

class CTextParse {
public:
    static constexpr size_t kBufferBytes = 4048;
    static constexpr size_t kMaxNarrowLine = kBufferBytes - 1;                    // 4047
    static constexpr size_t kMaxWideLine = kBufferBytes / sizeof(char16_t) - 1;   // 2023

    CTextParse();
    ~CTextParse();
    CTextParse(const CTextParse&) = delete;
    CTextParse& operator=(const CTextParse&) = delete;

    // Reads the whole file (a Windows path, through the path resolver).
    // False when it cannot be opened ("Couldn't open %s.." in the debug log).
    bool OpenFile(const char* fileName);
    // Reads the whole member of the archive. False when the archive cannot
    // give it ("CTextParse couldn't get %s from the zip." as an error).
    bool OpenFromZip(CZipFile& zip, const char* memberName);
    // Takes a copy of a block already in memory (tests and tools).
    bool OpenFromMemory(const void* data, size_t size);

    // Next narrow line; the pointer stays valid until the next call. At the
    // end answers false and rewinds, so a further call starts again.
    bool GetNextLine(char** line);
    // Next wide line of a UTF-16 file; tabs become blanks while the
    // tab-to-blank flag is set. A narrow file answers false with the error
    // "File isn't unicode, can't process.".
    bool GetNextLineW(char16_t** line);
    // Field n of the current narrow line (see GetDelimitedField); the text
    // lives in the field buffer until the next call.
    char* GetField(int n);

    // Closes the open file, if any (the loaded data stays).
    void Close();

    bool IsUnicode() const { return unicode_; }
    void SetTabToBlank(bool on) { tabToBlank_ = on; }

private:
    bool TakeData(std::vector<unsigned char>&& bytes);
    void Unload();

    bool unicode_ = false;
    bool tabToBlank_ = true;
    std::vector<unsigned char> data_;   // the file plus two zero bytes
    size_t size_ = 0;                   // bytes, or wide characters for UTF-16
    size_t position_ = 0;               // same unit as size_
    bool loaded_ = false;
    alignas(char16_t) char line_[kBufferBytes] = {};
    char field_[kBufferBytes] = {};
};
