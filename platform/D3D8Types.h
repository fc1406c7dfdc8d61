// Value types of the device layer: render and texture-stage states with their
// values, transforms, primitive types, flexible vertex format bits, surface
// formats, pools, usages, lock flags, lights, materials, capabilities and the
// presentation records. Flexible vertex format bits and format codes carry the
// values data and callers rely on (0x252, 0x152, 0x144, X8R8G8B8 = 22...);
// every other value is this engine's own.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/D3DResult.h"
#include "platform/D3DXMath.h"

using DWORD = uint32_t;
using UINT = uint32_t;
using ULONG = uint32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using BOOL = int;
#ifndef TRUE
// The guard sees macros only. Where a platform header has already defined TRUE as a macro, this
// declaration would expand to a constant named 1 and fail to compile, so such a header has to come
// before this one.
constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
constexpr BOOL FALSE = 0;
#endif
using D3DVECTOR = D3DXVECTOR3;
using D3DMATRIX = D3DXMATRIX;

// A forward declaration is enough because the records below only store pointers to the window, so
// including this header does not pull in the window class.
class NativeWindow;  // platform/NativeWindow.h: the window a device draws into

// A rectangle in pixels, right and bottom exclusive.
struct RECT {
    // With exclusive edges the size is a plain difference: left 10, right 110 is 100 pixels wide,
    // and two rectangles sharing an edge value do not overlap. The default is an empty rectangle.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A rectangle for Clear, right and bottom exclusive.
struct D3DRECT {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Float render-state values (fog start, end, density, LOD bias) travel as
// their bit pattern in a DWORD.
inline DWORD FloatToDword(float f) {
    // The bytes are copied, not converted: 1.0f becomes 0x3F800000, while a cast would give 1 and
    // lose fractions. memcpy is used because reading a float through a DWORD pointer breaks the
    // aliasing rules.
    DWORD d;
    std::memcpy(&d, &f, sizeof d);
    return d;
}
inline float DwordToFloat(DWORD d) {
    // Exact inverse of FloatToDword. A state written as a plain integer reads back wrongly here:
    // the DWORD 1 is a float of about 1.4e-45, not 1.0.
    float f;
    std::memcpy(&f, &d, sizeof f);
    return f;
}

// The states run from 0 without gaps, so D3DRS_COUNT (46) can size an array indexed by state. A
// new state goes before D3DRS_COUNT; putting it in the middle renumbers those after it.
enum D3DRENDERSTATETYPE : uint32_t {
    D3DRS_ZENABLE = 0,
    D3DRS_FILLMODE,
    D3DRS_SHADEMODE,
    D3DRS_ZWRITEENABLE,
    D3DRS_ALPHATESTENABLE,
    D3DRS_LASTPIXEL,
    D3DRS_SRCBLEND,
    D3DRS_DESTBLEND,
    D3DRS_CULLMODE,
    D3DRS_ZFUNC,
    D3DRS_ALPHAREF,
    D3DRS_ALPHAFUNC,
    D3DRS_DITHERENABLE,
    D3DRS_ALPHABLENDENABLE,
    D3DRS_FOGENABLE,
    D3DRS_SPECULARENABLE,
    D3DRS_FOGCOLOR,
    D3DRS_FOGTABLEMODE,
    D3DRS_FOGSTART,
    D3DRS_FOGEND,
    D3DRS_FOGDENSITY,
    D3DRS_EDGEANTIALIAS,
    D3DRS_ZBIAS,
    D3DRS_RANGEFOGENABLE,
    D3DRS_STENCILENABLE,
    D3DRS_TEXTUREFACTOR,
    D3DRS_WRAP0,
    D3DRS_CLIPPING,
    D3DRS_LIGHTING,
    D3DRS_AMBIENT,
    D3DRS_FOGVERTEXMODE,
    D3DRS_COLORVERTEX,
    D3DRS_LOCALVIEWER,
    D3DRS_NORMALIZENORMALS,
    D3DRS_DIFFUSEMATERIALSOURCE,
    D3DRS_SPECULARMATERIALSOURCE,
    D3DRS_AMBIENTMATERIALSOURCE,
    D3DRS_EMISSIVEMATERIALSOURCE,
    D3DRS_VERTEXBLEND,
    D3DRS_CLIPPLANEENABLE,
    D3DRS_SOFTWAREVERTEXPROCESSING,
    D3DRS_POINTSIZE,
    D3DRS_MULTISAMPLEANTIALIAS,
    D3DRS_INDEXEDVERTEXBLENDENABLE,
    D3DRS_COLORWRITEENABLE,
    D3DRS_BLENDOP,
    D3DRS_COUNT  // number of render states (not a state)
};

// FALSE and TRUE match the BOOL values, so a plain boolean works as the value of D3DRS_ZENABLE;
// USEW selects depth by w instead of z.
enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2 };
enum D3DFILLMODE : uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DSHADEMODE : uint32_t { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2, D3DSHADE_PHONG = 3 };
// The name gives the winding that is dropped, not the one that is kept: D3DCULL_CCW removes
// counter-clockwise triangles.
enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DFOGMODE : uint32_t { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };
// COLOR1 is the vertex's diffuse colour and COLOR2 its specular colour.
enum D3DMATERIALCOLORSOURCE : uint32_t { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };
// SUBTRACT is source minus destination, REVSUBTRACT is destination minus source.
enum D3DBLENDOP : uint32_t {
    D3DBLENDOP_ADD = 1, D3DBLENDOP_SUBTRACT, D3DBLENDOP_REVSUBTRACT, D3DBLENDOP_MIN, D3DBLENDOP_MAX
};

// The incoming value stands on the left: LESS passes when new < stored. The order matches the
// D3DPCMPCAPS bits, so the bit of a function is 1 << (value - 1): LESSEQUAL is 4 and its bit is
// 0x08. Reordering either list breaks that match.
enum D3DCMPFUNC : uint32_t {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS,
    D3DCMP_EQUAL,
    D3DCMP_LESSEQUAL,
    D3DCMP_GREATER,
    D3DCMP_NOTEQUAL,
    D3DCMP_GREATEREQUAL,
    D3DCMP_ALWAYS
};

// Factors start at 1, so 0 is no valid factor. As with the compare functions, the D3DPBLENDCAPS
// bit is 1 << (value - 1): SRCALPHA is 5 and its bit is 0x0010.
enum D3DBLEND : uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE,
    D3DBLEND_SRCCOLOR,
    D3DBLEND_INVSRCCOLOR,
    D3DBLEND_SRCALPHA,
    D3DBLEND_INVSRCALPHA,
    D3DBLEND_DESTALPHA,
    D3DBLEND_INVDESTALPHA,
    D3DBLEND_DESTCOLOR,
    D3DBLEND_INVDESTCOLOR,
    // The colour factor is the smaller of source alpha and 1 - destination alpha; the alpha factor
    // is 1.
    D3DBLEND_SRCALPHASAT,
    // In Direct3D the two BOTH factors are given as the source blend and set both sides: source
    // alpha with its inverse here, the reverse in the next one, overriding the destination blend.
    D3DBLEND_BOTHSRCALPHA,
    D3DBLEND_BOTHINVSRCALPHA
};

