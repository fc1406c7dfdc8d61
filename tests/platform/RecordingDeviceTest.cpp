// The recording device and the device behaviour it shares with the real one:
// initial states, redundant sets, state blocks, Reset and the pools, locks
// and planned failures.
#include <gtest/gtest.h>

#include "platform/RecordingDevice.h"

namespace {

TEST(RecordingDevice, StartsWithThePlatformDefaults) {
    RecordingDevice d;
    DWORD v = 0;
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD expected;
    } cases[] = {{D3DRS_ZENABLE, D3DZB_TRUE},       {D3DRS_ZWRITEENABLE, 1},        {D3DRS_LIGHTING, 1},
                 {D3DRS_CULLMODE, D3DCULL_CCW},     {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ZERO},
                 {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},  {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_FILLMODE, D3DFILL_SOLID},
                 {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF}, {D3DRS_FOGENABLE, 0},           {D3DRS_COLORVERTEX, 1},
                 {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1}};
    for (const auto& c : cases) {
        ASSERT_EQ(S_OK, d.GetRenderState(c.state, &v));
        EXPECT_EQ(c.expected, v) << c.state;
    }
    // Stage 0 starts out modulating and stage 1 disabled, while each of the two stages has its own
    // texture coordinate default: stage 1 reads set 1.
    d.GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(DWORD(D3DTOP_MODULATE), v);
    d.GetTextureStageState(1, D3DTSS_COLOROP, &v);
    EXPECT_EQ(DWORD(D3DTOP_DISABLE), v);
    d.GetTextureStageState(1, D3DTSS_TEXCOORDINDEX, &v);
    EXPECT_EQ(1u, v);
    D3DVIEWPORT8 vp;
    d.GetViewport(&vp);
    EXPECT_EQ(800u, vp.Width);
    EXPECT_EQ(600u, vp.Height);
    // The count is one past the last state, which makes it the smallest index that must be
    // refused. The stage limit is tested in the same way.
    EXPECT_EQ(DWORD(D3DRS_COUNT), DWORD(D3DRS_BLENDOP) + 1);
    EXPECT_EQ(D3DERR_INVALIDCALL, d.SetRenderState(D3DRS_COUNT, 1));
    EXPECT_EQ(D3DERR_INVALIDCALL, d.SetTextureStageState(D3DMAXTEXTURESTAGES, D3DTSS_COLOROP, 1));
}

