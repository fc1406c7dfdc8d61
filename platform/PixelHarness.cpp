// Read-back, comparison and failure images of pixel tests.
#include "platform/PixelHarness.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ImageEncode.h"

// Renders, reads back and judges pixels on a real device. CheckPixel wraps its point into a
// one-element list for CheckPixels, which captures the target, measures each point with
// ChannelDistance and gathers a line per mismatch. Any mismatch makes it write the whole image
// through WritePixelPng into FailureFolder; an empty answer means that every point matched.
int ChannelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        if (d > worst) worst = d;
    }
    return worst;
}

bool WritePixelPng(const std::string& path, const PixelImage& image) {
    std::vector<uint8_t> bytes;
    if (!EncodePng(image.width, image.height, image.argb.data(), true, &bytes)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; it also flushes
    // buffered bytes, so a full disk may show only here.
    return std::fclose(f) == 0 && ok;
}

std::unique_ptr<PixelHarness> PixelHarness::Create(UINT width, UINT height) {
    std::unique_ptr<PixelHarness> h(new PixelHarness);
    h->device_ = GLDevice::CreateOffscreen(width, height, true);
    // Returning null destroys h, whose destructor accepts a null device_.
    if (!h->device_) return nullptr;
    return h;
}

PixelHarness::~PixelHarness() {
    if (device_) device_->Release();
}

PixelImage PixelHarness::Capture() {
    PixelImage img;
    device_->ReadRenderTarget(&img.argb, &img.width, &img.height);
    return img;
}

std::string PixelHarness::FailureFolder() {
    const char* dir = std::getenv("ENGINE_PIXEL_FAILURES");
    if (dir && *dir) return dir;
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::string PixelHarness::CheckPixel(const std::string& name, UINT x, UINT y, uint32_t expected, int tolerance,
                                     bool compareAlpha) {
    return CheckPixels(name, {{x, y, expected}}, tolerance, compareAlpha);
}

std::string PixelHarness::CheckPixels(const std::string& name, const std::vector<Expect>& points, int tolerance,
                                      bool compareAlpha) {
    // One read-back serves all points, so they are judged on the same frame.
    const PixelImage img = Capture();
    std::string message;
    char line[200];
    for (const Expect& e : points) {
        uint32_t got = img.At(e.x, e.y), want = e.argb;
        if (!compareAlpha) {
            // Equal alpha on both sides takes that channel out of the distance: 0x00102030 against
            // 0xFF102030 gives 0. The message still prints the unmasked colours.
            got |= 0xFF000000u;
            want |= 0xFF000000u;
        }
        if (ChannelDistance(got, want) <= tolerance) continue;
        std::snprintf(line, sizeof line, "pixel (%u, %u): got 0x%08X, expected 0x%08X\n", e.x, e.y,
                      unsigned(img.At(e.x, e.y)), unsigned(e.argb));
        message += line;
    }
    if (!message.empty()) {
        const std::string path = FailureFolder() + "/pixel-" + name + ".png";
        message += WritePixelPng(path, img) ? "image written to " + path : "image could not be written to " + path;
    }
    return message;
}
