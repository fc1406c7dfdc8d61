// Texture creation from sizes and image files, and render-to-surface.
#include "platform/D3DXTexture.h"

#include <cstdio>
#include <vector>

#include "core/Log.h"
#include "platform/ImageDecode.h"
#include "platform/PathResolver.h"
#include "platform/TextureImage.h"
#include "platform/TextureImageScale.h"

namespace {

// Translates the decoder's file kind for the image information given to callers; a kind without a
// counterpart here is reported as unknown.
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

// The texture formats a file image may be loaded into. The loader replaces others with
// D3DFMT_A8R8G8B8.
bool IsLoadableFormat(D3DFORMAT f) {
    return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 ||
           f == D3DFMT_A1R5G5B5 || f == D3DFMT_A4R4G4B4 || f == D3DFMT_X4R4G4B4 || f == D3DFMT_DXT1 ||
           f == D3DFMT_DXT3 || f == D3DFMT_DXT5;
}

// Appends the file's bytes to the vector. False means only that the file did not open; an empty
// file gives true with nothing added, and the decoder has to deal with that.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
    FILE* f = platform::OpenResolvedFile(path, "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        out->insert(out->end(), chunk, chunk + n);
        // Tested after each chunk is added, so the data can pass the 512 MB mark by up to one
        // chunk before reading stops.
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
    // Zero and D3DX_DEFAULT both mean no wish, and with no image to take a size from, 256 is used.
    const UINT w = (width == 0 || width == D3DX_DEFAULT) ? 256 : width;
    const UINT h = (height == 0 || height == D3DX_DEFAULT) ? 256 : height;
    // There is no source image, so the wanted size stands in for both the image size and the
    // request. The result can differ from it, as the device caps have a say.
    const TextureSize size = ChooseTextureSize(w, h, w, h, mipLevels, caps);
    if (format == D3DFMT_UNKNOWN) format = D3DFMT_A8R8G8B8;
    return device->CreateTexture(size.width, size.height, size.levels, usage, format, pool, texture);
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice8* device, const char* file, IDirect3DTexture8** texture) {
    // The defaults for the short form: size and mip levels follow the file and the device, the
    // format follows the image, and there is no colour key.
    return D3DXCreateTextureFromFileExA(device, file, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                        D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER,
                                        D3DX_FILTER_BOX, 0, nullptr, nullptr, texture);
}

// Reads the file into memory and leaves the rest to the in-memory version, so both ways of loading
// share the same format and size rules.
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

// Decodes the image, picks a size and format the device can use, creates the texture and fills it.
// The output pointer is null from the start and is set only once filling has succeeded, so a
// caller never sees a half-made texture.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size,
                                            const char* name, UINT width, UINT height, UINT mipLevels, DWORD usage,
                                            D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                            D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                            IDirect3DTexture8** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Null data with size 0 is let through, since an empty vector may hand over a null pointer;
    // the decoder then decides the result.
    if (!device || (!data && size)) return D3DERR_INVALIDCALL;
    TextureImage image;
    HRESULT hr = DecodeImageFile(static_cast<const uint8_t*>(data), size, name, &image);
    // A decoder that reports success but delivers no level is treated as invalid data, as there
    // would be nothing to fill the texture with.
    if (FAILED(hr) || image.levels.empty()) return FAILED(hr) ? hr : D3DXERR_INVALIDDATA;
    // Describes the image as decoded, not the texture made from it, which may have another size or
    // format. It is filled in before the texture is created and so is valid even if that fails.
    if (srcInfo) {
        *srcInfo = D3DXIMAGE_INFO{image.width, image.height, 1, UINT(image.levels.size()), image.format,
                                  D3DRTYPE_TEXTURE, FileFormatOf(image.fileKind)};
    }
    D3DCAPS8 caps;
    device->GetDeviceCaps(&caps);
    const TextureSize chosen = ChooseTextureSize(image.width, image.height, width, height, mipLevels, caps);
    // The steps from here on narrow the format, each working on the result of the one before. A
    // DXT1 image for a render target goes from unknown to DXT1 and then to A8R8G8B8. With a colour
    // key R5G6B5 becomes A8R8G8B8, while A1R5G5B5 stays because it has alpha.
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
        // The texture has not been handed out yet, so this releases its only owner's reference.
        tex->Release();
        return hr;
    }
    *texture = tex;
    return S_OK;
}

// ---- render to surface ----

namespace {
// Points the device at another surface between BeginScene and EndScene, then puts the previous
// target and viewport back. The saved target doubles as the state: it is set exactly while a pass
// is open.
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
        // An open pass is refused a second start, which would overwrite the saved target and lose
        // the way back to it.
        if (!surface || oldTarget_) return D3DERR_INVALIDCALL;
        // The device adds a reference to the surface it returns; EndScene gives it back.
        HRESULT hr = device_->GetRenderTarget(&oldTarget_);
        if (FAILED(hr)) return hr;
        // Saved before the target changes, because Direct3D resets the viewport to cover the new
        // target.
        device_->GetViewport(&oldViewport_);
        hr = device_->SetRenderTarget(surface, nullptr);
        if (FAILED(hr)) {
            // Clearing the pointer also marks the object as idle, so a later BeginScene is not
            // refused.
            SafeRelease(oldTarget_);
            return hr;
        }
        // Without a viewport from the caller the full-surface one set by the target change stays.
        if (viewport) device_->SetViewport(viewport);
        // Inside the frame's own scene the device is already drawing.
        startedScene_ = SUCCEEDED(device_->BeginScene());
        return S_OK;
    }
    HRESULT EndScene() override {
        if (!oldTarget_) return D3DERR_INVALIDCALL;
        // Ends only a scene this object began itself; a scene already running belongs to the frame
        // and must go on.
        if (startedScene_) device_->EndScene();
        startedScene_ = false;
        const HRESULT hr = device_->SetRenderTarget(oldTarget_, nullptr);
        // After the target, since setting the target would replace the viewport again.
        device_->SetViewport(&oldViewport_);
        SafeRelease(oldTarget_);
        return hr;
    }
    // An open pass is closed so that the reference on the old target is gone before the device is
    // reset.
    HRESULT OnLostDevice() override { return oldTarget_ ? EndScene() : S_OK; }
    HRESULT OnResetDevice() override { return S_OK; }

private:
    // Private, so the object can go away only through Release. An open pass is ended first, as
    // that still needs the device.
    ~RenderToSurfaceImpl() override {
        if (oldTarget_) EndScene();
        device_->Release();
    }
    IDirect3DDevice8* device_;
    D3DXRTS_DESC desc_;
    IDirect3DSurface8* oldTarget_ = nullptr;
    // Holds a meaningful value only while a pass is open.
    D3DVIEWPORT8 oldViewport_;
    bool startedScene_ = false;
    ULONG refs_ = 1;
};
}  // namespace

// Creates no surface: the size and formats are only kept for GetDesc, and the surface to draw on
// comes with each BeginScene. The caller owns the single reference.
HRESULT D3DXCreateRenderToSurface(IDirect3DDevice8* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthStencilFormat, ID3DXRenderToSurface** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (!device || width == 0 || height == 0) return D3DERR_INVALIDCALL;
    *out = new RenderToSurfaceImpl(device, D3DXRTS_DESC{width, height, format, depthStencil, depthStencilFormat});
    return S_OK;
}
