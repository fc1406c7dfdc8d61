// MD2 and BVM resources on the recording device: key frames, interpolated
// vertices, each model's own triangle count, tint states and refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "resources/CResourceBVM.h"
#include "resources/CResourceMD2.h"
#include "resources/ResourceType.h"
#include "tests/resources/ResourceTestScope.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/BvmWriter.h"
#include "tools/Md2Writer.h"

namespace {

// The iterator range copies zero bytes too, which a C string constructor would stop at.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Frames run1..run6, jump1..jump4, death1 (death closes the file).
std::vector<std::string> RunJumpNames() {
    std::vector<std::string> names;
    for (int i = 1; i <= 6; ++i) names.push_back("run" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) names.push_back("jump" + std::to_string(i));
    names.push_back("death1");
    return names;
}

// Registers the file, then loads it at once, so the file must already be written. The cast is
// unchecked: T must be the class that belongs to the type constant. The manager hands out the
// pointer and the tests never release it.
template <class T>
T* LoadModel(ResourceTestScope& s, int type, const std::string& path) {
    const int id = s.manager->LoadResource(type, path.c_str());
    auto* r = static_cast<T*>(s.manager->Get(id));
    EXPECT_TRUE(r->LoadData());
    return r;
}

// Views the recorded vertex bytes as floats, copying them so that alignment does not matter.
// Indices follow the stride: an MD2 vertex of 20 bytes takes 5 floats, a BVM vertex of 32 bytes
// takes 8.
std::vector<float> DrawnFloats(const RecordedDraw& d) {
    std::vector<float> f(d.vertices.size() / 4);
    std::memcpy(f.data(), d.vertices.data(), f.size() * 4);
    return f;
}

// The frame is an offset from the animation's start, while current and next are frame numbers in
// the whole model. Mode 0 steps forwards and mode 1 backwards.
struct KeyFrameCase {
    int frame, mode, current, next;
};

// A triangle model with the given frames and one animation "WALK".
CResourceBVM* LoadWalker(ResourceTestScope& s, TempFolder& dir, int frames, int start, int end, int count) {
    BvmWriterModel m = MakeBvmTriangle(frames);
    // Start and end are both part of the animation. The count is stored separately and need not
    // match them, which the tests below use.
    m.anims = {{"WALK", start, end, count}};
    return LoadModel<CResourceBVM>(s, kResourceBVM, dir.Write("m.bvm", Bytes(EncodeBvm(m))));
}

// An ASSERT inside a helper leaves only the helper, so the calling test carries on after a failure
// here. The outputs start at -1, which no case expects, so an unset output is noticed.
void ExpectKeyFrames(const CResourceBVM& r, std::initializer_list<KeyFrameCase> cases) {
    for (const auto& c : cases) {
        int k = -1, n = -1;
        ASSERT_TRUE(r.KeyFrames(0, c.frame, c.mode, k, n));
        EXPECT_EQ(k, c.current) << c.frame << "/" << c.mode;
        EXPECT_EQ(n, c.next) << c.frame << "/" << c.mode;
    }
}

}  // namespace

TEST(Md2Resource, NextFrameTableWrapsInsideTheAnimation) {
    ResourceTestScope s;
    TempFolder dir;
    auto* r = LoadModel<CResourceMD2>(s, kResourceMD2, dir.Write("m.md2", Bytes(EncodeMd2(MakeMd2Quad(RunJumpNames())))));
    EXPECT_EQ(r->FindAnim("RUN"), 0);
    EXPECT_EQ(r->FindAnim("jump"), 1);
    EXPECT_EQ(r->GetFrameCount(0), 6);
    EXPECT_EQ(r->GetFrameCount(1), 4);
    // The jump animation holds model frames 6 to 9. Its offset 3 is frame 9, whose successor wraps
    // to 6, and stepping backwards from 6 wraps to 9. Offsets outside the animation are held to
    // its ends: -40 in the run gives frame 0, and 900 in the jump gives frame 9.
    struct Case {
        int anim, frame, mode, current, next;
    } cases[] = {{0, 5, 0, 5, 0}, {0, 2, 0, 2, 3}, {1, 0, 0, 6, 7}, {1, 3, 0, 9, 6},
                 {0, -40, 0, 0, 1}, {1, 900, 0, 9, 6}, {1, 0, 1, 6, 9}};
    for (const auto& c : cases) {
        int k = -1, n = -1;
        ASSERT_TRUE(r->KeyFrames(c.anim, c.frame, c.mode, k, n));
        EXPECT_EQ(k, c.current) << c.anim << "/" << c.frame;
        EXPECT_EQ(n, c.next) << c.anim << "/" << c.frame;
    }
    // The names form three groups but only two animations are listed: the closing death1 frame
    // gets no entry, so index 2 is already out of range.
    LogCapture log;
    EXPECT_EQ(r->GetFrameCount(2), 0);
    EXPECT_TRUE(log.HasError("Anim 2 out of range."));
}

