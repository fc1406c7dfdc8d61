// Texture creation from sizes and image files, and render-to-surface.
#include "platform/D3DXTexture.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Log.h"
#include "platform/DeviceBase.h"
#include "platform/ImageDecode.h"
#include "platform/PathResolver.h"
#include "platform/TexelDecode.h"
#include "platform/TextureImage.h"
#include "platform/TextureImageScale.h"

#define STB_DXT_IMPLEMENTATION
#define STB_DXT_STATIC
#include <stb/stb_dxt.h>

namespace {

struct ArgbImage {
    UINT width = 0, height = 0;
    std::vector<uint32_t> texels;
};

uint16_t ArgbTo16(D3DFORMAT f, uint32_t c) {
    const uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    switch (f) {
        case D3DFMT_R5G6B5: return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        case D3DFMT_X1R5G5B5: return uint16_t(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        case D3DFMT_A1R5G5B5: return uint16_t(((a >= 128) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        case D3DFMT_A4R4G4B4: return uint16_t(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
        case D3DFMT_X4R4G4B4: return uint16_t(0xF000 | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
        default: return 0;
    }
}

// Writes an ARGB image into a locked level of the format.
void StoreLevel(D3DFORMAT format, const ArgbImage& img, const D3DLOCKED_RECT& rect) {
    auto* base = static_cast<uint8_t*>(rect.pBits);
    if (IsCompressedFormat(format)) {
        const int alphaMode = format == D3DFMT_DXT1 ? 0 : 1;
        const size_t blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
        for (UINT by = 0; by < (img.height + 3) / 4; ++by)
            for (UINT bx = 0; bx < (img.width + 3) / 4; ++bx) {
                uint8_t rgba[64];
                for (UINT y = 0; y < 4; ++y)
                    for (UINT x = 0; x < 4; ++x) {
                        const UINT sx = std::min(bx * 4 + x, img.width - 1), sy = std::min(by * 4 + y, img.height - 1);
                        const uint32_t c = img.texels[size_t(sy) * img.width + sx];
                        uint8_t* p = rgba + (y * 4 + x) * 4;
                        p[0] = uint8_t(c >> 16);
                        p[1] = uint8_t(c >> 8);
                        p[2] = uint8_t(c);
                        p[3] = uint8_t(c >> 24);
                    }
                uint8_t* out = base + size_t(by) * rect.Pitch + bx * blockBytes;
                if (format == D3DFMT_DXT3) {
                    // Explicit 4-bit alpha, then the colour block.
                    for (int i = 0; i < 8; ++i)
                        out[i] = uint8_t((rgba[(i * 2) * 4 + 3] >> 4) | (rgba[(i * 2 + 1) * 4 + 3] & 0xF0));
                    stb_compress_dxt_block(out + 8, rgba, 0, STB_DXT_HIGHQUAL);
                } else {
                    stb_compress_dxt_block(out, rgba, alphaMode, STB_DXT_HIGHQUAL);
                }
            }
        return;
    }
    const UINT bpp = FormatBytesPerPixel(format);
    for (UINT y = 0; y < img.height; ++y) {
        uint8_t* row = base + size_t(y) * rect.Pitch;
        for (UINT x = 0; x < img.width; ++x) {
            const uint32_t c = img.texels[size_t(y) * img.width + x];
            if (bpp == 4) {
                const uint32_t v = format == D3DFMT_X8R8G8B8 ? (c | 0xFF000000u) : c;
                std::memcpy(row + x * 4, &v, 4);
            } else {
                const uint16_t v = ArgbTo16(format, c);
                std::memcpy(row + x * 2, &v, 2);
            }
        }
    }
}

// Resamples with a box over the source area each target texel covers
// (triangle and box filters), or the nearest texel (point, none).
ArgbImage Resample(const ArgbImage& src, UINT w, UINT h, DWORD filter) {
    if (src.width == w && src.height == h) return src;
    ArgbImage out{w, h, std::vector<uint32_t>(size_t(w) * h)};
    const bool point = (filter & 0xFF) == D3DX_FILTER_POINT || (filter & 0xFF) == D3DX_FILTER_NONE;
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            const double x0 = double(x) * src.width / w, x1 = double(x + 1) * src.width / w;
            const double y0 = double(y) * src.height / h, y1 = double(y + 1) * src.height / h;
            if (point) {
                out.texels[size_t(y) * w + x] =
                    src.texels[size_t(std::min(UINT(y0), src.height - 1)) * src.width + std::min(UINT(x0), src.width - 1)];
                continue;
            }
            double sum[4] = {0, 0, 0, 0}, weight = 0;
            for (UINT sy = UINT(y0); sy < src.height && sy < y1; ++sy)
                for (UINT sx = UINT(x0); sx < src.width && sx < x1; ++sx) {
                    const double wx = std::min(x1, double(sx + 1)) - std::max(x0, double(sx));
                    const double wy = std::min(y1, double(sy + 1)) - std::max(y0, double(sy));
                    const double wt = wx * wy;
                    const uint32_t c = src.texels[size_t(sy) * src.width + sx];
                    for (int k = 0; k < 4; ++k) sum[k] += wt * double((c >> (k * 8)) & 0xFF);
                    weight += wt;
                }
            uint32_t c = 0;
            for (int k = 0; k < 4; ++k) c |= uint32_t(std::min(255.0, sum[k] / (weight > 0 ? weight : 1) + 0.5)) << (k * 8);
            out.texels[size_t(y) * w + x] = c;
        }
    return out;
}

D3DXIMAGE_FILEFORMAT FileFormatOf(ImageFileKind k) {
    switch (k) {
        case ImageFileKind::Bmp: return D3DXIFF_BMP;
        case ImageFileKind::Jpg: return D3DXIFF_JPG;
        case ImageFileKind::Tga: return D3DXIFF_TGA;
        case ImageFileKind::Png: return D3DXIFF_PNG;
        case ImageFileKind::Dds: return D3DXIFF_DDS;
        default: return D3DXIFF_UNKNOWN;
    }
}

bool IsLoadableFormat(D3DFORMAT f) {
    return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 ||
           f == D3DFMT_A1R5G5B5 || f == D3DFMT_A4R4G4B4 || f == D3DFMT_X4R4G4B4 || f == D3DFMT_DXT1 ||
           f == D3DFMT_DXT3 || f == D3DFMT_DXT5;
}

// Copies a stored level as it is (same format and size).
bool CopyStoredLevel(const ImageLevel& level, const D3DLOCKED_RECT& rect, UINT rows) {
    if (level.pitch > UINT(rect.Pitch)) return false;
    for (UINT y = 0; y < rows; ++y) {
        if (size_t(y + 1) * level.pitch > level.bytes.size()) return false;
        std::memcpy(static_cast<uint8_t*>(rect.pBits) + size_t(y) * rect.Pitch, level.bytes.data() + size_t(y) * level.pitch,
                    level.pitch);
    }
    return true;
}

HRESULT FillTexture(IDirect3DTexture8* tex, const TextureImage& image, D3DFORMAT format, DWORD filter,
                    DWORD mipFilter, D3DCOLOR colorKey) {
    const DWORD levels = tex->GetLevelCount();
    ArgbImage source;  // decoded only when a level cannot be copied as stored
    auto decoded = [&]() -> const ArgbImage& {
        if (source.texels.empty()) {
            const ImageLevel& l0 = image.levels[0];
            DecodeLevelToArgb(image.format, l0.width, l0.height, l0.bytes.data(), l0.bytes.size(), l0.pitch,
                              &source.texels);
            source.width = l0.width;
            source.height = l0.height;
            if (source.texels.size() != size_t(source.width) * source.height) {
                source.texels.assign(size_t(source.width) * source.height, 0);
            }
            if (colorKey)
                for (auto& t : source.texels)
                    if (t == colorKey) t = 0;
        }
        return source;
    };
    ArgbImage previous;
    for (DWORD i = 0; i < levels; ++i) {
        D3DSURFACE_DESC desc;
        tex->GetLevelDesc(i, &desc);
        // Render targets cannot be locked: their levels are built aside and
        // written whole.
        auto* memory = dynamic_cast<MemoryTexture*>(tex);
        const bool aside = memory && memory->IsRenderTarget();
        std::vector<uint8_t> scratch;
        D3DLOCKED_RECT rect;
        if (aside) {
            const TextureLevels& lv = memory->Levels();
            scratch.assign(size_t(lv.Pitch(i)) * lv.Rows(i), 0);
            rect.Pitch = int32_t(lv.Pitch(i));
            rect.pBits = scratch.data();
        } else {
            HRESULT hr = tex->LockRect(i, &rect, nullptr, 0);
            if (FAILED(hr)) return hr;
        }
        const bool stored = format == image.format && !colorKey && i < image.levels.size() &&
                            image.levels[i].width == desc.Width && image.levels[i].height == desc.Height;
        const UINT rows = IsCompressedFormat(format) ? (desc.Height + 3) / 4 : desc.Height;
        if (stored && CopyStoredLevel(image.levels[i], rect, rows)) {
            previous.texels.clear();
        } else {
            const ArgbImage& from = (i == 0 || previous.texels.empty()) ? decoded() : previous;
            ArgbImage level = Resample(from, desc.Width, desc.Height, i == 0 ? filter : mipFilter);
            StoreLevel(format, level, rect);
            previous = std::move(level);
        }
        if (aside) {
            const HRESULT hr = memory->WriteLevel(i, scratch.data(), UINT(rect.Pitch));
            if (FAILED(hr)) return hr;
        } else {
            tex->UnlockRect(i);
        }
    }
    return S_OK;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
    FILE* f = platform::OpenResolvedFile(path, "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        out->insert(out->end(), chunk, chunk + n);
        if (out->size() > (size_t(512) << 20)) break;  // no image is this large
    }
    std::fclose(f);
    return true;
}

}  // namespace

HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device) return D3DERR_INVALIDCALL;
    D3DCAPS8 caps;
    device->GetDeviceCaps(&caps);
    const UINT w = (width == 0 || width == D3DX_DEFAULT) ? 256 : width;
    const UINT h = (height == 0 || height == D3DX_DEFAULT) ? 256 : height;
    const TextureSize size = ChooseTextureSize(w, h, w, h, mipLevels, caps);
    if (format == D3DFMT_UNKNOWN) format = D3DFMT_A8R8G8B8;
    return device->CreateTexture(size.width, size.height, size.levels, usage, format, pool, texture);
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice8* device, const char* file, IDirect3DTexture8** texture) {
    return D3DXCreateTextureFromFileExA(device, file, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                        D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER,
                                        D3DX_FILTER_BOX, 0, nullptr, nullptr, texture);
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, const char* file, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo, PALETTEENTRY*,
                                     IDirect3DTexture8** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device || !file) return D3DERR_INVALIDCALL;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(file, &bytes)) {
        LogErrorMessage("Cannot open texture file %s.", file);
        return D3DXERR_INVALIDDATA;
    }
    return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), UINT(bytes.size()), file, width, height,
                                               mipLevels, usage, format, pool, filter, mipFilter, colorKey, srcInfo,
                                               texture);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size,
                                            const char* name, UINT width, UINT height, UINT mipLevels, DWORD usage,
                                            D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                            D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                            IDirect3DTexture8** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device || (!data && size)) return D3DERR_INVALIDCALL;
    TextureImage image;
    HRESULT hr = DecodeImageFile(static_cast<const uint8_t*>(data), size, name, &image);
    if (FAILED(hr) || image.levels.empty()) return FAILED(hr) ? hr : D3DXERR_INVALIDDATA;
    if (srcInfo) {
        *srcInfo = D3DXIMAGE_INFO{image.width, image.height, 1, UINT(image.levels.size()), image.format,
                                  D3DRTYPE_TEXTURE, FileFormatOf(image.fileKind)};
    }
    D3DCAPS8 caps;
    device->GetDeviceCaps(&caps);
    const TextureSize chosen = ChooseTextureSize(image.width, image.height, width, height, mipLevels, caps);
    if (format == D3DFMT_UNKNOWN) format = image.format;
    if (!IsLoadableFormat(format)) format = D3DFMT_A8R8G8B8;
    // A render target is drawn into, so it holds plain 32-bit texels.
    if ((usage & D3DUSAGE_RENDERTARGET) && format != D3DFMT_X8R8G8B8) format = D3DFMT_A8R8G8B8;
    // A colour key needs an alpha channel to take effect.
    if (colorKey && (format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5))
        format = D3DFMT_A8R8G8B8;
    IDirect3DTexture8* tex = nullptr;
    hr = device->CreateTexture(chosen.width, chosen.height, chosen.levels, usage, format, pool, &tex);
    if (FAILED(hr)) {
        LogErrorMessage("Cannot create a %ux%u texture for %s.", chosen.width, chosen.height, name ? name : "(memory)");
        return hr;
    }
    hr = FillTextureFromFileImage(tex, image, format, filter, mipFilter, colorKey);
    if (FAILED(hr)) {
        tex->Release();
        return hr;
    }
    *texture = tex;
    return S_OK;
}

