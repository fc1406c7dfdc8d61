// CTextParse: whole-file text reader with bounded line and field copies.
#include "core/CTextParse.h"

#include "core/CZipFile.h"
#include "core/Log.h"
#include "core/TextFields.h"
#include "platform/PathResolver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Reads a whole open file; false when it cannot be measured.
bool ReadWholeFile(FILE* file, std::vector<unsigned char>& bytes) {
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return false;
    }
    const long length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        return false;
    }
    // Sized from the measured length, then cut to what fread delivered, so a short read leaves no
    // padding. An empty file skips fread and still counts as success.
    bytes.resize(size_t(length));
    const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    bytes.resize(got);
    return true;
}

} // namespace

CTextParse::CTextParse() = default;

CTextParse::~CTextParse() { Close(); }

// Each open call releases its source before it returns, so no handle is left to close.
void CTextParse::Close() {}

void CTextParse::Unload() {
    data_.clear();
    data_.shrink_to_fit();
    size_ = 0;
    position_ = 0;
    unicode_ = false;
    loaded_ = false;
}

// Sets the state both line readers depend on. The two added zeros count in size_, so text ending
// in LF yields one more, empty line before the end. For UTF-16, position 1 skips the byte order
// mark: FF FE 41 00 grows to 6 bytes, giving size_ 3 and a first line starting at unit 1, the
// letter A. An odd last byte is paired with an added zero.
bool CTextParse::TakeData(std::vector<unsigned char>&& bytes) {
    data_ = std::move(bytes);
    unicode_ = !data_.empty() && data_[0] == 0xFF;
    data_.push_back(0);
    data_.push_back(0);
    size_ = unicode_ ? data_.size() / 2 : data_.size();
    position_ = unicode_ ? 1 : 0;
    loaded_ = true;
    return true;
}

bool CTextParse::OpenFile(const char* fileName) {
    Close();
    // Dropping the old data first means a failed open leaves nothing loaded, and the line readers
    // then answer false.
    Unload();
    FILE* file = platform::OpenResolvedFile(fileName, "rb");
    if (file == nullptr) {
        LogMessage("Couldn't open %s..", fileName ? fileName : "(null)");
        return false;
    }
    std::vector<unsigned char> bytes;
    const bool ok = ReadWholeFile(file, bytes);
    std::fclose(file);
    if (!ok) {
        LogMessage("Couldn't open %s..", fileName);
        return false;
    }
    return TakeData(std::move(bytes));
}

bool CTextParse::OpenFromZip(CZipFile& zip, const char* memberName) {
    Close();
    Unload();
    char* block = nullptr;
    uint32_t size = 0;
    if (!zip.LoadFile(memberName, &block, 0, &size)) {
        // The block belongs to this method even after a failure; deleting null does nothing.
        delete[] block;
        LogErrorMessage("CTextParse couldn't get %s from the zip.", memberName ? memberName : "(null)");
        return false;
    }
    std::vector<unsigned char> bytes(block, block + size);
    delete[] block;
    return TakeData(std::move(bytes));
}

bool CTextParse::OpenFromMemory(const void* data, size_t size) {
    Close();
    Unload();
    const auto* begin = static_cast<const unsigned char*>(data);
    std::vector<unsigned char> bytes;
    if (begin != nullptr && size > 0) {
        bytes.assign(begin, begin + size);
    }
    return TakeData(std::move(bytes));
}

bool CTextParse::GetNextLine(char** line) {
    line_[0] = '\0';
    if (line != nullptr) {
        *line = line_;
    }
    if (!loaded_) {
        LogMessage("Can't get next line, no file was opened.");
        return false;
    }
    // A UTF-16 file read narrow is walked byte by byte over the whole block.
    const size_t limit = unicode_ ? data_.size() : size_;
    if (position_ >= limit) {
        // Positions are bytes in this walk, so 2 steps over the byte order mark that GetNextLineW
        // skips with 1.
        position_ = unicode_ ? 2 : 0;
        return false;
    }
    const size_t start = position_;
    size_t end = start;
    while (end < limit && data_[end] != '\n') {
        ++end;
    }
    const bool atLineFeed = end < limit;
    size_t textEnd = end;
    // With "ab\r\n" read from 0, end is 3 and textEnd becomes 2, so "ab" is copied and the next
    // line starts at 4. A CR with no LF after it stays in the text.
    if (atLineFeed && textEnd > start && data_[textEnd - 1] == '\r') {
        --textEnd;
    }
    const size_t count = std::min(textEnd - start, kMaxNarrowLine);
    std::memcpy(line_, data_.data() + start, count);
    line_[count] = '\0';
    position_ = atLineFeed ? end + 1 : end;
    return true;
}

bool CTextParse::GetNextLineW(char16_t** line) {
    char16_t* out = reinterpret_cast<char16_t*>(line_);
    // Cleared before any early return, so a caller that ignores a false result sees an empty line.
    // The buffer is shared with GetNextLine, whose last line is overwritten.
    out[0] = 0;
    if (line != nullptr) {
        *line = out;
    }
    if (!loaded_) {
        LogMessage("Can't get next line, no file was opened.");
        return false;
    }
    if (position_ >= size_) {
        position_ = 1;
        return false;
    }
    if (!unicode_) {
        LogErrorMessage("File isn't unicode, can't process.");
        return false;
    }
    auto at = [this](size_t i) {
        char16_t c;
        // data_ holds plain bytes, so each unit is copied out instead of being read through a cast
        // pointer. Indexes below size_ keep both bytes inside the block.
        std::memcpy(&c, data_.data() + i * 2, sizeof c);
        return c;
    };
    const size_t start = position_;
    size_t end = start;
    while (end < size_ && at(end) != u'\n') {
        ++end;
    }
    const bool atLineFeed = end < size_;
    size_t textEnd = end;
    if (atLineFeed && textEnd > start && at(textEnd - 1) == u'\r') {
        --textEnd;
    }
    const size_t count = std::min(textEnd - start, kMaxWideLine);
    for (size_t i = 0; i < count; ++i) {
        const char16_t c = at(start + i);
        out[i] = (tabToBlank_ && c == u'\t') ? u' ' : c;
    }
    out[count] = 0;
    // Moves past the whole line, not just the count copied, so the cut tail of a long line never
    // appears as the next one.
    position_ = atLineFeed ? end + 1 : end;
    return true;
}

// Splits whatever line_ holds, so GetNextLine must have filled it; after GetNextLineW it contains
// UTF-16 units instead of narrow text.
char* CTextParse::GetField(int n) {
    GetDelimitedField(line_, n, '|', field_, sizeof field_);
    return field_;
}