TEST(Md2Resource, DrawsInterpolatedFrameWithItsOwnTriangleCount) {
    ResourceTestScope s;
    TempFolder dir;
    Md2WriterModel big = MakeMd2Quad({"a1", "a2", "a3", "z1"});
    big.triangles.push_back(big.triangles[0]);  // 3 triangles
    // Both models are loaded before either one draws. A triangle count shared between models would
    // then give the first draw the second model's 3 instead of its own 2.
    auto* small = LoadModel<CResourceMD2>(s, kResourceMD2, dir.Write("s.md2", Bytes(EncodeMd2(MakeMd2Quad({"a1", "a2", "a3", "z1"})))));
    auto* three = LoadModel<CResourceMD2>(s, kResourceMD2, dir.Write("b.md2", Bytes(EncodeMd2(big))));
    // Drops what loading recorded, so draws 0 and 1 are exactly the two calls below.
    s.device->ClearLog();
    EXPECT_EQ(small->RenderFrame(0, 0, 0.25f, -1, 0), 0);
    EXPECT_EQ(three->RenderFrame(0, 1, 0.5f, 0x28000000, 0), 0);
    ASSERT_EQ(s.device->Draws().size(), 2u);
    const RecordedDraw& d0 = s.device->Draws()[0];
    EXPECT_EQ(d0.primitives, 2u);
    EXPECT_EQ(d0.stride, 20u);
    EXPECT_EQ(d0.fvf, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_TEX1));
    EXPECT_EQ(s.device->Draws()[1].primitives, 3u);
    // Frame i translates x by i: vertex 1 (file x 10) between frames 0 and 1.
    const std::vector<float> f = DrawnFloats(d0);
    // With 5 floats to a vertex, 5 + 0 is the x of vertex 1 and 5 + 3 its first texture
    // coordinate. A quarter of the way from 10 to 11 is 10.25.
    EXPECT_FLOAT_EQ(f[5 + 0], 10.25f);
    EXPECT_FLOAT_EQ(f[5 + 3], 1.0f);
    // The tint never reaches an MD2 draw.
    EXPECT_EQ(s.device->Draws()[1].RenderState(D3DRS_ALPHABLENDENABLE), 0u);
    const std::vector<float> g = DrawnFloats(s.device->Draws()[1]);
    // Halfway between frames 1 and 2 the shift is 1.5, so 10 becomes 11.5.
    EXPECT_FLOAT_EQ(g[5], 11.5f);
}

TEST(Md2Resource, FailuresDrawNothing) {
    ResourceTestScope s;
    LogCapture log;
    // A missing file still gets an id and a resource object. The failure appears only when the
    // data is loaded.
    const int id = s.manager->LoadResource(kResourceMD2, "missing.md2");
    auto* r = static_cast<CResourceMD2*>(s.manager->Get(id));
    EXPECT_FALSE(r->LoadData());
    EXPECT_EQ(r->RenderFrame(0, 0, 0, -1, 0), -1);
    TempFolder dir;
    auto* ok = LoadModel<CResourceMD2>(s, kResourceMD2, dir.Write("m.md2", Bytes(EncodeMd2(MakeMd2Quad({"a1", "a2"})))));
    // A loaded model returns 0 even for an unsupported mode or an unknown animation, and -1 is
    // what the unloaded one gave. The return value therefore does not tell whether anything was
    // drawn, and the empty draw list at the end is the real check.
    EXPECT_EQ(ok->RenderFrame(0, 0, 0, -1, 2), 0);
    EXPECT_TRUE(log.HasError("Unsupported interpolation mode"));
    EXPECT_EQ(ok->RenderFrame(5, 0, 0, -1, 0), 0);
    EXPECT_TRUE(s.device->Draws().empty());
}

