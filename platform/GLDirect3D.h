// The Direct3D object on OpenGL: one adapter (the display SDL reports), its
// full-screen modes in the 32- and 16-bit formats, and devices drawn with
// GLDevice.
#pragma once

#include <vector>

#include "platform/DeviceBase.h"

// Answers an application's questions about display modes and formats from data gathered once, then
// creates its devices. The constructor needs SDL video already running, which Direct3DCreate8 sees
// to, and the destructor gives that start back. After construction the queries only read the
// stored modes.
class GLDirect3D : public RefCounted<IDirect3D8> {
public:
    GLDirect3D();

    // With a single adapter, the other methods accept index 0 and turn down the rest.
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* identifier) override;
    UINT GetAdapterModeCount(UINT adapter) override;
    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE samples) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, NativeWindow* focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) override;

private:
    // Private, so code outside cannot delete the object or put it on the stack; its lifetime goes
    // through the reference count.
    ~GLDirect3D() override;
    D3DDISPLAYMODE desktop_;
    // The position in this list is the mode number EnumAdapterModes takes, so the order must not
    // change once callers have counted the modes.
    std::vector<D3DDISPLAYMODE> modes_;
};
