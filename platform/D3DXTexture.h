// Texture helpers of the utility library: empty textures, textures read from
// image files (BMP, PNG, JPG, TGA, DDS; the file's format becomes the
// texture's unless another is asked for), and drawing into a texture.
#pragma once

#include "platform/D3D8Interfaces.h"
#include "platform/TextureSizeRule.h"

enum D3DXIMAGE_FILEFORMAT : uint32_t {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_UNKNOWN = 0xFFFFFFFFu
};

// What the file held, before any rounding or conversion.
struct D3DXIMAGE_INFO {
    UINT Width = 0, Height = 0, Depth = 0, MipLevels = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE ResourceType = D3DRTYPE_TEXTURE;
    D3DXIMAGE_FILEFORMAT ImageFileFormat = D3DXIFF_UNKNOWN;
};

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

// Filter flags for scaling and building mip levels.
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_MIRROR_U = 0x10000;
constexpr DWORD D3DX_FILTER_MIRROR_V = 0x20000;
constexpr DWORD D3DX_FILTER_MIRROR_W = 0x40000;
constexpr DWORD D3DX_FILTER_MIRROR = 0x70000;
constexpr DWORD D3DX_FILTER_DITHER = 0x80000;

// An empty texture of the size asked for (0 or D3DX_DEFAULT: 256 for a side;
// levels 0 or D3DX_DEFAULT: the full chain). D3DFMT_UNKNOWN gives A8R8G8B8.
HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture);

// The whole chain, the file's size and format, managed pool.
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice8* device, const char* file, IDirect3DTexture8** texture);

// A missing, empty, truncated or corrupt file gives D3DXERR_INVALIDDATA and a
// logged error naming the file, and no texture. width/height/mipLevels of 0
// or D3DX_DEFAULT take the file's (rounded as the size rule says); format
// D3DFMT_UNKNOWN takes the file's. A colour key other than 0 turns texels of
// that colour (alpha included) into transparent black. srcInfo (when given)
// receives what the file held.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, const char* file, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                     PALETTEENTRY* palette, IDirect3DTexture8** texture);

// The same from file bytes in memory.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size,
                                            const char* name, UINT width, UINT height, UINT mipLevels, DWORD usage,
                                            D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                            D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                            IDirect3DTexture8** texture);

struct D3DXRTS_DESC {
    UINT Width = 0, Height = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    BOOL DepthStencil = 0;
    D3DFORMAT DepthStencilFormat = D3DFMT_UNKNOWN;
};

// Draws into a surface (a level of a render-target texture): BeginScene makes
// it the device's target with a viewport covering it (or the one given);
// EndScene puts the previous target and viewport back.
class ID3DXRenderToSurface : public IDirect3DUnknown8 {
public:
    virtual HRESULT GetDevice(IDirect3DDevice8** device) = 0;
    virtual HRESULT GetDesc(D3DXRTS_DESC* desc) = 0;
    virtual HRESULT BeginScene(IDirect3DSurface8* surface, const D3DVIEWPORT8* viewport) = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice8* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthStencilFormat, ID3DXRenderToSurface** out);
