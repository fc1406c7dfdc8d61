// Pixel tests on the real device: a GLDevice on a hidden window (SDL's
// offscreen driver on Mesa in CI), the render target read back as ARGB,
// pixels compared channel by channel within a tolerance, and the image
// written as PNG when a comparison fails so the failure can be looked at.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/GLDevice.h"

struct PixelImage {
    UINT width = 0, height = 0;
    std::vector<uint32_t> argb;  // top row first
    uint32_t At(UINT x, UINT y) const { return x < width && y < height ? argb[size_t(y) * width + x] : 0; }
};

// Largest difference of the four 8-bit channels.
int ChannelDistance(uint32_t a, uint32_t b);

// Writes the image as PNG; false when it cannot.
bool WritePixelPng(const std::string& path, const PixelImage& image);

class PixelHarness {
public:
    // Null when no GL context can be had here.
    static std::unique_ptr<PixelHarness> Create(UINT width = 64, UINT height = 64);
    ~PixelHarness();

    GLDevice* Device() const { return device_; }
    // The current render target.
    PixelImage Capture();
    // "" when the pixel at (x, y) of the current target is within
    // `tolerance` of `expected` (per channel); otherwise a message naming
    // both colours and the PNG written for `name`.
    std::string CheckPixel(const std::string& name, UINT x, UINT y, uint32_t expected, int tolerance = 2,
                           bool compareAlpha = false);
    // Same for a list of points.
    struct Expect {
        UINT x, y;
        uint32_t argb;
    };
    std::string CheckPixels(const std::string& name, const std::vector<Expect>& points, int tolerance = 2,
                            bool compareAlpha = false);
    // Where failure images go: $ENGINE_PIXEL_FAILURES, else the temp folder.
    static std::string FailureFolder();

private:
    PixelHarness() = default;
    GLDevice* device_ = nullptr;
};
