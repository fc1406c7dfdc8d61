// Result-code names for log lines.
#include "platform/DXErrorString.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// The comparison is by text, because EXPECT_STREQ reads both sides as C strings; a null return
// would fail here and not crash.
TEST(DXErrorString, NamesKnownCodes) {
    EXPECT_STREQ(DXGetErrorString8A(S_OK), "S_OK");
    EXPECT_STREQ(DXGetErrorString8A(E_FAIL), "E_FAIL");
    EXPECT_STREQ(DXGetErrorString8A(E_OUTOFMEMORY), "E_OUTOFMEMORY");
    EXPECT_STREQ(DXGetErrorString8A(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
    EXPECT_STREQ(DXGetErrorString8A(D3DERR_DEVICELOST), "D3DERR_DEVICELOST");
    EXPECT_STREQ(DXGetErrorString8A(D3DERR_OUTOFVIDEOMEMORY), "D3DERR_OUTOFVIDEOMEMORY");
    EXPECT_STREQ(DXGetErrorString8A(D3DXERR_INVALIDDATA), "D3DXERR_INVALIDDATA");
    EXPECT_STREQ(DXGetErrorString8A(D3DAPPERR_RESIZEFAILED), "D3DAPPERR_RESIZEFAILED");
}

TEST(DXErrorString, UnknownCodeIsHex) {
    // A value with the top bit set does not fit a signed 32-bit literal, so MakeResult makes the
    // HRESULT from the unsigned one.
    EXPECT_STREQ(DXGetErrorString8A(MakeResult(0x80ABCDEFu)), "0x80ABCDEF");
    // The fallback also covers non-negative codes and pads to eight digits, so 7 becomes
    // 0x00000007.
    EXPECT_STREQ(DXGetErrorString8A(7), "0x00000007");
}

TEST(DXErrorString, StatedValuesAndSigns) {
    // HRESULT is signed and failure codes are negative, so the cast gives the unsigned literal
    // something of its own kind to compare with.
    EXPECT_EQ(static_cast<uint32_t>(E_OUTOFMEMORY), 0x8007000Eu);
    EXPECT_EQ(static_cast<uint32_t>(D3DERR_OUTOFVIDEOMEMORY), 0x8876017Cu);
    EXPECT_EQ(static_cast<uint32_t>(D3DAPPERR_NODIRECT3D), 0x82000001u);
    EXPECT_EQ(static_cast<uint32_t>(DMUS_E_NOT_FOUND), 0x88781161u);
    EXPECT_TRUE(FAILED(E_FAIL));
    // Success means not negative, which is why S_FALSE, with value 1, still counts as success.
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_FALSE(SUCCEEDED(D3DERR_DEVICENOTRESET));
}

// Two codes sharing a value would make one of the names unreachable.
TEST(DXErrorString, NamedCodesAreDistinct) {
    const HRESULT codes[] = {E_NOTIMPL, E_NOINTERFACE, E_POINTER, E_ABORT, E_FAIL, E_INVALIDARG,
                             E_UNEXPECTED, E_OUTOFMEMORY, D3DERR_WRONGTEXTUREFORMAT,
                             D3DERR_CONFLICTINGRENDERSTATE, D3DERR_DRIVERINTERNALERROR,
                             D3DERR_NOTFOUND, D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET,
                             D3DERR_NOTAVAILABLE, D3DERR_INVALIDCALL, D3DERR_OUTOFVIDEOMEMORY,
                             D3DXERR_INVALIDDATA, D3DXERR_INVALIDMESH, DMUS_E_NOT_FOUND};
    std::set<std::string> names;
    // The set keeps equal texts once, so 20 codes must leave 20 entries; one shared value would
    // leave 19.
    for (HRESULT c : codes) names.insert(DXGetErrorString8A(c));
    EXPECT_EQ(names.size(), std::size(codes));
}
