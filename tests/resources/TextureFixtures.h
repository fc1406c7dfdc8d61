// Small texture files for resource tests.
#pragma once

#include <string>
#include <vector>

#include "platform/DdsWriter.h"
#include "platform/TextureImage.h"
#include "tests/support/TempFolder.h"

// A width by 1 A4R4G4B4 DDS file; texel 0 is red with alpha 0, the others
// opaque black.
inline std::string WriteA4R4G4B4Dds(TempFolder& dir, const std::string& name, uint32_t width = 2) {
    TextureImage image;
    image.width = width;
    image.height = 1;
    image.format = D3DFMT_A4R4G4B4;
    image.fileKind = ImageFileKind::Dds;
    ImageLevel level;
    level.width = width;
    level.height = 1;
    level.pitch = width * 2;
    level.bytes.assign(width * 2, 0);
    level.bytes[1] = 0x0F;
    for (uint32_t i = 1; i < width; ++i) level.bytes[i * 2 + 1] = 0xF0;
    image.levels.push_back(level);
    const std::vector<uint8_t> bytes = WriteDds(image);
    return dir.Write(name, std::string(bytes.begin(), bytes.end()));
}
