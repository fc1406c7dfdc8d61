// Every registered function that takes a thing id, called with an id that
// no thing has: its own message, exactly, and no result.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "scriptlib/EngineScriptFunctions.h"
#include "tests/scriptlib/NativeHarness.h"

namespace {

// Calls script functions with the id 12345, which belongs to no thing, and compares the log with
// the one line expected for that function. The table pairs a function's name with its message and
// drives the first test: the name is looked up in the global script, an argument block is filled
// to suit the signature, the routine is called directly without running a script, and then log and
// result are checked. The second test goes the other way, from the engine's function table back to
// this one, so that a newly registered function needs a row here.
struct BadIdCase {
    const char* name;
    const char* format;  // printf format taking the id
};

// The text before the id is part of what is tested and cannot be derived from the name.
// ParticleSetPause answers as "EntSetParticleSpawn>", EntSetAnimTexture as "EntMD2SetTexture>",
// and EntSetDrawOffset has a stray bracket. Copy the message a function really logs when adding a
// row. The name must be spelled as registered, because the second test compares it with case.
const BadIdCase kCases[] = {
    {"EntKill", "EntKill> Int %d is invalid."},
    {"EntGetExist", "EntGetExist> Int %d is invalid."},
    {"EntSetPauseLevel", "EntSetPauseLevel> first parm %d is invalid."},
    {"EntGetPauseLevel", "EntGetPauseLevel> first parm %d is invalid."},
    {"EntSetIgnoreKill", "EntSetIgnoreKill> first parm %d is invalid."},
    {"EntSetName", "func_EntSetName> first parm %d is invalid."},
    {"EntRunFunction", "EntRunFunction> first parm %d is invalid."},
    {"EntSetPosition", "EntSetPosition> Int %d is invalid."},
    {"EntSetTargetPosition", "EntSetTargetPosition> Int %d is invalid."},
    {"EntGetPosition", "EntGetPosition> Int %d is invalid."},
    {"EntSetDirection", "EntSetDirection> first parm %d is invalid."},
    {"EntGetDirection", "EntGetDirection> first parm %d is invalid."},
    {"EntSetTilt", "EntSetTilt> first parm %d is invalid."},
    {"EntSetTargetTilt", "EntSetTargetTilt> first parm %d is invalid."},
    {"EntSetTargetDirection", "EntSetTargetDirection> first parm %d is invalid."},
    {"EntSetUniformScale", "EntSetUniformScale> Int %d is invalid."},
    {"EntSetScale", "EntSetScale> Int %d is invalid."},
    {"EntSetFollow", "EntSetFollow> first parm %d is invalid."},
    {"EntFace", "EntFace> first parm %d is invalid."},
    {"EntFaceAway", "EntFaceAway> first parm %d is invalid."},
    {"EntDistance", "EntDistance> first parm %d is invalid."},
    {"EntRotateBaseFrameYX", "func_EntRotateBaseFrame> first parm %d is invalid."},
    {"EntSetDrawOffset", "EntSetDrawOffset(> first parm %d is invalid."},
    {"EntSetGroundFriction", "EntSetGroundFriction> Int %d is invalid."},
    {"EntSetBounce", "EntSetBounce> Int %d is invalid."},
    {"EntSetPhysics", "EntSetPhysics> Int %d is invalid."},
    {"SetOnHit", "SetOnHit> Int %d is invalid."},
    {"SetOnTouch", "SetOnTouch> Int %d is invalid."},
    {"EntSetBounceSound", "EntSetBounceSound> first parm %d is invalid."},
    {"EntForceMod", "EntForceMod> first parm %d is invalid."},
    {"EntForceGet", "EntForceGet> first parm %d is invalid."},
    {"EntForceSet", "EntForceSet> first parm %d is invalid."},
    {"EntSetSpeed", "func_EntSetSpeed> first parm %d is invalid."},
    {"EntSetSpecial", "func_EntSetSpecial> first parm %d is invalid."},
    {"EntSetMaxSpeed", "func_EntSetMaxSpeed> first parm %d is invalid."},
    {"EntSetTurnSpeed", "EntSetTurnSpeed> first parm %d is invalid."},
    {"EntSetCollisionType", "EntSetCollisionType> first parm %d is invalid."},
    {"EntSetWallBounce", "func_EntSetWallBounce> first parm %d is invalid."},
    {"EntSetShadow", "EntSetShadow> Int %d is invalid."},
    {"EntSetNoDraw", "EntSetNoDraw> Int %d is invalid."},
    {"EntGetNoDraw", "EntGetNoDraw> Int %d is invalid."},
    {"EntSetSprite", "EntSetSprite> first parm %d is invalid."},
    {"EntReplaceTexture", "EntReplaceTexture> first parm %d is invalid."},
    {"EntSetColor", "EntSetColor> first parm %d is invalid."},
    {"EntSetSmartFade", "EntSetSmartFade> first parm %d is invalid."},
    {"EntSetAnimTexture", "EntMD2SetTexture> first parm %d is invalid."},
    {"EntSetAnimByName", "EntSetAnimByName> first parm %d is invalid."},
    {"EntSetModel", "EntSetModel> first parm %d is invalid."},
    {"EntSetAnimSpeedMod", "EntSetAnimSpeedMod> first parm %d is invalid."},
    {"EntPicSetTrigger", "EntPicSetTrigger> first parm %d is invalid."},
    {"EntSetXY", "EntSetXY> first parm %d is invalid."},
    {"EntSetLayer", "EntSetLayer> first parm %d is invalid."},
    {"DialogClear", "DialogClear> first parm %d is invalid."},
    {"DialogAdd", "DialogAdd> first parm %d is invalid."},
    {"DialogSet", "DialogSet> first parm %d is invalid."},
    {"DialogChoiceSetCurrent", "DialogChoiceSetCurrent> first parm %d is invalid."},
    {"DialogWaitForOk", "DialogWaitForOk> first parm %d is invalid."},
    {"ConversationGetDialog", "ConversationGetDialog> first parm %d is invalid."},
    {"ConversationGetChoice", "ConversationGetChoice> first parm %d is invalid."},
    {"DialogChoiceAdd", "DialogChoiceAdd> first parm %d is invalid."},
    {"ConversationSetPic", "ConversationSetPic> first parm %d is invalid."},
    {"DialogChoiceWait", "DialogChoiceWait> first parm %d is invalid."},
    {"DialogChoiceClear", "DialogChoiceClear> first parm %d is invalid."},
    {"DialogSetStyleDefault", "DialogSetStyleDefault got a bad id."},
    {"EntSetResAdjust", "EntSetResAdjust> first parm %d is invalid."},
    {"EntSetFastText", "EntSetFastText> first parm %d is invalid."},
    {"EntSetPicTimer", "EntSetPicTimer> first parm %d is invalid."},
    {"EntSetPicTime", "EntSetPicTime> first parm %d is invalid."},
    {"EntGetPicTime", "EntGetPicTime> first parm %d is invalid."},
    {"WaitForPicTimer", "WaitForPicTimer> first parm %d is invalid."},
    {"EntSetPicTextColor", "EntSetPicTextColor> first parm %d is invalid."},
    {"EntPicInputSetTrigger", "EntPicInputSetTrigger> first parm %d is invalid."},
    {"EntMeterMod", "EntMeterMod> first parm %d is invalid."},
    {"EntMeterSet", "EntMeterSet> first parm %d is invalid."},
    {"EntMeterGet", "EntMeterGet> first parm %d is invalid."},
    {"ParticleSetPause", "EntSetParticleSpawn> Int %d is invalid."},
    {"ParticleSetFrameFollow", "ParticleSetFrameFollow> Int %d is invalid."},
    {"CameraSetFollow", "CameraSetFollow> first parm %d is invalid."},
    {"EntWeatherLoad", "EntWeatherLoadr> first parm %d is invalid."},
    {"EntWeatherFade", "EntWeatherFade> Int %d is invalid."},
    {"EntWeatherFlash", "EntWeatherFlash> Int %d is invalid."},
};

// Fills the block with well-typed arguments for the signature, the id first.
void FillArguments(const CScriptFunction& function, int id, CScriptPassVars& block) {
    // Starting from an emptied block matters for the result check: a function that writes no
    // result must leave VAR_NONE behind.
    block.Reset();
    const float v[3] = {1, 2, 3};
    // The signature decides how many slots are filled and with which type, so a type check on a
    // later parameter cannot fail first and log something other than the bad id.
    for (int p = 0; p < function.GetParmCount(); ++p) {
        switch (function.GetSignature().slots[p].GetType()) {
            // Only slot 0 carries the id under test. For a signature of int, int, float the block
            // becomes 12345, 1, 1.0.
            case VAR_INT: block.slots[p].Set(VAR_INT, p == 0 ? id : 1, 0, nullptr); break;
            case VAR_FLOAT: block.slots[p].SetFloatValue(1.0f); break;
            case VAR_WCHAR: block.slots[p].SetText(u"name"); break;
            case VAR_VECTOR3: block.slots[p].Set(VAR_VECTOR3, 0, 0, v); break;
            default: break;
        }
    }
}

// The routine is fetched through the same global script that scripts resolve their calls with, so
// a row fails both when the function is not registered and when its message differs.
TEST(BadIdMessages, EveryIdTakingFunctionLogsItsOwnMessage) {
    NativeHarness h;
    h.List().AddThing(new CThing());  // id 1 exists; 12345 does not
    CScript* global = h.engine.GetGlobalScript();
    for (const BadIdCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string upper(c.name);
        // The lookup is given the name in upper case, "EntKill" as "ENTKILL". The cast to unsigned
        // char is needed because toupper is undefined for negative values other than EOF.
        for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        CScriptFunction* function = global->GetFunction(global->FindFunction(upper.c_str()));
        // This has to stop the test, since the next lines dereference the function; rows after the
        // failing one are then not tried.
        ASSERT_NE(function, nullptr) << "not registered";
        CScriptPassVars block;
        FillArguments(*function, 12345, block);
        // Cleared just before the call, so that the log holds what this one function wrote and the
        // comparison below can demand exactly one error.
        h.log.Clear();
        function->GetRoutine()(&block);
        char expected[256];
        // DialogSetStyleDefault's format has no %d; printf functions evaluate and ignore a surplus
        // argument, so the same call serves that row too.
        std::snprintf(expected, sizeof(expected), c.format, 12345);
        EXPECT_EQ(h.log.Errors(), std::vector<std::string>{expected});
        // These two answer an int 0 even for a bad id, so a script that assigns them gets a
        // number. The other rows must leave the result without a type.
        if (upper == "ENTGETEXIST" || upper == "ENTGETNODRAW") {
            EXPECT_EQ(block.Result().GetType(), VAR_INT);
            EXPECT_EQ(block.Result().GetInt(), 0);
        } else {
            EXPECT_EQ(block.Result().GetType(), VAR_NONE);
        }
    }
}

// Every registered function whose first parameter is an int id is in the
// table above (so a new family cannot skip its messages).
TEST(BadIdMessages, CasesCoverEveryRegisteredIdFunction) {
    NativeHarness h;
    size_t count = 0;
    // The count comes back through the pointer and bounds the loop below.
    const scriptlib::EngineFunctionEntry* table = scriptlib::EngineFunctionTable(&count);
    for (size_t i = 0; i < count; ++i) {
        const auto& entry = table[i];
        const std::string name = entry.name;
        bool takesId = false;
        // An int in first place need not be an id: FontSet begins with a font number. The name's
        // beginning therefore decides as well. With a start position of 0, rfind can match only at
        // the front, so a name like CreateEntMouse does not count as an "Ent" function.
        for (const char* prefix : {"Ent", "SetOn", "Dialog", "Conversation"})
            takesId = takesId || (entry.parms[0] == VAR_INT && name.rfind(prefix, 0) == 0);
        // Entries without a routine cannot be called, so they need no row.
        if (entry.routine == nullptr || !takesId) continue;
        bool listed = false;
        for (const BadIdCase& c : kCases) listed = listed || name == c.name;
        // An expectation rather than an assertion, so one run names all the functions that lack a
        // row.
        EXPECT_TRUE(listed) << name;
    }
}

}  // namespace
