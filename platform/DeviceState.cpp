// Initial device state and state-block capture.
#include "platform/DeviceState.h"

namespace {
// Sets up a device's starting state and copies chosen parts of a state into state blocks. A block
// pairs a value store with masks and flags that say which values count. CaptureAll picks those
// marks from the block type and then runs Capture, which copies only what is marked and so can run
// again later with the same selection. Forget clears pointers to an object from the stored values.
D3DMATRIX Identity() {
    D3DMATRIX m;
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Any index not listed counts as vertex state, even one that names no render state, since
// CaptureAll casts every index below D3DRS_COUNT.
bool IsPixelState(D3DRENDERSTATETYPE s) {
    switch (s) {
        case D3DRS_ZENABLE: case D3DRS_FILLMODE: case D3DRS_SHADEMODE: case D3DRS_ZWRITEENABLE:
        case D3DRS_ALPHATESTENABLE: case D3DRS_LASTPIXEL: case D3DRS_SRCBLEND: case D3DRS_DESTBLEND:
        case D3DRS_ZFUNC: case D3DRS_ALPHAREF: case D3DRS_ALPHAFUNC: case D3DRS_DITHERENABLE:
        case D3DRS_ALPHABLENDENABLE: case D3DRS_FOGSTART: case D3DRS_FOGEND: case D3DRS_FOGDENSITY:
        case D3DRS_FOGTABLEMODE: case D3DRS_EDGEANTIALIAS: case D3DRS_ZBIAS: case D3DRS_STENCILENABLE:
        case D3DRS_TEXTUREFACTOR: case D3DRS_WRAP0: case D3DRS_COLORWRITEENABLE: case D3DRS_BLENDOP:
        case D3DRS_SPECULARENABLE:
            return true;
        default:
            return false;
    }
}
}  // namespace

// Zeroes every render state first, so those not named below start at 0. Object pointers are simply
// overwritten with null.
void DeviceState::SetDefaults(UINT width, UINT height, bool depthBuffer) {
    for (auto& v : rs) v = 0;
    rs[D3DRS_ZENABLE] = depthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = 1;
    rs[D3DRS_LASTPIXEL] = 1;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGTABLEMODE] = D3DFOG_NONE;
    rs[D3DRS_FOGVERTEXMODE] = D3DFOG_NONE;
    // Float-valued states share DWORD slots as raw bits: 1.0f is held as 0x3F800000, not as 1.
    rs[D3DRS_FOGSTART] = FloatToDword(0.0f);
    rs[D3DRS_FOGEND] = FloatToDword(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatToDword(1.0f);
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_CLIPPING] = 1;
    rs[D3DRS_LIGHTING] = 1;
    rs[D3DRS_COLORVERTEX] = 1;
    rs[D3DRS_LOCALVIEWER] = 1;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_POINTSIZE] = FloatToDword(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = 1;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    for (DWORD s = 0; s < D3DMAXTEXTURESTAGES; ++s) {
        DWORD* t = tss[s];
        for (DWORD i = 0; i < D3DTSS_COUNT; ++i) t[i] = 0;
        // Only stage 0 starts active; the disabled colour operation at stage 1 ends the texture
        // cascade there.
        t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        t[D3DTSS_TEXCOORDINDEX] = s;
        t[D3DTSS_ADDRESSU] = t[D3DTSS_ADDRESSV] = t[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        t[D3DTSS_MAGFILTER] = t[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        t[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        t[D3DTSS_MIPMAPLODBIAS] = FloatToDword(0.0f);
        t[D3DTSS_MAXANISOTROPY] = 1;
        t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        textures[s] = nullptr;
    }
    for (auto& m : transforms) m = Identity();
    viewport = D3DVIEWPORT8{0, 0, width, height, 0.0f, 1.0f};
    material = D3DMATERIAL8{};
    lights.clear();
    stream = nullptr;
    streamStride = 0;
    indices = nullptr;
    baseVertex = 0;
    fvf = 0;
}

// Marks are only added here, never cleared, so the block should start empty.
void StateBlock::CaptureAll(const DeviceState& from, D3DSTATEBLOCKTYPE type) {
    const bool pixel = type == D3DSBT_ALL || type == D3DSBT_PIXELSTATE;
    const bool vertex = type == D3DSBT_ALL || type == D3DSBT_VERTEXSTATE;
    for (DWORD i = 0; i < D3DRS_COUNT; ++i) {
        // D3DRS_CULLMODE is not in the pixel list, for example, so a vertex block takes it and a
        // pixel block does not.
        const bool isPixel = IsPixelState(D3DRENDERSTATETYPE(i));
        if ((isPixel && pixel) || (!isPixel && vertex)) rsMask.set(i);
    }
    for (auto& m : tssMask) {
        // A full block takes this branch too, which already covers the coordinate index.
        if (pixel) m.set();
        else if (vertex) m.set(D3DTSS_TEXCOORDINDEX);
    }
    if (type == D3DSBT_ALL) {
        transformMask.set();
        textureMask.set();
        viewport = material = fvf = stream = indices = true;
    }
    if (vertex) {
        fvf = true;
        // Only lights present now are marked; one added to the device later stays outside the
        // block.
        for (const auto& [index, slot] : from.lights) lightMask[index] = true;
    }
    Capture(from);
}

// Unmarked entries in values are left untouched, so readers must check the mask first.
void StateBlock::Capture(const DeviceState& from) {
    for (DWORD i = 0; i < D3DRS_COUNT; ++i)
        if (rsMask[i]) values.rs[i] = from.rs[i];
    for (DWORD s = 0; s < D3DMAXTEXTURESTAGES; ++s) {
        for (DWORD i = 0; i < D3DTSS_COUNT; ++i)
            if (tssMask[s][i]) values.tss[s][i] = from.tss[s][i];
        if (textureMask[s]) values.textures[s] = from.textures[s];
    }
    for (DWORD i = 0; i < D3DTS_COUNT; ++i)
        if (transformMask[i]) values.transforms[i] = from.transforms[i];
    if (viewport) values.viewport = from.viewport;
    if (material) values.material = from.material;
    if (fvf) values.fvf = from.fvf;
    if (stream) {
        values.stream = from.stream;
        values.streamStride = from.streamStride;
    }
    if (indices) {
        values.indices = from.indices;
        values.baseVertex = from.baseVertex;
    }
    // A marked light missing from the source keeps its earlier captured value, or has no entry in
    // values.lights if it never had one.
    for (auto& [index, held] : lightMask) {
        auto it = from.lights.find(index);
        if (it != from.lights.end()) values.lights[index] = it->second;
    }
}

// Matches by address, so the caller must pass the same pointer value that was bound; under
// multiple inheritance another base's address can differ. Marks stay set, so the block then holds
// null for that slot.
void StateBlock::Forget(const void* object) {
    // The same texture may sit in several stages, so the search does not stop at the first match.
    for (auto& t : values.textures)
        if (t == object) t = nullptr;
    if (values.stream == object) values.stream = nullptr;
    if (values.indices == object) values.indices = nullptr;
}