TEST(RecordingDevice, RecordsSetsAndDrawsWithTheirState) {
    RecordingDevice d;
    IDirect3DVertexBuffer8* vb = nullptr;
    // Room for exactly two triangles: six vertices of 44 bytes, 264 bytes in all.
    ASSERT_EQ(S_OK, d.CreateVertexBuffer(44 * 6, D3DUSAGE_WRITEONLY, 0x252, D3DPOOL_DEFAULT, &vb));
    d.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d.SetStreamSource(0, vb, 44);
    d.SetVertexShader(0x252);
    ASSERT_EQ(S_OK, d.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
    // Changed after the draw on purpose: the recorded draw must still report 1, so it keeps the
    // state from the time of the call. The list of sets holds both values in call order.
    d.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    ASSERT_EQ(1u, d.Draws().size());
    EXPECT_EQ(1u, d.Draws()[0].RenderState(D3DRS_ALPHABLENDENABLE));
    EXPECT_EQ(2u, d.Draws()[0].primitives);
    EXPECT_EQ(DWORD(0x252), d.Draws()[0].fvf);
    EXPECT_EQ(44u * 6, d.Draws()[0].vertices.size());
    EXPECT_EQ((std::vector<DWORD>{1, 0}), d.RenderStateSets(D3DRS_ALPHABLENDENABLE));
    // Out of the buffer, or more primitives than the caps allow: refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, d.DrawPrimitive(D3DPT_TRIANGLELIST, 1, 2));
    // Starting at vertex 1, two triangles need vertices 1 to 6, but the buffer ends at vertex 5. A
    // draw of no primitives is refused as well.
    EXPECT_EQ(D3DERR_INVALIDCALL, d.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0));
    vb->Release();
    // A released buffer unbinds itself: drawing then fails instead of reading freed memory.
    EXPECT_EQ(D3DERR_INVALIDCALL, d.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
}

TEST(RecordingDevice, DrawFromMemoryCopiesTheVerticesAndUnsetsTheStream) {
    RecordingDevice d;
    const float strip[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
    d.SetVertexShader(D3DFVF_XYZ | D3DFVF_TEX1);
    // A strip of two triangles uses 2 + 2 = 4 vertices, so 4 * 20 = 80 bytes are copied from the
    // caller's array.
    ASSERT_EQ(S_OK, d.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, 20));
    ASSERT_EQ(1u, d.Draws().size());
    EXPECT_EQ(80u, d.Draws()[0].vertices.size());
    // A non-null start value shows that the getter really writes null for an unbound stream
    // instead of leaving the argument alone.
    IDirect3DVertexBuffer8* vb = reinterpret_cast<IDirect3DVertexBuffer8*>(1);
    UINT stride = 7;
    d.GetStreamSource(0, &vb, &stride);
    EXPECT_EQ(nullptr, vb);
}

TEST(RecordingDevice, StateBlocksCaptureAndRestore) {
    RecordingDevice d;
    // Recorded block: only what was set between Begin and End.
    ASSERT_EQ(S_OK, d.BeginStateBlock());
    d.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    DWORD draw = 0;
    ASSERT_EQ(S_OK, d.EndStateBlock(&draw));
    // Starts at 1 so that the 0 expected below can only come from the device.
    DWORD v = 1;
    d.GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(0u, v) << "recording does not change the device";
    // Saved block captures the caller's values, draw block applies its own.
    ASSERT_EQ(S_OK, d.BeginStateBlock());
    // These calls choose which states the block covers. Their values are placeholders, replaced
    // when the block is captured.
    d.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    DWORD saved = 0;
    ASSERT_EQ(S_OK, d.EndStateBlock(&saved));
    // Outside a recording again, so these two calls change the device itself. Source blend is
    // covered by both blocks, fog by neither.
    d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
    d.SetRenderState(D3DRS_FOGENABLE, TRUE);
    // Capture must come before the draw block is applied, or it would save the drawing values. It
    // stores alpha blending 0 and source blend DESTCOLOR, which the later apply brings back.
    ASSERT_EQ(S_OK, d.CaptureStateBlock(saved));
    ASSERT_EQ(S_OK, d.ApplyStateBlock(draw));
    d.GetRenderState(D3DRS_SRCBLEND, &v);
    EXPECT_EQ(DWORD(D3DBLEND_SRCALPHA), v);
    ASSERT_EQ(S_OK, d.ApplyStateBlock(saved));
    d.GetRenderState(D3DRS_SRCBLEND, &v);
    EXPECT_EQ(DWORD(D3DBLEND_DESTCOLOR), v);
    d.GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(0u, v);
    d.GetRenderState(D3DRS_FOGENABLE, &v);
    EXPECT_EQ(1u, v) << "a state outside the block is left alone";
    EXPECT_EQ(S_OK, d.DeleteStateBlock(draw));
    EXPECT_EQ(D3DERR_INVALIDCALL, d.ApplyStateBlock(draw));
    // A captured block of everything.
    DWORD all = 0;
    // Creating a block of this kind captures at once, without a separate capture call, so it holds
    // lighting as 1 before the next line turns it off.
    ASSERT_EQ(S_OK, d.CreateStateBlock(D3DSBT_ALL, &all));
    d.SetRenderState(D3DRS_LIGHTING, FALSE);
    d.ApplyStateBlock(all);
    d.GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(1u, v);
}

TEST(RecordingDevice, ResetRefusesWhileDefaultPoolObjectsLive) {
    RecordingDevice d;
    IDirect3DVertexBuffer8 *def = nullptr, *managed = nullptr;
    IDirect3DTexture8* rt = nullptr;
    ASSERT_EQ(S_OK, d.CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_DEFAULT, &def));
    ASSERT_EQ(S_OK, d.CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_MANAGED, &managed));
    ASSERT_EQ(S_OK, d.CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt));
    // Moved off its default so that the successful Reset below has something to put back.
    d.SetRenderState(D3DRS_LIGHTING, FALSE);
    D3DPRESENT_PARAMETERS p;
    p.BackBufferWidth = 1024;
    p.BackBufferHeight = 768;
    p.EnableAutoDepthStencil = TRUE;
    // Either default-pool object alone is enough to refuse the Reset, so they are released one at
    // a time with a try in between. The managed buffer stays alive throughout and does not block
    // it.
    EXPECT_EQ(D3DERR_INVALIDCALL, d.Reset(&p));
    def->Release();
    EXPECT_EQ(D3DERR_INVALIDCALL, d.Reset(&p)) << "the render target still lives";
    rt->Release();
    ASSERT_EQ(S_OK, d.Reset(&p));
    DWORD v = 0;
    d.GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(1u, v) << "Reset returns the states to their start";
    D3DVIEWPORT8 vp;
    d.GetViewport(&vp);
    EXPECT_EQ(1024u, vp.Width);
    BYTE* data = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    EXPECT_EQ(S_OK, managed->Lock(0, 0, &data, 0)) << "managed objects survive";
    managed->Unlock();
    managed->Release();
    EXPECT_EQ(0, d.LiveObjects() - 2) << "only the frame's own surfaces are left";
}

