// MSZIP compression of `.x` files (the "tzip" and "bzip" forms): the text or
// binary file's body deflated in blocks of at most 32 KiB, each marked "CK".
// The data kit uses it to write compressed fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The compressed form of a text ("xof 0303txt 0032") or binary ("xof
// 0303bin 0032") file; empty when the header is neither.
std::vector<uint8_t> CompressXFile(const std::string& file);
