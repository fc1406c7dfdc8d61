// Physics setters as the movement step reads them, and the look functions:
// colour packing, hiding, shadows, fades and model choice by extension.
#include <gtest/gtest.h>

#include <string>

#include "scriptlib/LookFunctions.h"
#include "tests/scriptlib/NativeHarness.h"
#include "world/CEntItem.h"

namespace {

std::string N(int v) { return std::to_string(v); }

TEST(PhysicsFunctions, SettersStoreWhatTheMovementReads) {
    NativeHarness h;
    auto* ent = new CEntItem();
    h.List().AddThing(ent);
    const std::string e = N(ent->GetId());
    // No setter below writes this value, so what EntForceGet answers can be told apart from the
    // force of 0, 5, 0.
    ent->totalVelocity = D3DXVECTOR3(0.5f, 0, 0);
    // Paths are escaped twice: four backslashes here are two in the script text and one in the
    // stored path. EntSetSpeed gets the integer 12 and stores it as 12.0.
    const int s = h.RunMain(
        "vector3 got;\nvector3 f;\nEntSetGroundFriction(" + e + ", -0.5);\nEntSetBounce(" + e + ", 0.25);\n"
        "EntSetPhysics(" + e + ", 7);\nSetOnHit(" + e + ", 5);\nSetOnTouch(" + e + ", 2);\n"
        "EntSetBounceSound(" + e + ", \"sound\\\\bonk.wav\", 3.0, 4);\nEntSetSpeed(" + e + ", 12);\n"
        "EntSetMaxSpeed(" + e + ", 60.0);\nEntSetTurnSpeed(" + e + ", 2.5);\nEntSetCollisionType(" + e + ", 0);\n"
        "EntSetWallBounce(" + e + ", 2);\nf = MakeVector3(0.0, 5.0, 0.0);\nEntForceSet(" + e + ", f);\n"
        "got = EntForceGet(" + e + ");\nEntForceMod(" + e + ", 100.0, 0.0, -50.0);\n"
        "EntSetSpecial(" + e + ", 0, 2.5);\nEntSetSpecial(" + e + ", 0, 0.0);\nEntSetSpecial(" + e + ", 1, 1.0);");
    EXPECT_FLOAT_EQ(ent->groundFriction, -0.5f);
    EXPECT_FLOAT_EQ(ent->bounce, 0.25f);
    EXPECT_EQ(ent->physicsMode, 7);
    EXPECT_STREQ(ent->GetBounceSound(), "sound\\bonk.wav");
    EXPECT_FLOAT_EQ(ent->targetSpeed, 12.0f);
    EXPECT_FLOAT_EQ(ent->maxSpeed, 60.0f);
    EXPECT_FLOAT_EQ(ent->turnSpeed, 2.5f);
    EXPECT_EQ(ent->collisionType, 0);
    EXPECT_EQ(ent->wallBounce, 2);
    // EntForceGet reads the total velocity of the last step, not the force.
    EXPECT_EQ(h.Var(s, "GOT"), "X: 0.5000 Y: 0.0000 Z: 0.0000");
    // EntForceMod adds hundredths of its arguments to the force: 0 + 100/100 = 1, 5 + 0 = 5 and 0
    // - 50/100 = -0.5.
    EXPECT_FLOAT_EQ(ent->forceVelocity.x, 1.0f);
    EXPECT_FLOAT_EQ(ent->forceVelocity.y, 5.0f);
    EXPECT_FLOAT_EQ(ent->forceVelocity.z, -0.5f);
    // The second EntSetSpecial call, with 0.0, switches the roll off but keeps the earlier factor
    // of 2.5. The call with type 1 changes neither and is only logged.
    EXPECT_FALSE(ent->rollFlag);
    EXPECT_FLOAT_EQ(ent->rollFactor, 2.5f);
    EXPECT_TRUE(h.log.HasError("EntSetSpecial - Type 1 is an unknown property.  Right now there is only type 0 for roll."));
    h.RunMain("EntSetBounceSound(" + e + ", \"\", 0.0, 0);");
    EXPECT_STREQ(ent->GetBounceSound(), "");
    // A bounce sound path that does not fit is refused, not cut.
    const std::string longPath(300, 'p');
    // The short path is set again first, so the check can tell a refused path from one that was
    // cut or cleared.
    h.RunMain("EntSetBounceSound(" + e + ", \"sound\\\\bonk.wav\", 0.0, 0);\nEntSetBounceSound(" + e + ", \"" + longPath + "\", 0.0, 0);");
    EXPECT_STREQ(ent->GetBounceSound(), "sound\\bonk.wav");
    EXPECT_TRUE(h.log.HasError("EntSetBounceSound> path " + longPath + " is too long."));
}

// A bare CThing is neither a moving entity nor a scripted item. All three errors come from one
// run, so a refused call does not stop the script.
TEST(PhysicsFunctions, WrongKindTargetsAreRefused) {
    NativeHarness h;
    auto* plain = new CThing();
    h.List().AddThing(plain);
    const std::string p = N(plain->GetId());
    h.RunMain("EntSetSpeed(" + p + ", 3.0);\nSetOnTouch(" + p + ", 1);\nvector3 v;\nv = EntForceGet(" + p + ");");
    EXPECT_TRUE(h.log.HasError("EntSetSpeed> thing " + p + " is not a moving entity."));
    EXPECT_TRUE(h.log.HasError("SetOnTouch> thing " + p + " is not a scripted item."));
    EXPECT_TRUE(h.log.HasError("EntForceGet> thing " + p + " is not a moving entity."));
}

// Arguments are red, green, blue, alpha; the result holds alpha in the top byte, then red, green
// and blue. Opaque white is 0xFFFFFFFF, which reads as -1 in a signed int.
TEST(LookFunctions, ColourPacking) {
    EXPECT_EQ(scriptlib::PackColor(255, 255, 255, 255), -1);
    EXPECT_EQ(uint32_t(scriptlib::PackColor(255, 0, 0, 128)), 0x80FF0000u);
    // Channels are masked to their low byte: red 256 becomes 0 instead of spilling into alpha, and
    // alpha 0x1FF becomes 0xFF.
    EXPECT_EQ(uint32_t(scriptlib::PackColor(256, 1, 2, 3)), 0x03000102u);
    EXPECT_EQ(uint32_t(scriptlib::PackColor(0, 0, 0, 0x1FF)), 0xFF000000u);
}

TEST(LookFunctions, FlagsTintShadowAndFade) {
    NativeHarness h;
    auto* ent = new CEntItem();
    h.List().AddThing(ent);
    const std::string e = N(ent->GetId());
    // gone starts at 4 so that the 0 stored for the invalid id shows as an answer and not as a
    // leftover.
    const int s = h.RunMain("int hidden;\nint gone = 4;\nEntSetNoDraw(" + e + ", 7);\nhidden = EntGetNoDraw(" + e +
                            ");\ngone = EntGetNoDraw(9999);\nEntSetColor(" + e + ", 255, 0, 0, 128);\n"
                            "EntSetShadow(" + e + ", 2);\nEntSetSmartFade(" + e + ", 0.0, 5.0);");
    EXPECT_TRUE(ent->noDraw);
    // The flag was set with 7 but reads back as 1.
    EXPECT_EQ(h.Var(s, "HIDDEN"), "1");
    EXPECT_EQ(h.Var(s, "GONE"), "0");
    EXPECT_TRUE(h.log.HasError("EntGetNoDraw> Int 9999 is invalid."));
    EXPECT_EQ(uint32_t(ent->tint), 0x80FF0000u);
    EXPECT_EQ(ent->shadow, 2);
    // The fade flag follows the last argument: 5.0 gives 1 here and 0.0 gives 0 below, with the
    // middle argument at 0.0 both times.
    EXPECT_EQ(ent->smartFade, 1);
    h.RunMain("EntSetColor(" + e + ", 255, 255, 255, 255);\nEntSetSmartFade(" + e + ", 0.0, 0.0);");
    EXPECT_EQ(ent->tint, -1);
    EXPECT_EQ(ent->smartFade, 0);
}

// The resource kind the visual asks for shows the choice by extension.
TEST(LookFunctions, ModelChoiceByExtensionFromTheFirstDot) {
    NativeHarness h;
    auto* ent = new CEntItem();
    h.List().AddThing(ent);
    const std::string e = N(ent->GetId());
    // Upper-case .X and .BVM are recognised as well as lower-case .md2. For tree.old.x the text
    // after the first dot is old.x, which matches no model extension, so it falls to 5, the same
    // type as the .dds texture.
    struct Case {
        const char* file;
        int type;
    } cases[] = {
        {"model\\\\tree.X", 2},     {"model\\\\hound.md2", 8}, {"model\\\\bat.BVM", 9},
        {"model\\\\tree.old.x", 5}, {"texture\\\\leaf.dds", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared for each case, so a message from an earlier file cannot fail a later one.
        h.log.Clear();
        h.RunMain("EntSetModel(" + e + ", \"" + c.file + "\");");
        EXPECT_EQ(ent->GetResourceType(), c.type);
        EXPECT_FALSE(h.log.Contains("EntSetModel>"));
    }
    h.RunMain("EntSetSprite(" + e + ", \"texture\\\\leaf.dds\");");
    EXPECT_EQ(ent->GetResourceType(), 5);
    EXPECT_EQ(ent->spriteMips, 1);
    h.RunMain("EntSetModel(" + e + ", 5);");
    EXPECT_TRUE(h.log.HasError("EntSetModel> parm 2 is not a string."));
}

// The movement step reads what the setters stored: physics mode 0 only
// turns, mode 1 walks at the set speed.
TEST(PhysicsFunctions, MovementStepObeysThePhysicsMode) {
    NativeHarness h;
    auto* still = new CEntItem();
    auto* walker = new CEntItem();
    h.List().AddThing(still);
    h.List().AddThing(walker);
    // Speed and direction are the same for both, so only the physics mode, 0 against 3, can
    // explain the different positions after 50 steps. Direction 0.0 points along +z, the axis
    // checked.
    for (CEntItem* e : {still, walker}) {
        const std::string id = N(e->GetId());
        h.RunMain("EntSetSpeed(" + id + ", 10.0);\nEntSetDirection(" + id + ", 0.0);");
    }
    h.RunMain("EntSetPhysics(" + N(still->GetId()) + ", 0);\nEntSetPhysics(" + N(walker->GetId()) + ", 3);");
    for (int i = 0; i < 50; ++i) {
        still->MovementStep();
        walker->MovementStep();
    }
    EXPECT_FLOAT_EQ(still->position.z, 0.0f);
    EXPECT_GT(walker->position.z, 0.1f);
}

// Model operations on a visual that has no such model: the visual's own
// messages, nothing changed.
TEST(LookFunctions, AnimAndTextureCallsWithoutTheirModelAreReported) {
    NativeHarness h;
    auto* ent = new CEntItem();
    ent->SetName("Leaf");
    h.List().AddThing(ent);
    const std::string e = N(ent->GetId());
    // The sprite comes first so that the visual has a type but no animated model. The four calls
    // after it each log their own message, two of them quoting the name Leaf.
    h.RunMain("EntSetSprite(" + e + ", \"texture\\\\leaf.dds\");\nEntSetAnimByName(" + e + ", \"run\", 0);\n"
              "EntSetAnimTexture(" + e + ", \"skin.dds\");\nEntSetAnimSpeedMod(" + e + ", 2.0);\n"
              "EntReplaceTexture(" + e + ", \"set\", \"bark\", \"texture\\\\new.dds\");");
    EXPECT_TRUE(h.log.HasError("Can't change to animation run because no animation has been loaded yet."));
    EXPECT_TRUE(h.log.HasError("Can't change MD2 texture to skin.dds because no anim has been loaded yet."));
    EXPECT_TRUE(h.log.HasError("Can't set animation speed mode because no animation exists yet for ent Leaf."));
    EXPECT_TRUE(h.log.HasError("Unable to force texture texture\\new.dds on this ent (Leaf), wrong type."));
    EXPECT_EQ(ent->GetResourceType(), 5);
}

}  // namespace
