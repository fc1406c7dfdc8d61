// Reads MD2 (version 8) files into an Md2Model. Every count, offset and
// index is checked against the file size and the shared draw buffer before
// use; a malformed file is refused with a logged error.
#pragma once

#include <cstdint>
#include <string>

#include "resources/Md2Model.h"

class CMd2Reader {
public:
    // The shared interpolation buffer holds 5000 vertices: at most 1666
    // triangles a draw.
    static constexpr int kMaxTriangles = 1666;

    // Reads and decodes the file; logs the reason and returns false when it
    // is missing, not version 8 or malformed.
    static bool Read(const std::string& path, Md2Model& model);

    // Decodes an MD2 image from memory. On failure returns false with a short
    // reason in why ("version" for a wrong version); never reads outside data.
    static bool Parse(const uint8_t* data, size_t size, Md2Model& model, std::string& why);
};
