// The engine's script function set: names, order and signatures in script
// 0, the two globals, and the refusal without a script engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scriptlib/EngineScriptFunctions.h"
#include "tests/scriptlib/NativeHarness.h"

namespace {

// One row of the hand-written list that the engine's own function table is checked against. A row
// says what scripts may rely on: the name, the parameter types in order and the result type. Its
// position in kExpected counts too, because the tests compare row i here with row i of the
// engine's table.
struct Expected {
    const char* name;
    // Only the parameters in use are listed, so the size is the parameter count. The table test
    // reads positions past the end as VAR_NONE, which lets a function without parameters be
    // written as an empty list.
    std::vector<int> parms;
    // VAR_NONE stands for a function that gives nothing back. The functions that hold a script up,
    // such as WaitForKey, have VAR_WAIT here instead of a value type.
    int result;
};

// The function set as scripts know it, in registration order.
const Expected kExpected[] = {
    {"EntSetPosition", {VAR_INT, VAR_VECTOR3}, VAR_NONE},
    {"EntSetTargetPosition", {VAR_INT, VAR_VECTOR3}, VAR_NONE},
    {"EntGetPosition", {VAR_INT}, VAR_VECTOR3},
    {"EntSetDirection", {VAR_INT, VAR_FLOAT}, VAR_NONE},
    {"EntGetDirection", {VAR_INT}, VAR_FLOAT},
    {"EntSetTilt", {VAR_INT, VAR_FLOAT}, VAR_NONE},
    {"EntSetTargetTilt", {VAR_INT, VAR_FLOAT}, VAR_NONE},
    {"EntSetTargetDirection", {VAR_INT, VAR_FLOAT}, VAR_NONE},
    {"EntKill", {VAR_INT}, VAR_NONE},
    {"EntSetUniformScale", {VAR_INT, VAR_FLOAT}, VAR_NONE},
    {"EntSetScale", {VAR_INT, VAR_VECTOR3}, VAR_NONE},
    {"EntSetGroundFriction", {VAR_INT, VAR_FLOAT}, VAR_NONE},
    {"EntSetBounce", {VAR_INT, VAR_FLOAT}, VAR_NONE},
    {"EntSetPhysics", {VAR_INT, VAR_INT}, VAR_NONE},
    {"FileExists", {VAR_WCHAR}, VAR_INT},
    {"GetRandomPointInSubZone", {VAR_WCHAR}, VAR_VECTOR3},
    {"SetOnHit", {VAR_INT, VAR_INT}, VAR_NONE},
    {"CreateParticle", {VAR_WCHAR}, VAR_INT},
    {"Sound3DPlay", {VAR_VECTOR3, VAR_WCHAR, VAR_INT}, VAR_INT},
    {"SoundEntPlay", {VAR_INT, VAR_WCHAR}, VAR_INT},
    {"EntSetNoDraw", {VAR_INT, VAR_INT}, VAR_NONE},
    {"EntGetNoDraw", {VAR_INT}, VAR_INT},
    {"EntGetExist", {VAR_INT}, VAR_INT},
    {"ParticleSetPause", {VAR_INT, VAR_INT}, VAR_NONE},
    {"SoundPlay", {VAR_WCHAR}, VAR_INT},
    {"SoundPlayInstance", {VAR_WCHAR}, VAR_INT},
    {"SoundPlayH", {VAR_INT, VAR_INT}, VAR_NONE},
    {"SoundStayAlive", {VAR_INT, VAR_INT}, VAR_NONE},
    {"SetOnTouch", {VAR_INT, VAR_INT}, VAR_NONE},
    {"EntSetFollow", {VAR_INT, VAR_INT}, VAR_NONE},
    {"ParticleSetFrameFollow", {VAR_INT, VAR_INT}, VAR_NONE},
    {"EntFace", {VAR_INT, VAR_INT}, VAR_NONE},
    {"EntFaceAway", {VAR_INT, VAR_INT}, VAR_NONE},
    {"EntDistance", {VAR_INT, VAR_INT}, VAR_FLOAT},
    {"GetGroundHeight", {VAR_FLOAT, VAR_FLOAT}, VAR_FLOAT},
    {"EntSetResAdjust", {VAR_INT, VAR_INT, VAR_INT, VAR_INT}, VAR_NONE},
    {"EntSetFastText", {VAR_INT, VAR_INT, VAR_WCHAR}, VAR_NONE},
    {"EntSetPicTimer", {VAR_INT, VAR_FLOAT, VAR_FLOAT, VAR_INT, VAR_INT}, VAR_NONE},
    {"WaitForPicTimer", {VAR_INT, VAR_FLOAT}, VAR_WAIT},
    {"CameraSetFollow", {VAR_INT}, VAR_NONE},
    {"CameraSetLerp", {VAR_FLOAT}, VAR_NONE},
    {"CameraSetDirLerp", {VAR_FLOAT}, VAR_NONE},
    {"EntKillAllItems", {}, VAR_NONE},
    {"EntGetPicTime", {VAR_INT}, VAR_FLOAT},
    {"EntSetPicTime", {VAR_INT, VAR_FLOAT}, VAR_NONE},
    {"EntKillByName", {VAR_WCHAR}, VAR_NONE},
    {"EntForceMod", {VAR_INT, VAR_FLOAT, VAR_FLOAT, VAR_FLOAT}, VAR_NONE},
    {"EntForceGet", {VAR_INT}, VAR_VECTOR3},
    {"EntForceSet", {VAR_INT, VAR_VECTOR3}, VAR_NONE},
    {"EntRunFunction", {VAR_INT, VAR_WCHAR}, VAR_NONE},
    {"CreateScriptFunction", {VAR_WCHAR, VAR_WCHAR}, VAR_INT},
    {"IsPositionValid", {VAR_VECTOR3, VAR_WCHAR, VAR_INT}, VAR_INT},
    {"AddFastFont", {VAR_WCHAR, VAR_WCHAR, VAR_INT}, VAR_INT},
    {"EntSetPicTextColor", {VAR_INT, VAR_INT, VAR_INT, VAR_INT, VAR_INT}, VAR_NONE},
    {"EntWeatherLoad", {VAR_INT, VAR_WCHAR}, VAR_NONE},
    {"EntSetColor", {VAR_INT, VAR_INT, VAR_INT, VAR_INT, VAR_INT}, VAR_NONE},
    {"EntSetSmartFade", {VAR_INT, VAR_FLOAT, VAR_FLOAT}, VAR_NONE},
    {"EntSetAnimTexture", {VAR_INT, VAR_WCHAR}, VAR_NONE},
    {"EntSetSpeed", {VAR_INT, VAR_FLOAT}, VAR_NONE},
    {"EntSetCollisionType", {VAR_INT, VAR_INT}, VAR_NONE},
    {"EntSetSpecial", {VAR_INT, VAR_INT, VAR_FLOAT}, VAR_NONE},
    {"EntSetMaxSpeed", {VAR_INT, VAR_FLOAT}, VAR_NONE},
    {"EntSetTurnSpeed", {VAR_INT, VAR_FLOAT}, VAR_NONE},
    {"EntSetAnimByName", {VAR_INT, VAR_WCHAR, VAR_INT}, VAR_NONE},
    {"EntSetModel", {VAR_INT, VAR_WCHAR}, VAR_NONE},
    {"EntRotateBaseFrameYX", {VAR_INT, VAR_FLOAT, VAR_FLOAT}, VAR_NONE},
    {"EntSetAnimSpeedMod", {VAR_INT, VAR_FLOAT}, VAR_NONE},
    {"EntSetDrawOffset", {VAR_INT, VAR_VECTOR3}, VAR_NONE},
    {"GetHost", {}, VAR_INT},
    {"EntSetName", {VAR_INT, VAR_WCHAR}, VAR_NONE},
    {"EntSetWallBounce", {VAR_INT, VAR_INT}, VAR_NONE},
    {"EntSetBounceSound", {VAR_INT, VAR_WCHAR, VAR_FLOAT, VAR_INT}, VAR_NONE},
    {"EntGetByName", {VAR_WCHAR}, VAR_INT},
    {"EntGetRandomByName", {VAR_WCHAR}, VAR_INT},
    {"PreloadGraphic", {VAR_WCHAR}, VAR_NONE},
    {"CreateEntityFromTemplate", {VAR_WCHAR, VAR_WCHAR}, VAR_INT},
    {"CreateEntPic", {VAR_WCHAR}, VAR_INT},
    {"CreateEntPicMeter", {VAR_WCHAR, VAR_INT, VAR_FLOAT}, VAR_INT},
    {"EntPicSetTrigger", {VAR_INT, VAR_INT, VAR_FLOAT, VAR_INT, VAR_WCHAR}, VAR_NONE},
    {"EntSetSprite", {VAR_INT, VAR_WCHAR}, VAR_NONE},
    {"EntSetXY", {VAR_INT, VAR_FLOAT, VAR_FLOAT}, VAR_NONE},
    {"EntSetLayer", {VAR_INT, VAR_INT}, VAR_NONE},
    {"CreateDialog", {VAR_WCHAR}, VAR_INT},
    {"DialogClear", {VAR_INT}, VAR_NONE},
    {"DialogAdd", {VAR_INT, VAR_WCHAR}, VAR_NONE},
    {"DialogSet", {VAR_INT, VAR_WCHAR}, VAR_NONE},
    {"DialogChoiceSetCurrent", {VAR_INT, VAR_INT}, VAR_NONE},
    {"FontSet", {VAR_INT, VAR_WCHAR, VAR_WCHAR, VAR_INT}, VAR_NONE},
    {"DialogWaitForOk", {VAR_INT}, VAR_WAIT},
    {"CreateDialogChoice", {VAR_WCHAR}, VAR_INT},
    {"CreateConversation", {VAR_WCHAR}, VAR_INT},
    {"ConversationGetDialog", {VAR_INT}, VAR_INT},
    {"ConversationGetChoice", {VAR_INT}, VAR_INT},
    {"DialogChoiceAdd", {VAR_INT, VAR_INT, VAR_WCHAR}, VAR_NONE},
    {"ConversationSetPic", {VAR_INT, VAR_WCHAR}, VAR_NONE},
    {"DialogChoiceWait", {VAR_INT}, VAR_WAIT},
    {"DialogChoiceClear", {VAR_INT}, VAR_NONE},
    {"CreateEntScript", {VAR_WCHAR, VAR_WCHAR}, VAR_INT},
    {"CreateLightning", {VAR_WCHAR, VAR_VECTOR3, VAR_VECTOR3}, VAR_INT},
    {"CreateEntWeather", {VAR_WCHAR}, VAR_INT},
    {"EntWeatherFlash", {VAR_INT, VAR_INT}, VAR_NONE},
    {"EntWeatherFade", {VAR_INT, VAR_WCHAR, VAR_INT, VAR_FLOAT}, VAR_NONE},
    {"PostQuitMessage", {}, VAR_NONE},
    {"SoundMusicPlay", {VAR_WCHAR, VAR_INT}, VAR_INT},
    {"SetPauseLevel", {VAR_INT}, VAR_NONE},
    {"GetPauseLevel", {}, VAR_INT},
    {"EntSetPauseLevel", {VAR_INT, VAR_INT}, VAR_NONE},
    {"EntGetPauseLevel", {VAR_INT}, VAR_INT},
    {"CreateEntMouse", {VAR_WCHAR}, VAR_INT},
    {"EntSetIgnoreKill", {VAR_INT, VAR_INT}, VAR_NONE},
    {"CreateEntButton", {VAR_WCHAR, VAR_WCHAR, VAR_WCHAR, VAR_WCHAR}, VAR_INT},
    {"ZoneLoad", {VAR_WCHAR}, VAR_NONE},
    {"EntKillAllPics", {}, VAR_NONE},
    {"EntReplaceTexture", {VAR_INT, VAR_WCHAR, VAR_WCHAR, VAR_WCHAR}, VAR_NONE},
    {"BindKeyToScript", {VAR_WCHAR, VAR_WCHAR, VAR_INT}, VAR_NONE},
    {"EntSetShadow", {VAR_INT, VAR_INT}, VAR_NONE},
    {"SoundMusicStop", {}, VAR_NONE},
    {"SoundKill", {VAR_INT}, VAR_NONE},
    {"DialogSetStyleDefault", {VAR_INT}, VAR_NONE},
    {"CreatePicInput", {VAR_WCHAR, VAR_WCHAR, VAR_INT, VAR_INT}, VAR_WCHAR},
    {"VKeyToString", {VAR_WCHAR}, VAR_WCHAR},
    {"EntKillAll", {}, VAR_NONE},
    {"WaitForKey", {VAR_INT}, VAR_WAIT},
    {"VKeySet", {VAR_WCHAR, VAR_WCHAR}, VAR_NONE},
    {"EntMeterMod", {VAR_INT, VAR_FLOAT}, VAR_NONE},
    {"EntMeterSet", {VAR_INT, VAR_FLOAT}, VAR_NONE},
    {"EntMeterGet", {VAR_INT}, VAR_FLOAT},
    {"EntPicInputSetTrigger", {VAR_INT, VAR_INT, VAR_WCHAR}, VAR_NONE},
};

// Script 0 keeps function names in upper case while kExpected has them in mixed case, so the
// registration test folds the expected name first: "EntKill" becomes "ENTKILL".
std::string Upper(const char* name) {
    std::string s(name);
    // The cast matters where char is signed: toupper is undefined for negative values other than
    // EOF, and a byte above 127 would arrive as one.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Checks the static table alone, without a script engine. Rows whose routine is null are compared
// as well, so a function keeps its place, name and signature whether or not it can be called yet.
TEST(EngineScriptFunctions, TableMatchesTheFunctionSet) {
    size_t count = 0;
    const scriptlib::EngineFunctionEntry* table = scriptlib::EngineFunctionTable(&count);
    // This has to stop the test, not just report: the loop below runs to the table's count and
    // indexes kExpected with it, so a longer table would read past the end of the list.
    ASSERT_EQ(count, sizeof(kExpected) / sizeof(kExpected[0]));
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(kExpected[i].name);
        // Places count from 1 while the index counts from 0, so the first row, EntSetPosition, has
        // place 1. A row inserted or moved in the middle shows up here for the rows it shifts.
        EXPECT_EQ(table[i].place, int(i) + 1);
        EXPECT_STREQ(table[i].name, kExpected[i].name);
        EXPECT_EQ(table[i].result, kExpected[i].result);
        // A table row has nine parameter entries, and all nine are compared so that a stray type
        // behind the last real parameter is found. For EntDistance, entries 0 and 1 must be
        // VAR_INT and entries 2 to 8 VAR_NONE.
        for (size_t p = 0; p < 9; ++p) {
            const int want = p < kExpected[i].parms.size() ? kExpected[i].parms[p] : VAR_NONE;
            EXPECT_EQ(table[i].parms[p], want) << "parm " << p;
        }
    }
}

// Script 0 holds the ten built-ins, then every built function in order with
// its exact signature, then the two globals.
TEST(EngineScriptFunctions, RegistersBuiltFunctionsInOrderWithSignatures) {
    // Nothing in this test calls AddEngineScriptFunctions, so the functions must already be
    // registered once the harness has been constructed.
    NativeHarness h;
    CScript* global = h.engine.GetGlobalScript();
    size_t count = 0;
    const scriptlib::EngineFunctionEntry* table = scriptlib::EngineFunctionTable(&count);
    // The built-ins take slots 0 to 9, so the first engine function is expected in slot 10.
    int slot = 10;
    int built = 0;
    for (size_t i = 0; i < count; ++i) {
        // A row without a routine is not registered and leaves no gap, so slot moves on only for
        // built rows while i keeps pointing at the same row in both tables. If row 2 had no
        // routine, row 3 would sit in slot 12, not 13.
        if (table[i].routine == nullptr) continue;
        ++built;
        SCOPED_TRACE(kExpected[i].name);
        CScriptFunction* function = global->GetFunction(slot++);
        // Stops here on a missing function, since the lines below use the pointer.
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->GetName(), Upper(kExpected[i].name));
        const CScriptPassVars& signature = function->GetSignature();
        // The loop after this looks only at the parameters that are expected, so an extra one
        // would go unnoticed without the separate count.
        EXPECT_EQ(function->GetParmCount(), int(kExpected[i].parms.size()));
        for (size_t p = 0; p < kExpected[i].parms.size(); ++p) EXPECT_EQ(signature.slots[p].GetType(), kExpected[i].parms[p]);
        // A signature has the parameters in slots 0 to 8 and the result type in slot 9, whatever
        // the number of parameters in use.
        EXPECT_EQ(signature.slots[9].GetType(), kExpected[i].result);
        EXPECT_EQ(signature.caller, -1);
    }
    // The loop proves that each built function is where it should be. The exact total proves in
    // addition that script 0 holds no further functions behind them.
    EXPECT_EQ(global->GetFunctionCount(), 10 + built);
    // Keeps the test from passing on nothing: if every routine were null, the loop would skip each
    // row and the total of 10 would still agree.
    EXPECT_GE(built, 21);
    const int choice = global->FindVarIndex("G_I_LAST_CHOICE");
    const int text = global->FindVarIndex("G_ST_LAST_STRING");
    // A negative index means the variable was not found, so the test ends before GetVar is called
    // with it.
    ASSERT_GE(choice, 0);
    ASSERT_GE(text, 0);
    EXPECT_EQ(global->GetVar(choice)->GetType(), VAR_INT);
    EXPECT_EQ(global->GetVar(text)->GetType(), VAR_WCHAR);
    // The message that the last test provokes on purpose must be absent here, where the engine
    // existed in time.
    EXPECT_FALSE(h.log.Contains("Scripting engine not initted"));
}

// Sets the pause level through the registered spelling and reads it back through an all-lower and
// an all-upper one. Both must reach the same function and give the 3 that was set.
TEST(EngineScriptFunctions, NamesMatchWithoutRegardToCase) {
    NativeHarness h;
    const int s = h.RunMain("SetPauseLevel(3);\nint a;\nint b;\na = getpauselevel();\nb = GETPAUSELEVEL();");
    EXPECT_EQ(h.Var(s, "A"), "3");
    EXPECT_EQ(h.Var(s, "B"), "3");
}

// Uses a bare LogCapture instead of the harness, because the harness would bring a script engine
// with it.
TEST(EngineScriptFunctions, WithoutScriptEngineRegistersNothing) {
    LogCapture log;
    // A precondition, not the subject of the test: with an engine still alive from elsewhere, the
    // call below would have something to register into and the refusal would not be exercised.
    ASSERT_EQ(CScriptEngine::Instance(), nullptr);
    AddEngineScriptFunctions();
    EXPECT_TRUE(log.HasError("Scripting engine not initted, can't add 3d functions."));
}

}  // namespace