// Colour-write mask bits.
constexpr DWORD D3DCOLORWRITEENABLE_RED = 1, D3DCOLORWRITEENABLE_GREEN = 2,
                D3DCOLORWRITEENABLE_BLUE = 4, D3DCOLORWRITEENABLE_ALPHA = 8;

// Numbered from 0 without gaps like the render states, so D3DTSS_COUNT (21) can size one stage's
// state array; new entries go before it.
enum D3DTEXTURESTAGESTATETYPE : uint32_t {
    D3DTSS_COLOROP = 0,
    D3DTSS_COLORARG1,
    D3DTSS_COLORARG2,
    D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG1,
    D3DTSS_ALPHAARG2,
    D3DTSS_TEXCOORDINDEX,
    D3DTSS_ADDRESSU,
    D3DTSS_ADDRESSV,
    D3DTSS_BORDERCOLOR,
    D3DTSS_MAGFILTER,
    D3DTSS_MINFILTER,
    D3DTSS_MIPFILTER,
    D3DTSS_MIPMAPLODBIAS,
    D3DTSS_MAXMIPLEVEL,
    D3DTSS_MAXANISOTROPY,
    D3DTSS_TEXTURETRANSFORMFLAGS,
    D3DTSS_ADDRESSW,
    D3DTSS_COLORARG0,
    D3DTSS_ALPHAARG0,
    // Chooses where the stage writes its result: D3DTA_CURRENT, or D3DTA_TEMP to keep it for a
    // later stage.
    D3DTSS_RESULTARG,
    D3DTSS_COUNT  // number of stage states (not a state)
};

constexpr DWORD D3DMAXTEXTURESTAGES = 8;  // stages that keep state
// Smaller than D3DMAXTEXTURESTAGES, so stages 3 to 7 can hold state but take no part in the
// combined colour. It equals the number of texture transforms in D3DTRANSFORMSTATETYPE; raising it
// calls for more of those as well.
constexpr DWORD D3DMAXDRAWSTAGES = 3;     // stages the pipeline combines

