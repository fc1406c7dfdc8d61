// UTF-8 sources to the engine's UTF-16 script text.
#include "tools/ScriptTextWriter.h"

#include <cstdint>

#include "tools/KitFiles.h"

namespace datakit {
namespace {

// Converts UTF-8 script sources to UTF-16 LE text. Utf8ToScriptText pulls one code point at a time
// through DecodeOne, settles line ends, and passes the rest to PutCodePoint, which writes one or
// two units. Bad input never stops the conversion: it yields this character, and reading resumes
// at the next byte.
constexpr uint32_t kReplacement = 0xFFFD;

// Decodes one code point at `pos`, moving `pos` past it. Overlong forms,
// surrogates, values above U+10FFFF and cut sequences give U+FFFD for their
// first byte.
uint32_t DecodeOne(const std::string& s, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t lead = byte(pos);
  int extra = 0;
  uint32_t value = 0;
  uint32_t minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    // The minimum is the smallest value that needs this length, so C0 80, which decodes to 0, is
    // refused later as overlong.
    extra = 1, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return kReplacement;
  }
  // The sum is the index of the sequence's last byte, which must lie inside the text.
  if (pos + static_cast<size_t>(extra) >= s.size()) {
    ++pos;
    return kReplacement;
  }
  for (int i = 1; i <= extra; ++i) {
    // Only the lead byte is skipped, so in E2 41 the 41 is still read as "A".
    if ((byte(pos + i) & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    // Each following byte adds six bits: E2 82 AC goes 2, 82, 20AC in hex.
    value = (value << 6) | (byte(pos + i) & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += static_cast<size_t>(extra) + 1;
  return value;
}

void PutUnit(std::string& out, uint32_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

void PutCodePoint(std::string& out, uint32_t cp) {
  if (cp >= 0x10000) {
    // U+1F600 leaves F600 here and becomes the pair D83D DE00.
    cp -= 0x10000;
    PutUnit(out, 0xD800 + (cp >> 10));
    PutUnit(out, 0xDC00 + (cp & 0x3FF));
  } else {
    PutUnit(out, cp);
  }
}

}  // namespace

std::string Utf8ToScriptText(const std::string& utf8) {
  std::string out;
  out.reserve(2 + utf8.size() * 2);
  out.push_back(static_cast<char>(0xFF));
  out.push_back(static_cast<char>(0xFE));
  size_t pos = 0;
  // The output already has its own mark, so a kept one would turn up as a character in the text.
  if (utf8.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    pos = 3;
  }
  while (pos < utf8.size()) {
    const uint32_t cp = DecodeOne(utf8, pos);
    if (cp == '\r') {
      // Taking the LF along with its CR keeps one line end from becoming two.
      if (pos < utf8.size() && utf8[pos] == '\n') {
        ++pos;
      }
      PutUnit(out, '\r');
      PutUnit(out, '\n');
    } else if (cp == '\n') {
      PutUnit(out, '\r');
      PutUnit(out, '\n');
    } else {
      PutCodePoint(out, cp);
    }
  }
  return out;
}

bool WriteScriptFile(const std::string& sourceRealPath, const std::string& targetRealPath) {
  std::string source;
  // A source that cannot be read leaves the target untouched.
  if (!ReadWholeFile(sourceRealPath, &source)) {
    return false;
  }
  return WriteWholeFile(targetRealPath, Utf8ToScriptText(source));
}

}  // namespace datakit
