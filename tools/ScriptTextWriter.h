// Scripts are kept as UTF-8 sources and shipped as UTF-16 LE text with the
// byte-order mark FF FE and CR LF line ends, as the engine reads them.
#pragma once

#include <string>

namespace datakit {

// Converts UTF-8 text to the shipped form: BOM, then every line end (CR LF,
// LF or a lone CR) written as CR LF, characters outside the basic plane as
// surrogate pairs. A leading UTF-8 byte-order mark is dropped; malformed
// UTF-8 bytes become U+FFFD each. Answers the bytes.
std::string Utf8ToScriptText(const std::string& utf8);

// Reads a UTF-8 source file and writes its UTF-16 form; false on failure.
bool WriteScriptFile(const std::string& sourceRealPath, const std::string& targetRealPath);

}  // namespace datakit