// In Direct3D the first stage whose colour operation is DISABLE ends the chain. ADDSIGNED is arg1
// + arg2 - 0.5, SUBTRACT is arg1 - arg2, and the BLEND operations give arg1 * alpha + arg2 * (1 -
// alpha), with the alpha taken from the source in their name.
enum D3DTEXTUREOP : uint32_t {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1,
    D3DTOP_SELECTARG2,
    D3DTOP_MODULATE,
    D3DTOP_MODULATE2X,
    D3DTOP_MODULATE4X,
    D3DTOP_ADD,
    D3DTOP_ADDSIGNED,
    D3DTOP_SUBTRACT,
    D3DTOP_BLENDDIFFUSEALPHA,
    D3DTOP_BLENDTEXTUREALPHA,
    D3DTOP_BLENDFACTORALPHA,
    D3DTOP_BLENDCURRENTALPHA
};

// Stage arguments: a source in the low bits, modifier flags above.
constexpr DWORD D3DTA_SELECTMASK = 0x0000000F;
// Being 0, this is also what an argument left at zero selects.
constexpr DWORD D3DTA_DIFFUSE = 0;
// The result of the previous stage; on stage 0, which has none, it is the diffuse colour.
constexpr DWORD D3DTA_CURRENT = 1;
constexpr DWORD D3DTA_TEXTURE = 2;
// The constant colour held in D3DRS_TEXTUREFACTOR.
constexpr DWORD D3DTA_TFACTOR = 3;
constexpr DWORD D3DTA_SPECULAR = 4;
constexpr DWORD D3DTA_TEMP = 5;
// Modifiers lie above D3DTA_SELECTMASK and are or-ed onto a source: TEXTURE with COMPLEMENT is
// 0x12, and masking it gives back 2. This one uses 1 - x; the next copies alpha into the colour
// channels.
constexpr DWORD D3DTA_COMPLEMENT = 0x10;
constexpr DWORD D3DTA_ALPHAREPLICATE = 0x20;

enum D3DTEXTUREADDRESS : uint32_t {
    D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP, D3DTADDRESS_BORDER
};
// As a mip filter, NONE means that only one level is sampled.
enum D3DTEXTUREFILTERTYPE : uint32_t {
    D3DTEXF_NONE = 0, D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC
};
constexpr DWORD D3DTTFF_DISABLE = 0;

// The texture transforms are consecutive, so a stage's matrix is D3DTS_TEXTURE0 + stage, valid for
// stages 0 to 2; stage 3 would land on D3DTS_COUNT.
enum D3DTRANSFORMSTATETYPE : uint32_t {
    D3DTS_WORLD = 0,
    D3DTS_VIEW,
    D3DTS_PROJECTION,
    D3DTS_TEXTURE0,
    D3DTS_TEXTURE1,
    D3DTS_TEXTURE2,
    D3DTS_COUNT  // number of transforms (not a transform)
};

// Draw calls count primitives, not vertices: n triangles take 3n vertices as a list but n + 2 as a
// strip or fan, so 2 triangles read 6 or 4.
enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST,
    D3DPT_LINESTRIP,
    D3DPT_TRIANGLELIST,
    D3DPT_TRIANGLESTRIP,
    D3DPT_TRIANGLEFAN
};

// Flexible vertex format bits, in the order the fields appear in a vertex.
constexpr DWORD D3DFVF_POSITION_MASK = 0x00E;
constexpr DWORD D3DFVF_XYZ = 0x002;
// A position already in screen space with 1/w as its fourth float; such vertices skip
// transformation and lighting.
constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_NORMAL = 0x010;
constexpr DWORD D3DFVF_PSIZE = 0x020;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
constexpr DWORD D3DFVF_TEXCOUNT_MASK = 0xF00;
constexpr DWORD D3DFVF_TEXCOUNT_SHIFT = 8;
// These are values of a count field, not flags: TEX3 equals TEX1 | TEX2, so testing a format
// against TEX1 also succeeds for three sets. Mask and shift to get the count.
constexpr DWORD D3DFVF_TEX0 = 0x000;
constexpr DWORD D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DFVF_TEX2 = 0x200;
constexpr DWORD D3DFVF_TEX3 = 0x300;
constexpr DWORD D3DFVF_TEX4 = 0x400;

