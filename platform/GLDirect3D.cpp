// Adapter, mode and format queries, and device creation on OpenGL.
#include "platform/GLDirect3D.h"

#include <SDL.h>

#include <cstdio>

#include "platform/GLDevice.h"
#include "platform/NativeWindow.h"

namespace {
// Presents SDL's display 0 as the single Direct3D adapter and hands out devices that draw with
// OpenGL. Direct3DCreate8 starts SDL video before it constructs the object, because the
// constructor at once reads the desktop mode and builds the mode list that the later queries
// answer from. The format checks use fixed tables and make no GL call, so they can run before a
// device exists. CreateDevice picks the window, switches it to full screen if asked, and leaves
// the rest to GLDevice::Create.
bool IsDisplayFormat(D3DFORMAT f) {
    return f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5;
}
bool IsDepthFormat(D3DFORMAT f) {
    return f == D3DFMT_D16 || f == D3DFMT_D24S8 || f == D3DFMT_D24X8 || f == D3DFMT_D32;
}
// These are the same twelve formats that FormatFor in GLResources.cpp accepts, so keep the two
// lists in step: one added only here would be reported as available and then refused by
// GLTexture::Create. DXT is listed whatever the driver offers, as GLTexture::Upload can decode it.
bool IsTextureFormat(D3DFORMAT f) {
    switch (f) {
        case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: case D3DFMT_X4R4G4B4: case D3DFMT_DXT1:
        case D3DFMT_DXT2: case D3DFMT_DXT3: case D3DFMT_DXT4: case D3DFMT_DXT5:
            return true;
        default:
            return false;
    }
}
}  // namespace

IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    // SDL counts these starts, and the destructor gives back the one taken here. A failed start
    // returns null before any object exists, so the counts stay balanced.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    return new GLDirect3D;
}

GLDirect3D::GLDirect3D() {
    SDL_DisplayMode dm;
    // The format is X8R8G8B8 whatever SDL reports. If SDL gives no usable size, a fixed 1024x768
    // mode keeps the later size comparisons meaningful.
    if (SDL_GetDesktopDisplayMode(0, &dm) == 0 && dm.w > 0 && dm.h > 0) {
        desktop_ = D3DDISPLAYMODE{UINT(dm.w), UINT(dm.h), UINT(dm.refresh_rate), D3DFMT_X8R8G8B8};
    } else {
        desktop_ = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
    }
    std::vector<std::pair<UINT, UINT>> sizes;
    // SDL returns a negative count on failure. The loop then runs zero times and the list is built
    // from the sizes below.
    const int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i)
        if (SDL_GetDisplayMode(0, i, &dm) == 0) sizes.emplace_back(UINT(dm.w), UINT(dm.h));
    // Sizes the window can always take, as full screen scales the picture.
    const std::pair<UINT, UINT> standard[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}};
    // A 1366x768 desktop takes the first four sizes and leaves out 1280x1024, because 1024 is
    // above 768.
    for (const auto& s : standard)
        if (s.first <= desktop_.Width && s.second <= desktop_.Height) sizes.push_back(s);
    // Added without a condition, so the mode list holds at least the desktop size.
    sizes.emplace_back(desktop_.Width, desktop_.Height);
    // Each size gives two neighbouring entries, 32-bit first: index 2 is the second size in
    // X8R8G8B8 and index 3 the same size in R5G6B5. The rate is given as 60 for all of them.
    for (const auto& [w, h] : sizes)
        for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) modes_.push_back(D3DDISPLAYMODE{w, h, 60, f});
}

GLDirect3D::~GLDirect3D() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

HRESULT GLDirect3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* identifier) {
    if (adapter != 0 || !identifier) return D3DERR_INVALIDCALL;
    *identifier = D3DADAPTER_IDENTIFIER8{};
    std::snprintf(identifier->Driver, sizeof identifier->Driver, "OpenGL");
    // SDL returns null here when no video driver is running, and null must not reach a %s.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::snprintf(identifier->Description, sizeof identifier->Description, "OpenGL display (%s)",
                  driver ? driver : "none");
    return S_OK;
}

UINT GLDirect3D::GetAdapterModeCount(UINT adapter) { return adapter == 0 ? UINT(modes_.size()) : 0; }

HRESULT GLDirect3D::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) {
    if (adapter != 0 || !out || mode >= modes_.size()) return D3DERR_INVALIDCALL;
    *out = modes_[mode];
    return S_OK;
}

HRESULT GLDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if (adapter != 0 || !mode) return D3DERR_INVALIDCALL;
    *mode = desktop_;
    return S_OK;
}

HRESULT GLDirect3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                    D3DFORMAT backBufferFormat, BOOL) {
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    if (!IsDisplayFormat(displayFormat)) return D3DERR_NOTAVAILABLE;
    // The back buffer may differ from the display format only by being A8R8G8B8, which is accepted
    // even with a 16-bit display format.
    if (backBufferFormat != displayFormat && backBufferFormat != D3DFMT_A8R8G8B8) return D3DERR_NOTAVAILABLE;
    return S_OK;
}

HRESULT GLDirect3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    // Usage is tested before the resource type, and depth before render target, so a request with
    // both flags is judged as a depth format.
    if (usage & D3DUSAGE_DEPTHSTENCIL) return IsDepthFormat(checkFormat) ? S_OK : D3DERR_NOTAVAILABLE;
    if (usage & D3DUSAGE_RENDERTARGET)
        return checkFormat == D3DFMT_A8R8G8B8 || checkFormat == D3DFMT_X8R8G8B8 ? S_OK : D3DERR_NOTAVAILABLE;
    // Reached only without those two usage flags. Other resource types, such as volume and cube
    // textures, fall through to the refusal.
    if (resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_SURFACE)
        return IsTextureFormat(checkFormat) ? S_OK : D3DERR_NOTAVAILABLE;
    return D3DERR_NOTAVAILABLE;
}

HRESULT GLDirect3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, BOOL,
                                               D3DMULTISAMPLE_TYPE samples) {
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    return samples == D3DMULTISAMPLE_NONE ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT GLDirect3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT,
                                           D3DFORMAT depthFormat) {
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    // Depth formats are not tied to a colour format: any one from IsDepthFormat goes with any
    // render target.
    return IsDepthFormat(depthFormat) ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT GLDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) {
    if (!caps || adapter != 0) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    *caps = StandardDeviceCaps();
    return S_OK;
}

HRESULT GLDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, NativeWindow* focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) {
    if (!device || !params) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    // The window in the parameters wins over the focus window; one of the two must be given.
    NativeWindow* window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
    if (!window) return D3DERR_INVALIDCALL;
    if (!params->Windowed) window->SetFullscreen(true);
    // Create reports through hr, and a value it leaves untouched counts as success.
    HRESULT hr = S_OK;
    *device = GLDevice::Create(window, *params, behaviorFlags, this, &hr);
    return hr;
}