TEST(RecordingDevice, PlannedFailuresAndLocks) {
    RecordingDevice d;
    // A planned failure is used up by one call: the creation after it goes through.
    d.FailNext(DeviceCall::CreateVertexBuffer, D3DERR_OUTOFVIDEOMEMORY);
    // The bogus pointer proves that a failed creation clears the output; the failed lock below is
    // checked in the same way.
    IDirect3DVertexBuffer8* vb = reinterpret_cast<IDirect3DVertexBuffer8*>(1);
    EXPECT_EQ(D3DERR_OUTOFVIDEOMEMORY, d.CreateVertexBuffer(64, 0, D3DFVF_XYZ, D3DPOOL_DEFAULT, &vb));
    EXPECT_EQ(nullptr, vb);
    ASSERT_EQ(S_OK, d.CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, D3DFVF_XYZ, D3DPOOL_DEFAULT, &vb));
    d.FailNext(DeviceCall::LockVertexBuffer, E_FAIL);
    BYTE* data = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(E_FAIL, vb->Lock(0, 0, &data, 0));
    EXPECT_EQ(nullptr, data);
    ASSERT_EQ(S_OK, vb->Lock(0, 64, &data, D3DLOCK_DISCARD));
    EXPECT_EQ(D3DERR_INVALIDCALL, vb->Lock(0, 0, &data, 0)) << "a second lock";
    vb->Unlock();
    // Bytes 60 to 67 are asked for, but the buffer ends after byte 63. The refused lock leaves
    // nothing locked, so the unlock that follows is an error too.
    EXPECT_EQ(D3DERR_INVALIDCALL, vb->Lock(60, 8, &data, 0)) << "past the end";
    EXPECT_EQ(D3DERR_INVALIDCALL, vb->Unlock());
    D3DVERTEXBUFFER_DESC desc;
    vb->GetDesc(&desc);
    EXPECT_EQ(64u, desc.Size);
    EXPECT_EQ(D3DPOOL_DEFAULT, desc.Pool);
    vb->Release();

    IDirect3DTexture8* tex = nullptr;
    // Zero levels asks for the full chain: 8x4, 4x2, 2x1 and 1x1, four levels. Each side halves
    // until it reaches 1 and stays there, so level 3 is 1x1 although 4 >> 3 is 0.
    ASSERT_EQ(S_OK, d.CreateTexture(8, 4, 0, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &tex));
    EXPECT_EQ(4u, tex->GetLevelCount());
    D3DSURFACE_DESC ld;
    tex->GetLevelDesc(3, &ld);
    EXPECT_EQ(1u, ld.Width);
    EXPECT_EQ(1u, ld.Height);
    // Without a given code the planned failure returns E_FAIL.
    d.FailNext(DeviceCall::LockTexture);
    D3DLOCKED_RECT r;
    EXPECT_EQ(E_FAIL, tex->LockRect(0, &r, nullptr, D3DLOCK_READONLY));
    ASSERT_EQ(S_OK, tex->LockRect(0, &r, nullptr, D3DLOCK_READONLY));
    // Eight texels of 16 bits make a row of 16 bytes.
    EXPECT_EQ(16, r.Pitch);
    tex->UnlockRect(0);
    // The right edge is 9 on a level 8 texels wide.
    const RECT outside{0, 0, 9, 4};
    EXPECT_EQ(D3DERR_INVALIDCALL, tex->LockRect(0, &r, &outside, 0));
    tex->Release();

    // The set level is what the test call returns, and Present fails with it too.
    d.SetCooperativeLevel(D3DERR_DEVICELOST);
    EXPECT_EQ(D3DERR_DEVICELOST, d.TestCooperativeLevel());
    EXPECT_EQ(D3DERR_DEVICELOST, d.Present(nullptr, nullptr, nullptr, nullptr));
}

