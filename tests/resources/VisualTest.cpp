// Visual placement and render settings, and resource-backed visuals: shared
// resources, kind changes, screen anchoring, distance fade, animation
// advance and picks.
#include <gtest/gtest.h>

#include <cmath>

#include "core/CThing.h"
#include "core/CThingList.h"
#include "platform/D3DXMathFunctions.h"
#include "resources/CResourceMD2.h"
#include "resources/CResourceSprite.h"
#include "resources/CResourceTex.h"
#include "resources/CVisualMulti.h"
#include "resources/CameraView.h"
#include "resources/ResourceType.h"
#include "tests/resources/PickQuery.h"
#include "tests/resources/ResourceTestScope.h"
#include "tests/resources/TextureFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/Md2Writer.h"

namespace {

// Checks how visuals place themselves, hold on to other things, draw and answer ray picks. The
// tests set public fields, call an update, render or pick method and read the result back;
// matrices are judged by the points they move, within 1e-4. Tests that load or draw need a
// ResourceTestScope, whose device records states and draws, and its log is cleared just before the
// call being measured. The camera view and the back buffer size are global, so a test that changes
// them must put them back before its locals die.
D3DXVECTOR3 Apply(const D3DXMATRIX& m, D3DXVECTOR3 p) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

// Sets the global back buffer size for one scope. The initialiser list saves the old size before
// the body overwrites it, and the destructor writes it back, so scopes can follow one another
// without affecting later tests.
struct ScreenSize {
    int w, h;
    ScreenSize(int width, int height) : w(g_engine.backBufferWidth), h(g_engine.backBufferHeight) {
        g_engine.backBufferWidth = width;
        g_engine.backBufferHeight = height;
    }
    ~ScreenSize() {
        g_engine.backBufferWidth = w;
        g_engine.backBufferHeight = h;
    }
};

// Frames are grouped by their name without the number: walk1 to walk4 make animation 0 with four
// frames, and end1 starts another. The animation test relies on that count of four. The bytes are
// copied by range because binary data can contain zeros.
std::string Md2File(TempFolder& dir, const char* name) {
    const auto bytes = EncodeMd2(MakeMd2Quad({"walk1", "walk2", "walk3", "walk4", "end1"}));
    return dir.Write(name, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

TEST(VisualPlacement, WorldMatrixOrder) {
    CVisual v;
    EXPECT_TRUE(D3DXMatrixIsIdentity(&v.world));
    v.position = {1, 2, 3};
    v.drawOffset = {0, 1, 0};
    v.UpdateWorldMatrix();
    // The draw offset is added to the position: the origin lands on (1, 2 + 1, 3).
    ExpectNear(Apply(v.world, {0, 0, 0}), {1, 3, 3});
    CVisual s;
    s.scale = {2, 1, 1};
    s.drawnHeading = 3.14159265f / 2;
    s.UpdateWorldMatrix();
    // Scale applies before heading: (1, 0, 0) becomes (2, 0, 0), and the quarter turn about y
    // takes that to (0, 0, -2). In the other order the result would be (0, 0, -1), because only x
    // is scaled.
    ExpectNear(Apply(s.world, {1, 0, 0}), {0, 0, -2});
    CVisual alt;
    alt.altTilt = 0.1f;
    alt.UpdateWorldMatrix();
    const D3DXMATRIX before = alt.world;
    // While altTilt is in use, roll must not reach the matrix, so all 16 elements stay equal.
    alt.roll = 1.0f;
    alt.UpdateWorldMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(alt.world.m[i / 4][i % 4], before.m[i / 4][i % 4]);
}

TEST(VisualPlacement, FollowKeepsSignAndForgetsDeletedTargets) {
    auto* target = new CVisual;
    CVisual follower;
    follower.direction = -7.0f;
    follower.SetFollow(target);
    // SetFollow takes off a full turn but keeps the sign: -7 + 6.2832 = -0.7168, not the
    // equivalent 5.5664.
    EXPECT_NEAR(follower.direction, -0.7168f, 1e-3);
    target->position = {4, 5, 6};
    follower.Think();
    EXPECT_EQ(follower.position, D3DXVECTOR3(4, 5, 6));
    CVisual looker;
    // Plain assignment is enough to register the looker with its target; no setter is called as
    // there is for follow.
    looker.secondTarget = target;
    delete target;  // every visual forgets it
    EXPECT_EQ(follower.follow, nullptr);
    EXPECT_EQ(looker.secondTarget, nullptr);
    // With no target left, Think keeps the last position it copied.
    follower.Think();
    EXPECT_EQ(follower.position, D3DXVECTOR3(4, 5, 6));
}

TEST(VisualPlacement, DeletedPlainThingsAreForgottenByTheirLookers) {
    CThingList list;
    CVisual looker;
    auto* plain = new CThing;
    list.AddThing(plain);
    looker.secondTarget = plain;
    plain->SetKill();
    list.RemoveKilled();  // the list deletes it
    EXPECT_EQ(looker.secondTarget, nullptr);
    auto* loose = new CThing;
    looker.secondTarget = loose;
    delete loose;  // deleted outside any list
    EXPECT_EQ(looker.secondTarget, nullptr);
    auto* target = new CVisual;
    // The list owns what is added to it, so the target must be on the heap and DeleteAll frees it.
    list.AddThing(target);
    looker.SetFollow(target);
    list.DeleteAll();
    EXPECT_EQ(looker.follow, nullptr);
}

// The reverse index of targets: retargeting, a visual that follows and looks
// at one thing, and followers deleted before their target (a stale entry
// would reach a freed visual).
TEST(VisualPlacement, TargetIndexFollowsRetargetingAndDeletedFollowers) {
    auto* first = new CVisual;
    auto* second = new CVisual;
    CVisual both;
    both.SetFollow(first);
    both.secondTarget = first;
    both.secondTarget = second;  // retargeted: deleting first keeps it
    delete first;
    EXPECT_EQ(both.follow, nullptr);
    EXPECT_EQ(both.secondTarget, second);
    both.SetFollow(second);
    // Each round enters a follower under second through both links, then deletes it, which must
    // remove both entries. When second is deleted later, only both and lastFollower may still be
    // reached.
    for (int i = 0; i < 50; ++i) {
        auto* follower = new CVisual;
        follower->SetFollow(second);
        follower->secondTarget = second;
        delete follower;
    }
    auto* lastFollower = new CVisual;
    lastFollower->SetFollow(second);
    delete second;
    EXPECT_EQ(both.follow, nullptr);
    EXPECT_EQ(both.secondTarget, nullptr);
    EXPECT_EQ(lastFollower->follow, nullptr);
    // Deleting a target clears the links to it but leaves its followers alive, so this one is
    // still the test's to free.
    delete lastFollower;
}

TEST(VisualPlacement, SortByDistanceIgnoresHeight) {
    CameraView cam;
    cam.position = {0, 50, 0};
    PublishCameraView(&cam);
    CVisual v;
    // The horizontal distance is sqrt(60² + 80²) = 100, which gives level 19000. Counting the
    // camera's height of 50 would make it about 111.8 and change the level.
    v.position = {60, 0, 80};
    v.SortByDistance();
    PublishCameraView(nullptr);
    EXPECT_EQ(v.GetSortLevel(), 19000);
}

TEST(VisualPlacement, FillModeAndUnlitAreRestored) {
    ResourceTestScope s;
    CVisual wire;
    wire.fillMode = 2;
    wire.unlit = true;
    // PreRender changes the device state and Render puts it back, so the two must be called as a
    // pair; the checks between them see wireframe and no lighting.
    wire.PreRender();
    DWORD v = 0;
    s.device->GetRenderState(D3DRS_FILLMODE, &v);
    EXPECT_EQ(v, 2u);
    s.device->GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(v, 0u);
    wire.CVisual::Render();
    s.device->GetRenderState(D3DRS_FILLMODE, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DFILL_SOLID));
    s.device->GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(v, 1u);
    s.device->ClearLog();
    // A visual with default settings must leave the fill mode alone entirely, not even setting it
    // to solid again.
    CVisual solid;
    solid.PreRender();
    solid.CVisual::Render();
    EXPECT_TRUE(s.device->RenderStateSets(D3DRS_FILLMODE).empty());
}

TEST(VisualMulti, SharedResourceAndSortLevel) {
    ResourceTestScope s;
    TempFolder dir;
    const std::string path = Md2File(dir, "m.md2");
    CVisualMulti a, b;
    a.SetVisual(path.c_str(), kResourceMD2);
    b.SetVisual(path.c_str(), kResourceMD2);
    EXPECT_EQ(a.GetResourceId(), b.GetResourceId());
    // A model's sort level is its resource id, so visuals that share a model sort together.
    EXPECT_EQ(a.GetSortLevel(), a.GetResourceId());
    EXPECT_EQ(s.manager->Get(a.GetResourceId())->GetRefCount(), 2);
    EXPECT_GT(a.size, 0.0f);
    // Changing kind drops the animation and the earlier reference.
    a.SetVisual("x\\box.3ds", kResource3DS);
    EXPECT_EQ(a.GetAnim(), nullptr);
    EXPECT_EQ(s.manager->Get(b.GetResourceId())->GetRefCount(), 1);
    LogCapture log;
    a.SetAnimByIndex(2, -1);
    EXPECT_TRUE(log.Contains("Can't set animation to index 2 because no animation exists yet"));
}

// The size is the model's radius times the scale at the moments the model is
// taken or loads; scaling the visual alone does not move it.
TEST(VisualMulti, ScaleChangesLeaveTheSizeUntilTheModelLoads) {
    ResourceTestScope s;
    TempFolder dir;
    CVisualMulti v;
    v.SetVisual(Md2File(dir, "m.md2").c_str(), kResourceMD2);
    const float radius = v.size;
    ASSERT_GT(radius, 0.0f);
    v.SetScale(3, 4, 5);
    EXPECT_FLOAT_EQ(v.size, radius);
    v.SetUniformScale(2);
    EXPECT_FLOAT_EQ(v.size, radius);
    EXPECT_FLOAT_EQ(v.scale.y, 2.0f);
    // The radius is taken again here and multiplied by the scale now in force, 2, not by the
    // earlier 3, 4, 5.
    v.InitDeviceObjects();
    EXPECT_FLOAT_EQ(v.size, 2 * radius);
    CVisualMulti sprite;
    sprite.SetSprite("sign", "texture\\sign.dds");
    // A sprite keeps the size it was given: 7 stays 7 and does not become 21.
    sprite.size = 7;
    sprite.SetUniformScale(3);
    sprite.InitDeviceObjects();
    EXPECT_FLOAT_EQ(sprite.size, 7.0f);
}

TEST(VisualMulti, AnimationAdvanceWrapsAndNamesStayUnchanged) {
    ResourceTestScope s;
    TempFolder dir;
    CVisualMulti v;
    v.SetVisual(Md2File(dir, "m.md2").c_str(), kResourceMD2);
    CAnimInstance* anim = v.GetAnim();
    ASSERT_NE(anim, nullptr);
    char name[] = "walk";
    v.SetAnimByName(name, -1);
    EXPECT_STREQ(name, "walk");
    EXPECT_EQ(anim->AnimIndex(), 0);
    // The walk plays at 17 frames a second: 0.01 s moves it to 0.17, and the next 0.2 s adds 3.4.
    anim->Advance(0.01f);
    EXPECT_NEAR(anim->Position(), 0.17f, 1e-5);
    anim->Advance(0.2f);  // 3.57 frames: past the count of 4? no
    EXPECT_NEAR(anim->Position(), 3.57f, 1e-4);
    // 3.57 + 0.85 = 4.42 passes the four frames. The position restarts at exactly 0; the extra
    // 0.42 is dropped.
    anim->Advance(0.05f);
    EXPECT_EQ(anim->Position(), 0.0f);
    // Playing backwards from 0 must also land in the range from 0 up to, but not including, 4.
    v.SetAnimSpeedMod(-1.0f);
    anim->Advance(0.1f);
    EXPECT_GE(anim->Position(), 0.0f);
    EXPECT_LT(anim->Position(), 4.0f);
    // A start of -50 lies outside the animation, and even an advance of no time must leave a
    // position that is not negative.
    v.SetAnimByIndex(0, -50);
    anim->Advance(0);
    EXPECT_GE(anim->Position(), 0.0f);
    LogCapture log;
    // An unknown name leaves the current animation running.
    v.SetAnimByName("fly", -1);
    EXPECT_EQ(anim->AnimIndex(), 0);
    s.device->ClearLog();
    v.Render();
    EXPECT_EQ(s.device->Draws().size(), 1u);
}

TEST(VisualMulti, ShadowPassDrawsAgainWithTheShadowMatrix) {
    ResourceTestScope s;
    TempFolder dir;
    CVisualMulti v;
    v.SetVisual(Md2File(dir, "m.md2").c_str(), kResourceMD2);
    v.shadow = 1;
    // A y scale of 0 flattens the model, which makes the second draw recognisable by its _22
    // element.
    D3DXMatrixScaling(&v.shadowMatrix, 1, 0, 1);
    s.device->ClearLog();
    v.Render();
    ASSERT_EQ(s.device->Draws().size(), 2u);
    EXPECT_FLOAT_EQ(s.device->Draws()[1].state.transforms[D3DTS_WORLD]._22, 0.0f);
}

TEST(VisualMulti, ScreenAnchorMovesWithTheScreen) {
    // Positions are laid out for 800 by 600. At 1024 by 768, x moves by half the extra width, 10 +
    // 112 = 122, and y by all the extra height, 500 + 168 = 668. At 800 by 768 nothing moves,
    // since the width is unchanged. At 799 the half of -1 is cut to 0, so x stays 10.
    struct Case {
        int w, h;
        float x, y;
    } cases[] = {{1024, 768, 122, 668}, {800, 768, 10, 500}, {640, 480, -70, 380}, {799, 600, 10, 500}};
    for (const auto& c : cases) {
        ScreenSize screen(c.w, c.h);
        CVisualMulti v;
        v.SetScreenAnchor(1, 800, 600);
        v.SetScreenPosition(10, 500);
        EXPECT_FLOAT_EQ(v.position.x, c.x) << c.w;
        EXPECT_FLOAT_EQ(v.position.y, c.y) << c.w;
        EXPECT_FLOAT_EQ(v.world._41, c.x);
    }
    CVisualMulti reset;
    {
        ScreenSize screen(1024, 768);
        reset.SetScreenAnchor(1, 800, 600);
        reset.SetScreenPosition(10, 500);
    }
    ScreenSize small(640, 480);
    // The position is worked out again from the original (10, 500): 10 - 80 = -70. Starting from
    // the already moved 122 would give 42.
    reset.RestoreDeviceObjects();
    EXPECT_FLOAT_EQ(reset.position.x, -70);
    EXPECT_FLOAT_EQ(reset.position.y, 380);
}

TEST(VisualMulti, SmartFadeTints) {
    CameraView cam;
    cam.distanceFade = true;
    PublishCameraView(&cam);
    // The alpha byte rises from 0 at distance 1 to full at 21 and stays there. At 11 it is
    // halfway: 10 / 20 * 255 = 127.5, cut to 0x7F. A tint of -1 is 0xFFFFFFFF, fully opaque white.
    struct Case {
        float x;
        int tint;
    } cases[] = {{1, 0x00FFFFFF}, {11, 0x7FFFFFFF}, {21, -1}, {40, -1}};
    for (const auto& c : cases) {
        CVisualMulti v;
        v.size = 2.0f;
        v.SetSmartFade(1.0f, 0);
        v.position = {c.x, 0, 0};
        v.UpdateDistanceSort();
        EXPECT_EQ(v.tint, c.tint) << c.x;
        EXPECT_EQ(v.GetSortLevel(), 20000 - static_cast<int>(c.x));
    }
    // The published view is read through its pointer, so this change takes effect without
    // publishing again. The visual at distance 0 then gets full tint, and its earlier 5 is
    // overwritten.
    cam.distanceFade = false;
    CVisualMulti off;
    off.tint = 5;
    off.SetSmartFade(1.0f, 0);
    off.UpdateDistanceSort();
    EXPECT_EQ(off.tint, -1);
    PublishCameraView(nullptr);
}

TEST(VisualMulti, PicksKeepTheNearestAndSpheresMiss) {
    ResourceTestScope s;
    TempFolder folder;
    const std::string path = Md2File(folder, "m.md2");
    CVisualMulti near, far, aside, sprite;
    for (CVisualMulti* v : {&near, &far, &aside}) v->SetVisual(path.c_str(), kResourceMD2);
    near.position = {0, 0, 10};
    far.position = {0, 0, 20};
    aside.position = {50, 0, 10};
    // The ray runs along z at a height of one radius, so it just touches the spheres of near and
    // far, while aside stands 50 units off.
    const D3DXVECTOR3 start(0, near.size, 0), end(0, near.size, 100), dir(0, 0, 1);
    D3DXVECTOR3 hit;
    RayPickQuery q = PickQuery(start, end, dir, &hit);
    // Far goes first so that near has to replace it, and again last to show that a farther hit
    // does not win back the query.
    far.HandleRayPick(q);
    near.HandleRayPick(q);
    aside.HandleRayPick(q);
    far.HandleRayPick(q);
    EXPECT_EQ(q.nearestThing, &near);
    // For a model the distance runs from the start to the sphere's centre, not to the point
    // touched.
    EXPECT_FLOAT_EQ(q.nearestDistance, std::sqrt(100.0f + near.size * near.size));
    // A large model whose sphere the segment crosses, its centre past the end.
    CVisualMulti big;
    big.SetVisual(path.c_str(), kResourceMD2);
    big.size = 30;
    // The ray's line passes exactly 30 above this centre and touches the sphere at z 110. The
    // distance to the centre is sqrt(110² + 30²), about 114, which is more than the segment's
    // length of 100.
    big.position = {0, near.size - 30, 110};
    RayPickQuery q3 = PickQuery(start, end, dir, &hit);
    big.HandleRayPick(q3);
    EXPECT_EQ(q3.nearestThing, &big);
    EXPECT_GT(q3.nearestDistance, 100.0f);
    // A sprite with a render-target texture is opaque everywhere it covers.
    sprite.SetSpriteEx("pickable", 400, 400, 0);
    s.manager->EnsureLoaded(sprite.GetResourceId());
    sprite.position = {0, 0, 5};
    sprite.UpdateWorldMatrix();
    const D3DXVECTOR3 s2(0, 0.5f, 0), e2(0, 0.5f, 100);
    RayPickQuery q2 = PickQuery(s2, e2, dir, &hit);
    sprite.HandleRayPick(q2);
    EXPECT_EQ(q2.nearestThing, &sprite);
    // A sprite is measured to the point hit on its plane: 5, where the distance to its position
    // would be about 5.025.
    EXPECT_NEAR(q2.nearestDistance, 5.0f, 1e-4);
}

TEST(VisualMulti, SameSpriteWithAnotherTextureReloadsAndOtherKindsDrawNothing) {
    ResourceTestScope s;
    TempFolder dir;
    const std::string a = WriteA4R4G4B4Dds(dir, "a.dds", 2), b = WriteA4R4G4B4Dds(dir, "b.dds", 4);
    CVisualMulti v;
    v.SetSprite("sign", a.c_str());
    v.InitDeviceObjects();
    ASSERT_NE(v.GetSpriteTexture(), nullptr);
    EXPECT_EQ(v.GetSpriteTexture()->SourceWidth(), 2);
    // Sprite names ignore case, so this finds the same sprite. The different texture makes it load
    // again at once, without another InitDeviceObjects, and lets go of the first texture.
    v.SetSprite("SIGN", b.c_str());
    ASSERT_NE(v.GetSpriteTexture(), nullptr);
    EXPECT_EQ(v.GetSpriteTexture()->SourceWidth(), 4);
    EXPECT_FALSE(s.manager->Exists(s.manager->FindByName(kResourceTexture, a.c_str())));
    // A transparent texel of the sprite is not hit.
    auto* sprite = dynamic_cast<CResourceSprite*>(v.GetResource());
    ASSERT_NE(sprite, nullptr);
    // Four texels at 400 to the unit make the sprite 0.01 wide, centred on x 0. Column 0 lies at
    // the positive x edge, and x 0 falls at column 2.
    const float w = 4.0f / 400.0f;
    EXPECT_FALSE(sprite->AlphaTestAt(w / 2 - 0.0001f, 0.001f));  // texel column 0
    EXPECT_TRUE(sprite->AlphaTestAt(0, 0.001f));
    for (int type : {static_cast<int>(kResource3DS), 6}) {
        CVisualMulti other;
        other.SetVisual("thing", type);
        s.device->ClearLog();
        other.Render();
        EXPECT_TRUE(s.device->Draws().empty()) << type;
    }
}
