// Reading back the OpenGL device's target and writing it as PNG.
#include "platform/Screenshot.h"

#include "platform/GLDevice.h"
#include "platform/PixelHarness.h"

bool SaveRenderTargetPng(IDirect3DDevice8* device, const std::string& path) {
    auto* gl = dynamic_cast<GLDevice*>(device);
    if (gl == nullptr) return false;
    PixelImage image;
    if (!gl->ReadRenderTarget(&image.argb, &image.width, &image.height)) return false;
    for (uint32_t& pixel : image.argb) pixel |= 0xFF000000u;
    return WritePixelPng(path, image);
}
