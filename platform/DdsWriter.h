// Writes a texture image as DDS file bytes (the layout DdsReader.h reads):
// DXT1/3/5 as four-character codes, the uncompressed formats by their masks,
// every level of the image. Used by the data kit and tests.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/TextureImage.h"

// Empty when the image has no levels, a format a DDS file cannot name here,
// or levels whose byte counts do not match their sizes.
std::vector<uint8_t> WriteDds(const TextureImage& image);