// Size in bytes of one vertex of a flexible format (two floats per texture
// set); 0 for a format without a position.
constexpr UINT FvfVertexSize(DWORD fvf) {
    // Worked examples: 0x252 is position, normal, diffuse and two texture sets, 12 + 12 + 4 + 16 =
    // 44 bytes; 0x144 is a screen position, diffuse and one set, 16 + 4 + 8 = 28. Bits outside the
    // known fields are ignored.
    UINT size = 0;
    // The masked field is compared as a whole, since its bits form a code: 0x006 contains both the
    // XYZ and XYZRHW bits but is neither, and ends in the return of 0.
    if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZ) size += 12;
    else if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW) size += 16;
    else return 0;
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & D3DFVF_PSIZE) size += 4;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_SPECULAR) size += 4;
    // The count comes from bits 8 to 11: 0x200 gives 2 sets, so 16 bytes.
    size += 8 * ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    return size;
}

constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
    // The first character lands in the lowest byte, so DXT1 is 0x31545844 and reads D, X, T, 1 in
    // little-endian memory. The uint8_t cast stops a negative char from spreading its sign bits
    // over the others, and widening before the shift keeps the top byte out of a signed int.
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

// Names list the channels from the highest bits down, so A8R8G8B8 has alpha in the top byte. An X
// marks bits that take up space but carry no alpha.
enum D3DFORMAT : uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_L8 = 50,
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    D3DFMT_VERTEXDATA = 100,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    // DXT formats store 4x4 texel blocks, 8 bytes each for DXT1 and 16 for the others: a 64x64
    // level has 256 blocks, 2048 or 4096 bytes.
    D3DFMT_DXT1 = MakeFourCC('D', 'X', 'T', '1'),
    // DXT2 and DXT4 use the block layouts of DXT3 and DXT5, with colours already multiplied by
    // alpha.
    D3DFMT_DXT2 = MakeFourCC('D', 'X', 'T', '2'),
    D3DFMT_DXT3 = MakeFourCC('D', 'X', 'T', '3'),
    D3DFMT_DXT4 = MakeFourCC('D', 'X', 'T', '4'),
    D3DFMT_DXT5 = MakeFourCC('D', 'X', 'T', '5'),
    D3DFMT_FORCE_DWORD = 0x7fffffff
};

// The pool decides what must be released before a device Reset: only DEFAULT objects block it.
// DEFAULT is 0, so it is also the pool of a freshly made description.
enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };

// Usage bits of buffers and textures.
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x001;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x002;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x008;
constexpr DWORD D3DUSAGE_SOFTWAREPROCESSING = 0x010;
constexpr DWORD D3DUSAGE_DONOTCLIP = 0x020;
constexpr DWORD D3DUSAGE_POINTS = 0x040;
constexpr DWORD D3DUSAGE_DYNAMIC = 0x200;

// Lock flags.
constexpr DWORD D3DLOCK_READONLY = 0x010;
constexpr DWORD D3DLOCK_NOSYSLOCK = 0x800;
// The caller promises not to touch data that earlier draws may still use, so the lock need not
// wait; typically for appending behind what is already written.
constexpr DWORD D3DLOCK_NOOVERWRITE = 0x1000;
// The old contents are given up, so everything drawn afterwards has to be written again.
constexpr DWORD D3DLOCK_DISCARD = 0x2000;

// Clear flags.
constexpr DWORD D3DCLEAR_TARGET = 1;
constexpr DWORD D3DCLEAR_ZBUFFER = 2;
constexpr DWORD D3DCLEAR_STENCIL = 4;

enum D3DRESOURCETYPE : uint32_t {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME,
    D3DRTYPE_TEXTURE,
    D3DRTYPE_VOLUMETEXTURE,
    D3DRTYPE_CUBETEXTURE,
    D3DRTYPE_VERTEXBUFFER,
    D3DRTYPE_INDEXBUFFER
};

// From 2 on, the value is the sample count itself; 1 is not used, and no multisampling is 0.
enum D3DMULTISAMPLE_TYPE : uint32_t {
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_2_SAMPLES = 2,
    D3DMULTISAMPLE_3_SAMPLES, D3DMULTISAMPLE_4_SAMPLES, D3DMULTISAMPLE_5_SAMPLES,
    D3DMULTISAMPLE_6_SAMPLES, D3DMULTISAMPLE_7_SAMPLES, D3DMULTISAMPLE_8_SAMPLES,
    D3DMULTISAMPLE_9_SAMPLES, D3DMULTISAMPLE_10_SAMPLES, D3DMULTISAMPLE_11_SAMPLES,
    D3DMULTISAMPLE_12_SAMPLES, D3DMULTISAMPLE_13_SAMPLES, D3DMULTISAMPLE_14_SAMPLES,
    D3DMULTISAMPLE_15_SAMPLES, D3DMULTISAMPLE_16_SAMPLES
};

enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };
// With DISCARD the back buffer's contents cannot be relied on after Present, so each frame has to
// be drawn in full.
enum D3DSWAPEFFECT : uint32_t { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3, D3DSWAPEFFECT_COPY_VSYNC = 4 };
enum D3DBACKBUFFER_TYPE : uint32_t { D3DBACKBUFFER_TYPE_MONO = 0 };
enum D3DSTATEBLOCKTYPE : uint32_t { D3DSBT_ALL = 1, D3DSBT_PIXELSTATE = 2, D3DSBT_VERTEXSTATE = 3 };
enum D3DLIGHTTYPE : uint32_t { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };

// Device creation behaviour bits.
constexpr DWORD D3DCREATE_FPU_PRESERVE = 0x02;
constexpr DWORD D3DCREATE_MULTITHREADED = 0x04;
constexpr DWORD D3DCREATE_PUREDEVICE = 0x10;
// The three vertex processing bits are alternatives: a device is created with one of them.
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

constexpr UINT D3DADAPTER_DEFAULT = 0;
constexpr UINT D3D_SDK_VERSION = 220;
constexpr DWORD D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr DWORD D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
constexpr DWORD D3DPRESENT_RATE_DEFAULT = 0;
constexpr DWORD D3DENUM_NO_WHQL_LEVEL = 2;

// Capability bits.
constexpr DWORD D3DCAPS2_CANRENDERWINDOWED = 0x00080000;
constexpr DWORD D3DCAPS2_FULLSCREENGAMMA = 0x00020000;
constexpr DWORD D3DCAPS2_DYNAMICTEXTURES = 0x20000000;

constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000;
constexpr DWORD D3DDEVCAPS_PUREDEVICE = 0x00100000;
constexpr DWORD D3DDEVCAPS_HWRASTERIZATION = 0x00080000;
constexpr DWORD D3DDEVCAPS_DRAWPRIMTLVERTEX = 0x00000400;

constexpr DWORD D3DPMISCCAPS_MASKZ = 0x002;
constexpr DWORD D3DPMISCCAPS_CULLNONE = 0x010;
constexpr DWORD D3DPMISCCAPS_CULLCW = 0x020;
constexpr DWORD D3DPMISCCAPS_CULLCCW = 0x040;
constexpr DWORD D3DPMISCCAPS_COLORWRITEENABLE = 0x080;
constexpr DWORD D3DPMISCCAPS_BLENDOP = 0x800;
// A reference device that draws nothing (the reduced reference rasteriser).
constexpr DWORD D3DPMISCCAPS_NULLREFERENCE = 0x1000;

constexpr DWORD D3DPRASTERCAPS_DITHER = 0x00000001;
constexpr DWORD D3DPRASTERCAPS_ZTEST = 0x00000010;
constexpr DWORD D3DPRASTERCAPS_FOGVERTEX = 0x00000080;
constexpr DWORD D3DPRASTERCAPS_FOGTABLE = 0x00000100;
constexpr DWORD D3DPRASTERCAPS_MIPMAPLODBIAS = 0x00002000;
constexpr DWORD D3DPRASTERCAPS_ZBIAS = 0x00004000;
constexpr DWORD D3DPRASTERCAPS_FOGRANGE = 0x00010000;
constexpr DWORD D3DPRASTERCAPS_ANISOTROPY = 0x00020000;
constexpr DWORD D3DPRASTERCAPS_WBUFFER = 0x00040000;
constexpr DWORD D3DPRASTERCAPS_WFOG = 0x00100000;
constexpr DWORD D3DPRASTERCAPS_ZFOG = 0x00200000;

// Used for both ZCmpCaps and AlphaCmpCaps; see D3DCMPFUNC for how a bit follows from its function.
constexpr DWORD D3DPCMPCAPS_NEVER = 0x01;
constexpr DWORD D3DPCMPCAPS_LESS = 0x02;
constexpr DWORD D3DPCMPCAPS_EQUAL = 0x04;
constexpr DWORD D3DPCMPCAPS_LESSEQUAL = 0x08;
constexpr DWORD D3DPCMPCAPS_GREATER = 0x10;
constexpr DWORD D3DPCMPCAPS_NOTEQUAL = 0x20;
constexpr DWORD D3DPCMPCAPS_GREATEREQUAL = 0x40;
constexpr DWORD D3DPCMPCAPS_ALWAYS = 0x80;