// The buffer belongs to the class, not to one model, and follows the manager's device calls:
// present after init, gone after invalidate, made again by restore.
TEST(Md2Resource, SharedBufferIsReleasedByInvalidateAndRemade) {
    ResourceTestScope s;
    TempFolder dir;
    auto* r = LoadModel<CResourceMD2>(s, kResourceMD2, dir.Write("m.md2", Bytes(EncodeMd2(MakeMd2Quad({"a1", "a2"})))));
    s.manager->InitDeviceObjects();
    ASSERT_NE(CResourceMD2::SharedBuffer(), nullptr);
    D3DVERTEXBUFFER_DESC desc;
    CResourceMD2::SharedBuffer()->GetDesc(&desc);
    // At 20 bytes a vertex this is room for 5000 vertices.
    EXPECT_EQ(desc.Size, 100000u);
    EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
    s.manager->InvalidateDeviceObjects();
    EXPECT_EQ(CResourceMD2::SharedBuffer(), nullptr);
    s.manager->RestoreDeviceObjects();
    EXPECT_NE(CResourceMD2::SharedBuffer(), nullptr);
    (void)r;
}

TEST(BvmResource, KeyFramesAndCounts) {
    ResourceTestScope s;
    TempFolder dir;
    CResourceBVM* r = LoadWalker(s, dir, 6, 2, 5, 7);
    EXPECT_EQ(r->GetFrameCount(0), 7);  // the record's own count
    // Offsets are added to start 2 and the sum is held to the model's frames 0 to 5: offset 6
    // gives 8, cut to 5, and -9 gives -7, raised to 0. Forwards, a step past the end goes to the
    // start, so 5 leads to 2. Backwards, a step below the start goes to the end, so 2 leads to 5,
    // and so does 0.
    ExpectKeyFrames(*r, {{3, 0, 5, 2}, {0, 0, 2, 3}, {0, 1, 2, 5}, {2, 1, 4, 3}, {6, 0, 5, 2}, {-9, 0, 0, 1},
                         {-9, 1, 0, 5}});
    LogCapture log;
    EXPECT_EQ(r->GetFrameCount(1), 0);
    EXPECT_TRUE(log.HasError("Anim 1 is out of range in BVM file."));
    EXPECT_EQ(r->FindAnim("WALK"), 0);
}

// A frame count reaching past the animation's end draws the model's later
// frames; only the model's own last frame bounds the key frame.
TEST(BvmResource, FramesPastTheEndOfTheAnimationAreTheModelsLaterFrames) {
    ResourceTestScope s;
    TempFolder dir;
    // Count 8 from start 2 reaches model frames 2 to 9, four of them past the animation's end at
    // 5. Offset 4 is frame 6, whose next is the start again, and offset 8 would be frame 10, so it
    // is held to 9.
    CResourceBVM* r = LoadWalker(s, dir, 10, 2, 5, 8);
    EXPECT_EQ(r->GetFrameCount(0), 8);
    ExpectKeyFrames(*r, {{3, 0, 5, 2}, {4, 0, 6, 2}, {7, 0, 9, 2}, {8, 0, 9, 2}, {4, 1, 6, 5}, {40, 1, 9, 8}});
    // Frame i translates x by i: corner 0 of key frame 6, halfway to frame 2.
    s.device->ClearLog();
    r->RenderFrame(0, 4, 0.5f, -1, 0);
    ASSERT_EQ(s.device->Draws().size(), 1u);
    // Corner 0 lies at x 6 in frame 6 and at x 2 in frame 2, so the midpoint is 4.
    EXPECT_FLOAT_EQ(DrawnFloats(s.device->Draws()[0])[0], 4.0f);
}