// ---- render to surface ----

namespace {
class RenderToSurfaceImpl final : public ID3DXRenderToSurface {
public:
    RenderToSurfaceImpl(IDirect3DDevice8* device, const D3DXRTS_DESC& desc) : device_(device), desc_(desc) {
        device_->AddRef();
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (!left) delete this;
        return left;
    }
    HRESULT GetDevice(IDirect3DDevice8** device) override {
        if (!device) return D3DERR_INVALIDCALL;
        *device = device_;
        device_->AddRef();
        return S_OK;
    }
    HRESULT GetDesc(D3DXRTS_DESC* desc) override {
        if (!desc) return D3DERR_INVALIDCALL;
        *desc = desc_;
        return S_OK;
    }
    HRESULT BeginScene(IDirect3DSurface8* surface, const D3DVIEWPORT8* viewport) override {
        if (!surface || oldTarget_) return D3DERR_INVALIDCALL;
        HRESULT hr = device_->GetRenderTarget(&oldTarget_);
        if (FAILED(hr)) return hr;
        device_->GetViewport(&oldViewport_);
        hr = device_->SetRenderTarget(surface, nullptr);
        if (FAILED(hr)) {
            SafeRelease(oldTarget_);
            return hr;
        }
        if (viewport) device_->SetViewport(viewport);
        // Inside the frame's own scene the device is already drawing.
        startedScene_ = SUCCEEDED(device_->BeginScene());
        return S_OK;
    }
    HRESULT EndScene() override {
        if (!oldTarget_) return D3DERR_INVALIDCALL;
        if (startedScene_) device_->EndScene();
        startedScene_ = false;
        const HRESULT hr = device_->SetRenderTarget(oldTarget_, nullptr);
        device_->SetViewport(&oldViewport_);
        SafeRelease(oldTarget_);
        return hr;
    }
    HRESULT OnLostDevice() override { return oldTarget_ ? EndScene() : S_OK; }
    HRESULT OnResetDevice() override { return S_OK; }

private:
    ~RenderToSurfaceImpl() override {
        if (oldTarget_) EndScene();
        device_->Release();
    }
    IDirect3DDevice8* device_;
    D3DXRTS_DESC desc_;
    IDirect3DSurface8* oldTarget_ = nullptr;
    D3DVIEWPORT8 oldViewport_;
    bool startedScene_ = false;
    ULONG refs_ = 1;
};
}  // namespace

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice8* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthStencilFormat, ID3DXRenderToSurface** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (!device || width == 0 || height == 0) return D3DERR_INVALIDCALL;
    *out = new RenderToSurfaceImpl(device, D3DXRTS_DESC{width, height, format, depthStencil, depthStencilFormat});
    return S_OK;
}