// Used for both SrcBlendCaps and DestBlendCaps, which are reported separately because a factor may
// be allowed on one side only.
constexpr DWORD D3DPBLENDCAPS_ZERO = 0x0001;
constexpr DWORD D3DPBLENDCAPS_ONE = 0x0002;
constexpr DWORD D3DPBLENDCAPS_SRCCOLOR = 0x0004;
constexpr DWORD D3DPBLENDCAPS_INVSRCCOLOR = 0x0008;
constexpr DWORD D3DPBLENDCAPS_SRCALPHA = 0x0010;
constexpr DWORD D3DPBLENDCAPS_INVSRCALPHA = 0x0020;
constexpr DWORD D3DPBLENDCAPS_DESTALPHA = 0x0040;
constexpr DWORD D3DPBLENDCAPS_INVDESTALPHA = 0x0080;
constexpr DWORD D3DPBLENDCAPS_DESTCOLOR = 0x0100;
constexpr DWORD D3DPBLENDCAPS_INVDESTCOLOR = 0x0200;
constexpr DWORD D3DPBLENDCAPS_SRCALPHASAT = 0x0400;
constexpr DWORD D3DPBLENDCAPS_BOTHSRCALPHA = 0x0800;
constexpr DWORD D3DPBLENDCAPS_BOTHINVSRCALPHA = 0x1000;

constexpr DWORD D3DPSHADECAPS_COLORGOURAUDRGB = 0x0008;
constexpr DWORD D3DPSHADECAPS_SPECULARGOURAUDRGB = 0x0200;
constexpr DWORD D3DPSHADECAPS_ALPHAGOURAUDBLEND = 0x4000;
constexpr DWORD D3DPSHADECAPS_FOGGOURAUD = 0x80000;

constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x0001;
// A restriction rather than an ability: when set, texture sizes must be powers of two.
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x0002;
constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x0004;
constexpr DWORD D3DPTEXTURECAPS_MIPMAP = 0x4000;

// One byte per filter role: minifying from bit 8, mip from bit 16, magnifying from bit 24. Within
// each, the bit is D3DTEXTUREFILTERTYPE - 1, so a LINEAR (2) minifier is 1 << (8 + 1) = 0x200.
constexpr DWORD D3DPTFILTERCAPS_MINFPOINT = 0x00000100;
constexpr DWORD D3DPTFILTERCAPS_MINFLINEAR = 0x00000200;
constexpr DWORD D3DPTFILTERCAPS_MINFANISOTROPIC = 0x00000400;
constexpr DWORD D3DPTFILTERCAPS_MIPFPOINT = 0x00010000;
constexpr DWORD D3DPTFILTERCAPS_MIPFLINEAR = 0x00020000;
constexpr DWORD D3DPTFILTERCAPS_MAGFPOINT = 0x01000000;
constexpr DWORD D3DPTFILTERCAPS_MAGFLINEAR = 0x02000000;

constexpr DWORD D3DPTADDRESSCAPS_WRAP = 0x01;
constexpr DWORD D3DPTADDRESSCAPS_MIRROR = 0x02;
constexpr DWORD D3DPTADDRESSCAPS_CLAMP = 0x04;
constexpr DWORD D3DPTADDRESSCAPS_BORDER = 0x08;

constexpr DWORD D3DTEXOPCAPS_DISABLE = 0x0001;
constexpr DWORD D3DTEXOPCAPS_SELECTARG1 = 0x0002;
constexpr DWORD D3DTEXOPCAPS_SELECTARG2 = 0x0004;
constexpr DWORD D3DTEXOPCAPS_MODULATE = 0x0008;
constexpr DWORD D3DTEXOPCAPS_MODULATE2X = 0x0010;
constexpr DWORD D3DTEXOPCAPS_MODULATE4X = 0x0020;
constexpr DWORD D3DTEXOPCAPS_ADD = 0x0040;
constexpr DWORD D3DTEXOPCAPS_ADDSIGNED = 0x0080;
// From here on the bits no longer follow 1 << (operation - 1): D3DTOP_SUBTRACT is 9, which would
// give 0x100, but its bit is 0x200. Look operations up by name instead of shifting.
constexpr DWORD D3DTEXOPCAPS_SUBTRACT = 0x0200;
constexpr DWORD D3DTEXOPCAPS_BLENDDIFFUSEALPHA = 0x0800;
constexpr DWORD D3DTEXOPCAPS_BLENDTEXTUREALPHA = 0x1000;
constexpr DWORD D3DTEXOPCAPS_BLENDFACTORALPHA = 0x2000;
constexpr DWORD D3DTEXOPCAPS_BLENDCURRENTALPHA = 0x8000;