TEST(RecordingDevice, DxtLevelsLockInBlocks) {
    RecordingDevice d;
    IDirect3DTexture8* tex = nullptr;
    // The full chain is 16x8, 8x4, 4x2, 2x1 and 1x1, five levels, although the last three are
    // smaller than a block in at least one direction.
    ASSERT_EQ(S_OK, d.CreateTexture(16, 8, 0, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &tex));
    EXPECT_EQ(5u, tex->GetLevelCount());
    D3DSURFACE_DESC desc;
    tex->GetLevelDesc(0, &desc);
    EXPECT_EQ(16u * 8, desc.Size);  // 4 x 2 blocks of 16 bytes
    tex->GetLevelDesc(4, &desc);
    EXPECT_EQ(16u, desc.Size);  // 1x1 still one block
    D3DLOCKED_RECT r;
    // The rectangle is 4x4 and inside the level, but its left edge 2 and right edge 6 are not
    // multiples of the block width 4.
    const RECT misaligned{2, 0, 6, 4};
    EXPECT_EQ(D3DERR_INVALIDCALL, tex->LockRect(0, &r, &misaligned, 0));
    ASSERT_EQ(S_OK, tex->LockRect(0, &r, nullptr, 0));
    // The pitch counts a row of blocks, not of texels: 16 / 4 = 4 blocks of 16 bytes.
    EXPECT_EQ(64, r.Pitch);
    tex->UnlockRect(0);
    tex->Release();
}

// The size is the sum of the parts named by the flags: position 12 bytes, or 16 with RHW, normal
// 12, diffuse 4 and each two-float texture set 8. So 0x252 gives 12 + 12 + 4 + 2 * 8 = 44, and
// 0x152, with one set, gives 36.
TEST(FvfSizes, MatchTheLayoutsDrawersUse) {
    EXPECT_EQ(20u, FvfVertexSize(D3DFVF_XYZ | D3DFVF_TEX1));
    EXPECT_EQ(24u, FvfVertexSize(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    EXPECT_EQ(28u, FvfVertexSize(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    EXPECT_EQ(32u, FvfVertexSize(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    EXPECT_EQ(36u, FvfVertexSize(0x152));
    EXPECT_EQ(44u, FvfVertexSize(0x252));
    EXPECT_EQ(16u, FvfVertexSize(0x42));
    // A format without a position has no valid size and gives 0, not the 4 bytes of its colour.
    EXPECT_EQ(0u, FvfVertexSize(D3DFVF_DIFFUSE));
}

}  // namespace
