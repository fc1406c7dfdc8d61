// The persistent state of a device (render states, stage states, transforms,
// viewport, material, lights, bound textures and streams) with its initial
// values, and the state blocks that record and re-apply parts of it.
#pragma once

#include <bitset>
#include <map>

#include "platform/D3D8Interfaces.h"

struct LightSlot {
    D3DLIGHT8 light;
    bool enabled = false;
};

struct DeviceState {
    DWORD rs[D3DRS_COUNT] = {};
    DWORD tss[D3DMAXTEXTURESTAGES][D3DTSS_COUNT] = {};
    D3DMATRIX transforms[D3DTS_COUNT];
    D3DVIEWPORT8 viewport;
    D3DMATERIAL8 material;
    std::map<DWORD, LightSlot> lights;
    // Bound objects are not referenced; a destroyed object unbinds itself.
    IDirect3DBaseTexture8* textures[D3DMAXTEXTURESTAGES] = {};
    IDirect3DVertexBuffer8* stream = nullptr;
    UINT streamStride = 0;
    IDirect3DIndexBuffer8* indices = nullptr;
    UINT baseVertex = 0;
    DWORD fvf = 0;

    // The values a new or reset device starts with.
    void SetDefaults(UINT width, UINT height, bool depthBuffer);
};

// Which parts of the state a block holds, and their values.
struct StateBlock {
    std::bitset<D3DRS_COUNT> rsMask;
    std::bitset<D3DTSS_COUNT> tssMask[D3DMAXTEXTURESTAGES];
    std::bitset<D3DTS_COUNT> transformMask;
    std::bitset<D3DMAXTEXTURESTAGES> textureMask;
    bool viewport = false, material = false, fvf = false, stream = false, indices = false;
    std::map<DWORD, bool> lightMask;  // light index -> light record held (enable flag always held)
    DeviceState values;

    // Fills a block with every state of a kind from the current state.
    void CaptureAll(const DeviceState& from, D3DSTATEBLOCKTYPE type);
    // Refreshes the held values from the current state.
    void Capture(const DeviceState& from);
    // Forgets a destroyed object.
    void Forget(const void* object);
};