constexpr DWORD D3DVTXPCAPS_DIRECTIONALLIGHTS = 0x08;
constexpr DWORD D3DVTXPCAPS_POSITIONALLIGHTS = 0x10;
constexpr DWORD D3DVTXPCAPS_LOCALVIEWER = 0x20;
constexpr DWORD D3DVTXPCAPS_MATERIALSOURCE7 = 0x02;

constexpr DWORD D3DCURSORCAPS_COLOR = 1;

// What a device does, as the device reports it.
struct D3DCAPS8 {
    // Apart from the device type, which starts as HAL, every field starts at 0, so a capability
    // the device does not fill in reads as absent and a limit as 0.
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    UINT AdapterOrdinal = 0;
    DWORD Caps = 0, Caps2 = 0, Caps3 = 0;
    DWORD PresentationIntervals = 0;
    DWORD CursorCaps = 0;
    DWORD DevCaps = 0;
    DWORD PrimitiveMiscCaps = 0;
    DWORD RasterCaps = 0;
    DWORD ZCmpCaps = 0;
    DWORD SrcBlendCaps = 0;
    DWORD DestBlendCaps = 0;
    DWORD AlphaCmpCaps = 0;
    DWORD ShadeCaps = 0;
    DWORD TextureCaps = 0;
    DWORD TextureFilterCaps = 0;
    DWORD CubeTextureFilterCaps = 0;
    DWORD VolumeTextureFilterCaps = 0;
    DWORD TextureAddressCaps = 0;
    DWORD VolumeTextureAddressCaps = 0;
    DWORD LineCaps = 0;
    DWORD MaxTextureWidth = 0, MaxTextureHeight = 0;
    DWORD MaxVolumeExtent = 0;
    DWORD MaxTextureRepeat = 0;
    DWORD MaxTextureAspectRatio = 0;
    DWORD MaxAnisotropy = 0;
    float MaxVertexW = 0;
    float GuardBandLeft = 0, GuardBandTop = 0, GuardBandRight = 0, GuardBandBottom = 0;
    float ExtentsAdjust = 0;
    DWORD StencilCaps = 0;
    DWORD FVFCaps = 0;
    DWORD TextureOpCaps = 0;
    DWORD MaxTextureBlendStages = 0;
    DWORD MaxSimultaneousTextures = 0;
    DWORD VertexProcessingCaps = 0;
    DWORD MaxActiveLights = 0;
    DWORD MaxUserClipPlanes = 0;
    DWORD MaxVertexBlendMatrices = 0;
    DWORD MaxVertexBlendMatrixIndex = 0;
    float MaxPointSize = 0;
    DWORD MaxPrimitiveCount = 0;
    DWORD MaxVertexIndex = 0;
    DWORD MaxStreams = 0;
    DWORD MaxStreamStride = 0;
    DWORD VertexShaderVersion = 0;
    DWORD MaxVertexShaderConst = 0;
    DWORD PixelShaderVersion = 0;
    float MaxPixelShaderValue = 0;
};

struct D3DDISPLAYMODE {
    UINT Width = 0, Height = 0, RefreshRate = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
};

struct D3DADAPTER_IDENTIFIER8 {
    // Fixed arrays that start all zero, so an unfilled name is an empty string; the 512 characters
    // include the terminator.
    char Driver[512] = {};
    char Description[512] = {};
    uint64_t DriverVersion = 0;
    DWORD VendorId = 0, DeviceId = 0, SubSysId = 0, Revision = 0;
    DWORD WHQLLevel = 0;
};

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth = 0, BackBufferHeight = 0;
    D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
    UINT BackBufferCount = 0;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    D3DSWAPEFFECT SwapEffect = D3DSWAPEFFECT_DISCARD;
    // A plain pointer that the record does not own; the window has to outlive its use by the
    // device.
    NativeWindow* hDeviceWindow = nullptr;
    BOOL Windowed = 1;
    BOOL EnableAutoDepthStencil = 0;
    // Has meaning only with EnableAutoDepthStencil set. The default names no depth format, so
    // turning that on means choosing a format too.
    D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    DWORD Flags = 0;
    UINT FullScreen_RefreshRateInHz = 0;
    UINT FullScreen_PresentationInterval = 0;
};

struct D3DDEVICE_CREATION_PARAMETERS {
    UINT AdapterOrdinal = 0;
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    NativeWindow* hFocusWindow = nullptr;
    DWORD BehaviorFlags = 0;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE Type = D3DRTYPE_SURFACE;
    DWORD Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    UINT Size = 0;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    UINT Width = 0, Height = 0;
};

struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format = D3DFMT_VERTEXDATA;
    D3DRESOURCETYPE Type = D3DRTYPE_VERTEXBUFFER;
    DWORD Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    UINT Size = 0;
    // 0 when the buffer has no fixed format. FvfVertexSize then returns 0, so check before
    // dividing Size by it to get a vertex count.
    DWORD FVF = 0;
};

struct D3DINDEXBUFFER_DESC {
    // Gives the width of an index, 2 or 4 bytes, while Size is in bytes: 600 bytes hold 300 16-bit
    // indices.
    D3DFORMAT Format = D3DFMT_INDEX16;
    D3DRESOURCETYPE Type = D3DRTYPE_INDEXBUFFER;
    DWORD Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    UINT Size = 0;
};

// A locked rectangle: rows Pitch bytes apart, top row first.
struct D3DLOCKED_RECT {
    // Step between rows by Pitch, never by width times texel size, because rows may be padded.
    // Texel (x, y) of an uncompressed format lies at pBits + y * Pitch + x * bytes per texel.
    int32_t Pitch = 0;
    void* pBits = nullptr;
};

struct D3DVIEWPORT8 {
    DWORD X = 0, Y = 0, Width = 0, Height = 0;
    // The depth range that projected z is mapped to; the default uses the whole depth buffer.
    // Width and Height start at 0 and have to be set.
    float MinZ = 0.0f, MaxZ = 1.0f;
};

struct D3DMATERIAL8 {
    D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
    float Power = 0;
};

// A light: colours, position and direction in world space, range, the
// attenuation 1 / (a0 + a1 d + a2 d^2) of point and spot lights.
struct D3DLIGHT8 {
    D3DLIGHTTYPE Type = D3DLIGHT_DIRECTIONAL;
    D3DCOLORVALUE Diffuse, Specular, Ambient;
    D3DVECTOR Position, Direction;
    float Range = 0, Falloff = 0;
    // All three start at 0, which leaves the divisor 0, so point and spot lights must set at least
    // one. With a0 = 1 and a1 = 0.1, a light at distance 10 has 1 / (1 + 1) = half strength.
    float Attenuation0 = 0, Attenuation1 = 0, Attenuation2 = 0;
    // Used by spot lights only: the full angles, in radians, of the inner cone at full strength
    // and of the outer cone where the light ends. Falloff shapes the fade between them.
    float Theta = 0, Phi = 0;
};

// Only the parameter order differs: alpha comes last here and first in D3DCOLOR_ARGB.
constexpr D3DCOLOR D3DCOLOR_RGBA(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return D3DCOLOR_ARGB(a, r, g, b); }
// Packs float channels 0..1 into ARGB (each clamped, then scaled to 255).
constexpr D3DCOLOR D3DCOLOR_COLORVALUE(float r, float g, float b, float a) {
    // Clamping comes before the cast, since a negative float has no valid unsigned conversion and
    // a value above 255 would not fit its channel. The cast truncates: 0.5 gives 127, so (1, 0.5,
    // 0, 1) packs to 0xFFFF7F00.
    auto c = [](float v) -> uint32_t { return v <= 0 ? 0u : v >= 1 ? 255u : uint32_t(v * 255.0f); };
    return D3DCOLOR_ARGB(c(a), c(r), c(g), c(b));
}

// Bytes per texel of an uncompressed format; 0 for block-compressed and
// unknown formats.
constexpr UINT FormatBytesPerPixel(D3DFORMAT f) {
    // Padding, depth and stencil bits count towards the size. Index formats are included, so the
    // same function gives the size of one index.
    switch (f) {
        case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_D32: case D3DFMT_D24S8:
        case D3DFMT_D24X8: case D3DFMT_D24X4S4: case D3DFMT_INDEX32:
            return 4;
        case D3DFMT_R8G8B8: return 3;
        case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4: case D3DFMT_D16: case D3DFMT_D16_LOCKABLE: case D3DFMT_D15S1:
        case D3DFMT_INDEX16:
            return 2;
        case D3DFMT_A8: case D3DFMT_L8: case D3DFMT_R3G3B2: return 1;
        // Also reached by D3DFMT_VERTEXDATA. Callers must handle 0 before using it as a size or
        // divisor; for DXT formats, test IsCompressedFormat and count blocks instead.
        default: return 0;
    }
}

constexpr bool IsCompressedFormat(D3DFORMAT f) {
    // Each code is compared by name because the digit sits in the top byte: neighbouring DXT codes
    // are 0x01000000 apart, so a range test would also accept unrelated values.
    return f == D3DFMT_DXT1 || f == D3DFMT_DXT2 || f == D3DFMT_DXT3 || f == D3DFMT_DXT4 || f == D3DFMT_DXT5;
}