TEST(BvmResource, TintedDrawSetsAndRestoresStates) {
    ResourceTestScope s;
    TempFolder dir;
    BvmWriterModel m = MakeBvmTriangle(3);
    m.anims = {{"RUN", 0, 2, 3}};
    auto* r = LoadModel<CResourceBVM>(s, kResourceBVM, dir.Write("m.bvm", Bytes(EncodeBvm(m))));
    s.device->ClearLog();
    // The colour travels as a signed int, hence the cast. Its alpha of 0x80 makes it a real tint,
    // unlike the -1 used in the other BVM draws.
    r->RenderFrame(0, 1, 0.5f, static_cast<int>(0x80FFFFFFu), 0);
    ASSERT_EQ(s.device->Draws().size(), 1u);
    const RecordedDraw& d = s.device->Draws()[0];
    EXPECT_EQ(d.primitives, 1u);
    EXPECT_EQ(d.stride, 32u);
    // The recorded draw keeps the states as they stood when it was issued. They can be checked
    // here although RenderFrame has already put the device's own states back.
    EXPECT_EQ(d.RenderState(D3DRS_TEXTUREFACTOR), 0x80FFFFFFu);
    EXPECT_EQ(d.RenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(d.RenderState(D3DRS_ALPHATESTENABLE), 1u);
    EXPECT_EQ(d.RenderState(D3DRS_ALPHAREF), 8u);
    EXPECT_EQ(d.RenderState(D3DRS_ALPHAFUNC), static_cast<DWORD>(D3DCMP_GREATER));
    EXPECT_EQ(d.StageState(0, D3DTSS_COLORARG2), D3DTA_TFACTOR);
    EXPECT_EQ(d.StageState(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
    // Position of corner 0 halfway between frames 1 and 2; normal copied.
    const std::vector<float> f = DrawnFloats(d);
    // Floats 0 to 2 are the position and 3 to 5 the normal, so f[5] is the normal's z. The x is
    // halfway from 1 to 2.
    EXPECT_FLOAT_EQ(f[0], 1.5f);
    EXPECT_FLOAT_EQ(f[5], 1.0f);
    // Afterwards everything is back.
    DWORD v = 0;
    // Device states stay set until changed, so a leftover blend mode or texture factor would alter
    // whatever is drawn next.
    s.device->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, 0u);
    s.device->GetRenderState(D3DRS_ALPHATESTENABLE, &v);
    EXPECT_EQ(v, 0u);
    s.device->GetRenderState(D3DRS_TEXTUREFACTOR, &v);
    EXPECT_EQ(v, 0xFFFFFFFFu);
    s.device->GetTextureStageState(0, D3DTSS_COLORARG2, &v);
    EXPECT_EQ(v, D3DTA_DIFFUSE);
    s.device->GetTextureStageState(1, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_DISABLE));
}

TEST(BvmResource, ModelWithoutAnimationsLoadsAndDrawsNothing) {
    ResourceTestScope s;
    TempFolder dir;
    LogCapture log;
    // Lacking animations is only reported: the model loads, and drawing it returns 0 without a
    // draw call. Lacking frames, tried further down, makes the load itself fail.
    auto* r = LoadModel<CResourceBVM>(s, kResourceBVM, dir.Write("m.bvm", Bytes(EncodeBvm(MakeBvmTriangle(2)))));
    EXPECT_TRUE(log.HasMessage("Error!  BVM model has no animations"));
    EXPECT_EQ(r->RenderFrame(0, 0, 0, -1, 0), 0);
    EXPECT_TRUE(s.device->Draws().empty());
    BvmWriterModel none = MakeBvmTriangle(0);
    // Without frames there are no points for corners to refer to, so the corner data is emptied as
    // well. The log text checked below ties the refusal to the missing frames.
    none.indices.clear();
    none.normals.clear();
    none.texCoords.clear();
    // LoadModel cannot be used here because it expects LoadData to succeed.
    const int id = s.manager->LoadResource(kResourceBVM, dir.Write("n.bvm", Bytes(EncodeBvm(none))).c_str());
    auto* empty = static_cast<CResourceBVM*>(s.manager->Get(id));
    EXPECT_FALSE(empty->LoadData());
    EXPECT_TRUE(log.Contains("has no frames.  It's not going to be that useful I would guess."));
}
