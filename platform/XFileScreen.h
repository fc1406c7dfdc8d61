// A screen run over a DirectX `.x` file before the importer reads it. The
// importer sizes its arrays from the counts a file states (vertices, faces
// and indices of a mesh and of its normals, texture coordinates, vertex
// colours, material indices, skin weights, animation keys) before it reads
// the elements, so one hostile count asks for gigabytes. The screen walks
// the file's data objects and refuses a file in which such a count claims
// more elements than its object holds numbers, a binary token that runs
// past the end, or a compressed file whose blocks would unpack to more than
// kMaxXFileBytes. Text, binary ("txt ", "bin ") and MSZIP-compressed
// ("tzip", "bzip") files are read; the screen counts generously, so every
// file the importer can read in full passes.
#pragma once

#include <cstddef>
#include <cstdint>

// Largest `.x` file, and largest unpacked body of a compressed one.
constexpr size_t kMaxXFileBytes = size_t(64) << 20;

// True when the file starts with an "xof 03" header of a known format and
// every count it states fits the numbers it holds.
bool XFileCountsFit(const uint8_t* data, size_t size);
