// The engine's script function set and its registration into script 0.
// The table is the one place that fixes names, order and signatures; a
// family that is not built yet keeps a null routine and is skipped.
#include "scriptlib/EngineScriptFunctions.h"

#include "core/Log.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"
#include "script/ScriptBuiltins.h"
#include "scriptlib/CameraFunctions.h"
#include "scriptlib/DialogFunctions.h"
#include "scriptlib/EffectFunctions.h"
#include "scriptlib/EntityFunctions.h"
#include "scriptlib/KeyFunctions.h"
#include "scriptlib/LookFunctions.h"
#include "scriptlib/PhysicsFunctions.h"
#include "scriptlib/PictureFunctions.h"
#include "scriptlib/PlacementFunctions.h"
#include "scriptlib/SoundFunctions.h"
#include "scriptlib/SystemFunctions.h"
#include "scriptlib/ThingFunctions.h"
#include "scriptlib/WeatherFunctions.h"

namespace scriptlib {
namespace {

// Each row gives the place, the name scripts call, the parameter types in slot order, the result
// type and the routine. The types must agree with the slots the routine reads: DialogChoiceAdd
// takes its box from slot 0, a number from slot 1 and a text from slot 2, so its row says VAR_INT,
// VAR_INT, VAR_WCHAR. Types left out of a row are zero. Places run from 1 without gaps, row 0
// holding place 1 and row 127 place 128, but registration goes by the place written in the row,
// not by its index.
const EngineFunctionEntry kEngineFunctions[] = {
    {1, "EntSetPosition", {VAR_INT, VAR_VECTOR3}, VAR_NONE, &EntSetPosition},
    {2, "EntSetTargetPosition", {VAR_INT, VAR_VECTOR3}, VAR_NONE, &EntSetTargetPosition},
    {3, "EntGetPosition", {VAR_INT}, VAR_VECTOR3, &EntGetPosition},
    {4, "EntSetDirection", {VAR_INT, VAR_FLOAT}, VAR_NONE, &EntSetDirection},
    {5, "EntGetDirection", {VAR_INT}, VAR_FLOAT, &EntGetDirection},
    {6, "EntSetTilt", {VAR_INT, VAR_FLOAT}, VAR_NONE, &EntSetTilt},
    {7, "EntSetTargetTilt", {VAR_INT, VAR_FLOAT}, VAR_NONE, &EntSetTargetTilt},
    {8, "EntSetTargetDirection", {VAR_INT, VAR_FLOAT}, VAR_NONE, &EntSetTargetDirection},
    {9, "EntKill", {VAR_INT}, VAR_NONE, &EntKill},
    {10, "EntSetUniformScale", {VAR_INT, VAR_FLOAT}, VAR_NONE, &EntSetUniformScale},
    {11, "EntSetScale", {VAR_INT, VAR_VECTOR3}, VAR_NONE, &EntSetScale},
    {12, "EntSetGroundFriction", {VAR_INT, VAR_FLOAT}, VAR_NONE, &EntSetGroundFriction},
    {13, "EntSetBounce", {VAR_INT, VAR_FLOAT}, VAR_NONE, &EntSetBounce},
    {14, "EntSetPhysics", {VAR_INT, VAR_INT}, VAR_NONE, &EntSetPhysics},
    {15, "FileExists", {VAR_WCHAR}, VAR_INT, &FileExists},
    {16, "GetRandomPointInSubZone", {VAR_WCHAR}, VAR_VECTOR3, &GetRandomPointInSubZone},
    {17, "SetOnHit", {VAR_INT, VAR_INT}, VAR_NONE, &SetOnHit},
    {18, "CreateParticle", {VAR_WCHAR}, VAR_INT, &CreateParticle},
    {19, "Sound3DPlay", {VAR_VECTOR3, VAR_WCHAR, VAR_INT}, VAR_INT, &Sound3DPlay},
    {20, "SoundEntPlay", {VAR_INT, VAR_WCHAR}, VAR_INT, &SoundEntPlay},
    {21, "EntSetNoDraw", {VAR_INT, VAR_INT}, VAR_NONE, &EntSetNoDraw},
    {22, "EntGetNoDraw", {VAR_INT}, VAR_INT, &EntGetNoDraw},
    {23, "EntGetExist", {VAR_INT}, VAR_INT, &EntGetExist},
    {24, "ParticleSetPause", {VAR_INT, VAR_INT}, VAR_NONE, &ParticleSetPause},
    {25, "SoundPlay", {VAR_WCHAR}, VAR_INT, &SoundPlay},
    {26, "SoundPlayInstance", {VAR_WCHAR}, VAR_INT, &SoundPlayInstance},
    {27, "SoundPlayH", {VAR_INT, VAR_INT}, VAR_NONE, &SoundPlayH},
    {28, "SoundStayAlive", {VAR_INT, VAR_INT}, VAR_NONE, &SoundStayAlive},
    {29, "SetOnTouch", {VAR_INT, VAR_INT}, VAR_NONE, &SetOnTouch},
    {30, "EntSetFollow", {VAR_INT, VAR_INT}, VAR_NONE, &EntSetFollow},
    {31, "ParticleSetFrameFollow", {VAR_INT, VAR_INT}, VAR_NONE, &ParticleSetFrameFollow},
    {32, "EntFace", {VAR_INT, VAR_INT}, VAR_NONE, &EntFace},
    {33, "EntFaceAway", {VAR_INT, VAR_INT}, VAR_NONE, &EntFaceAway},
    {34, "EntDistance", {VAR_INT, VAR_INT}, VAR_FLOAT, &EntDistance},
    {35, "GetGroundHeight", {VAR_FLOAT, VAR_FLOAT}, VAR_FLOAT, &GetGroundHeight},
    {36, "EntSetResAdjust", {VAR_INT, VAR_INT, VAR_INT, VAR_INT}, VAR_NONE, &EntSetResAdjust},
    {37, "EntSetFastText", {VAR_INT, VAR_INT, VAR_WCHAR}, VAR_NONE, &EntSetFastText},
    {38, "EntSetPicTimer", {VAR_INT, VAR_FLOAT, VAR_FLOAT, VAR_INT, VAR_INT}, VAR_NONE, &EntSetPicTimer},
    {39, "WaitForPicTimer", {VAR_INT, VAR_FLOAT}, VAR_WAIT, &WaitForPicTimer},
    {40, "CameraSetFollow", {VAR_INT}, VAR_NONE, &CameraSetFollow},
    {41, "CameraSetLerp", {VAR_FLOAT}, VAR_NONE, &CameraSetLerp},
    {42, "CameraSetDirLerp", {VAR_FLOAT}, VAR_NONE, &CameraSetDirLerp},
    {43, "EntKillAllItems", {}, VAR_NONE, &EntKillAllItems},
    {44, "EntGetPicTime", {VAR_INT}, VAR_FLOAT, &EntGetPicTime},
    {45, "EntSetPicTime", {VAR_INT, VAR_FLOAT}, VAR_NONE, &EntSetPicTime},
    {46, "EntKillByName", {VAR_WCHAR}, VAR_NONE, &EntKillByName},
    {47, "EntForceMod", {VAR_INT, VAR_FLOAT, VAR_FLOAT, VAR_FLOAT}, VAR_NONE, &EntForceMod},
    {48, "EntForceGet", {VAR_INT}, VAR_VECTOR3, &EntForceGet},
    {49, "EntForceSet", {VAR_INT, VAR_VECTOR3}, VAR_NONE, &EntForceSet},
    {50, "EntRunFunction", {VAR_INT, VAR_WCHAR}, VAR_NONE, &EntRunFunction},
    {51, "CreateScriptFunction", {VAR_WCHAR, VAR_WCHAR}, VAR_INT, &CreateScriptFunction},
    {52, "IsPositionValid", {VAR_VECTOR3, VAR_WCHAR, VAR_INT}, VAR_INT, &IsPositionValid},
    {53, "AddFastFont", {VAR_WCHAR, VAR_WCHAR, VAR_INT}, VAR_INT, &AddFastFont},
    {54, "EntSetPicTextColor", {VAR_INT, VAR_INT, VAR_INT, VAR_INT, VAR_INT}, VAR_NONE, &EntSetPicTextColor},
    {55, "EntWeatherLoad", {VAR_INT, VAR_WCHAR}, VAR_NONE, &EntWeatherLoad},
    {56, "EntSetColor", {VAR_INT, VAR_INT, VAR_INT, VAR_INT, VAR_INT}, VAR_NONE, &EntSetColor},
    {57, "EntSetSmartFade", {VAR_INT, VAR_FLOAT, VAR_FLOAT}, VAR_NONE, &EntSetSmartFade},
    {58, "EntSetAnimTexture", {VAR_INT, VAR_WCHAR}, VAR_NONE, &EntSetAnimTexture},
    {59, "EntSetSpeed", {VAR_INT, VAR_FLOAT}, VAR_NONE, &EntSetSpeed},
    {60, "EntSetCollisionType", {VAR_INT, VAR_INT}, VAR_NONE, &EntSetCollisionType},
    {61, "EntSetSpecial", {VAR_INT, VAR_INT, VAR_FLOAT}, VAR_NONE, &EntSetSpecial},
    {62, "EntSetMaxSpeed", {VAR_INT, VAR_FLOAT}, VAR_NONE, &EntSetMaxSpeed},
    {63, "EntSetTurnSpeed", {VAR_INT, VAR_FLOAT}, VAR_NONE, &EntSetTurnSpeed},
    {64, "EntSetAnimByName", {VAR_INT, VAR_WCHAR, VAR_INT}, VAR_NONE, &EntSetAnimByName},
    {65, "EntSetModel", {VAR_INT, VAR_WCHAR}, VAR_NONE, &EntSetModel},
    {66, "EntRotateBaseFrameYX", {VAR_INT, VAR_FLOAT, VAR_FLOAT}, VAR_NONE, &EntRotateBaseFrameYX},
    {67, "EntSetAnimSpeedMod", {VAR_INT, VAR_FLOAT}, VAR_NONE, &EntSetAnimSpeedMod},
    {68, "EntSetDrawOffset", {VAR_INT, VAR_VECTOR3}, VAR_NONE, &EntSetDrawOffset},
    {69, "GetHost", {}, VAR_INT, &GetHost},
    {70, "EntSetName", {VAR_INT, VAR_WCHAR}, VAR_NONE, &EntSetName},
    {71, "EntSetWallBounce", {VAR_INT, VAR_INT}, VAR_NONE, &EntSetWallBounce},
    {72, "EntSetBounceSound", {VAR_INT, VAR_WCHAR, VAR_FLOAT, VAR_INT}, VAR_NONE, &EntSetBounceSound},
    {73, "EntGetByName", {VAR_WCHAR}, VAR_INT, &EntGetByName},
    {74, "EntGetRandomByName", {VAR_WCHAR}, VAR_INT, &EntGetRandomByName},
    {75, "PreloadGraphic", {VAR_WCHAR}, VAR_NONE, &PreloadGraphic},
    {76, "CreateEntityFromTemplate", {VAR_WCHAR, VAR_WCHAR}, VAR_INT, &CreateEntityFromTemplate},
    {77, "CreateEntPic", {VAR_WCHAR}, VAR_INT, &CreateEntPic},
    {78, "CreateEntPicMeter", {VAR_WCHAR, VAR_INT, VAR_FLOAT}, VAR_INT, &CreateEntPicMeter},
    {79, "EntPicSetTrigger", {VAR_INT, VAR_INT, VAR_FLOAT, VAR_INT, VAR_WCHAR}, VAR_NONE, &EntPicSetTrigger},
    {80, "EntSetSprite", {VAR_INT, VAR_WCHAR}, VAR_NONE, &EntSetSprite},
    {81, "EntSetXY", {VAR_INT, VAR_FLOAT, VAR_FLOAT}, VAR_NONE, &EntSetXY},
    {82, "EntSetLayer", {VAR_INT, VAR_INT}, VAR_NONE, &EntSetLayer},
    {83, "CreateDialog", {VAR_WCHAR}, VAR_INT, &CreateDialog},
    {84, "DialogClear", {VAR_INT}, VAR_NONE, &DialogClear},
    {85, "DialogAdd", {VAR_INT, VAR_WCHAR}, VAR_NONE, &DialogAdd},
    {86, "DialogSet", {VAR_INT, VAR_WCHAR}, VAR_NONE, &DialogSet},
    {87, "DialogChoiceSetCurrent", {VAR_INT, VAR_INT}, VAR_NONE, &DialogChoiceSetCurrent},
    {88, "FontSet", {VAR_INT, VAR_WCHAR, VAR_WCHAR, VAR_INT}, VAR_NONE, &FontSet},
    {89, "DialogWaitForOk", {VAR_INT}, VAR_WAIT, &DialogWaitForOk},
    {90, "CreateDialogChoice", {VAR_WCHAR}, VAR_INT, &CreateDialogChoice},
    {91, "CreateConversation", {VAR_WCHAR}, VAR_INT, &CreateConversation},
    {92, "ConversationGetDialog", {VAR_INT}, VAR_INT, &ConversationGetDialog},
    {93, "ConversationGetChoice", {VAR_INT}, VAR_INT, &ConversationGetChoice},
    {94, "DialogChoiceAdd", {VAR_INT, VAR_INT, VAR_WCHAR}, VAR_NONE, &DialogChoiceAdd},
    {95, "ConversationSetPic", {VAR_INT, VAR_WCHAR}, VAR_NONE, &ConversationSetPic},
    {96, "DialogChoiceWait", {VAR_INT}, VAR_WAIT, &DialogChoiceWait},
    {97, "DialogChoiceClear", {VAR_INT}, VAR_NONE, &DialogChoiceClear},
    {98, "CreateEntScript", {VAR_WCHAR, VAR_WCHAR}, VAR_INT, &CreateEntScript},
    {99, "CreateLightning", {VAR_WCHAR, VAR_VECTOR3, VAR_VECTOR3}, VAR_INT, &CreateLightning},
    {100, "CreateEntWeather", {VAR_WCHAR}, VAR_INT, &CreateEntWeather},
    {101, "EntWeatherFlash", {VAR_INT, VAR_INT}, VAR_NONE, &EntWeatherFlash},
    {102, "EntWeatherFade", {VAR_INT, VAR_WCHAR, VAR_INT, VAR_FLOAT}, VAR_NONE, &EntWeatherFade},
    {103, "PostQuitMessage", {}, VAR_NONE, &PostQuitMessage},
    {104, "SoundMusicPlay", {VAR_WCHAR, VAR_INT}, VAR_INT, &SoundMusicPlay},
    {105, "SetPauseLevel", {VAR_INT}, VAR_NONE, &SetPauseLevel},
    {106, "GetPauseLevel", {}, VAR_INT, &GetPauseLevel},
    {107, "EntSetPauseLevel", {VAR_INT, VAR_INT}, VAR_NONE, &EntSetPauseLevel},
    {108, "EntGetPauseLevel", {VAR_INT}, VAR_INT, &EntGetPauseLevel},
    {109, "CreateEntMouse", {VAR_WCHAR}, VAR_INT, &CreateEntMouse},
    {110, "EntSetIgnoreKill", {VAR_INT, VAR_INT}, VAR_NONE, &EntSetIgnoreKill},
    {111, "CreateEntButton", {VAR_WCHAR, VAR_WCHAR, VAR_WCHAR, VAR_WCHAR}, VAR_INT, &CreateEntButton},
    {112, "ZoneLoad", {VAR_WCHAR}, VAR_NONE, &ZoneLoad},
    {113, "EntKillAllPics", {}, VAR_NONE, &EntKillAllPics},
    {114, "EntReplaceTexture", {VAR_INT, VAR_WCHAR, VAR_WCHAR, VAR_WCHAR}, VAR_NONE, &EntReplaceTexture},
    {115, "BindKeyToScript", {VAR_WCHAR, VAR_WCHAR, VAR_INT}, VAR_NONE, &BindKeyToScript},
    {116, "EntSetShadow", {VAR_INT, VAR_INT}, VAR_NONE, &EntSetShadow},
    {117, "SoundMusicStop", {}, VAR_NONE, &SoundMusicStop},
    {118, "SoundKill", {VAR_INT}, VAR_NONE, &SoundKill},
    {119, "DialogSetStyleDefault", {VAR_INT}, VAR_NONE, &DialogSetStyleDefault},
    {120, "CreatePicInput", {VAR_WCHAR, VAR_WCHAR, VAR_INT, VAR_INT}, VAR_WCHAR, &CreatePicInput},
    {121, "VKeyToString", {VAR_WCHAR}, VAR_WCHAR, &VKeyToString},
    {122, "EntKillAll", {}, VAR_NONE, &EntKillAll},
    {123, "WaitForKey", {VAR_INT}, VAR_WAIT, &WaitForKey},
    {124, "VKeySet", {VAR_WCHAR, VAR_WCHAR}, VAR_NONE, &VKeySet},
    {125, "EntMeterMod", {VAR_INT, VAR_FLOAT}, VAR_NONE, &EntMeterMod},
    {126, "EntMeterSet", {VAR_INT, VAR_FLOAT}, VAR_NONE, &EntMeterSet},
    {127, "EntMeterGet", {VAR_INT}, VAR_FLOAT, &EntMeterGet},
    {128, "EntPicInputSetTrigger", {VAR_INT, VAR_INT, VAR_WCHAR}, VAR_NONE, &EntPicInputSetTrigger},
};

// Taken from the array itself, so it follows the rows. It counts rows with a null routine too, and
// can therefore be larger than the number of functions that get registered.
constexpr size_t kEngineFunctionCount = sizeof(kEngineFunctions) / sizeof(kEngineFunctions[0]);
// Stops the build when a row is added or lost without this number being changed. It checks the
// count only: a place given twice or skipped goes unnoticed. A function added as place 129 also
// needs a range below that reaches it, or it compiles and is never registered.
static_assert(kEngineFunctionCount == 128, "the engine's set has 128 functions");

// Turns a row's types into the form AddFunction takes, once for each function registered.
CScriptPassVars* SignatureOf(const EngineFunctionEntry& entry) {
    // Nine parameter types are read whatever the row lists, so the array in EngineFunctionEntry
    // must hold at least nine.
    const int* p = entry.parms;
    // The result type goes first, then the parameters. EntGetPosition passes VAR_VECTOR3, VAR_INT
    // and eight zeros; GetHost, without parameters, passes VAR_INT and nine zeros. A result of
    // VAR_WAIT belongs to calls such as DialogWaitForOk, whose routine answers through
    // SetWaitResult instead of giving a value.
    return MakeScriptSignature(entry.result, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
}

// Registers the built functions of the places first..last (inclusive).
void RegisterPlaces(int first, int last) {
    CScriptEngine* engine = CScriptEngine::Instance();
    // A missing engine and a missing global script both end up as null here, so one test covers
    // the two.
    CScript* global = engine != nullptr ? engine->GetGlobalScript() : nullptr;
    // Nothing is logged at this point. AddEngineScriptFunctions makes the same test first and
    // reports it once, where the four ranges would otherwise each repeat the message. The two
    // smaller public functions, called on their own without an engine, do nothing and say nothing.
    if (global == nullptr) return;
    // The whole table is walked for every range, so functions are added in row order within a
    // range. Across ranges the order is that of the calls.
    for (const EngineFunctionEntry& entry : kEngineFunctions) {
        // Both limits belong to the range: 73 to 119 passes over places 72 and 120 and takes 73
        // and 119 themselves, 47 rows in all. A row without a routine is left out here, so its
        // name is not added while its place stays reserved in the table.
        if (entry.place < first || entry.place > last || entry.routine == nullptr) continue;
        global->AddFunction(entry.name, entry.routine, SignatureOf(entry));
    }
}

}  // namespace

// Gives the table itself, not a copy. It is constant and lives as long as the program, so the
// caller may keep the pointer and must not free it. The rows include those without a routine,
// which a caller has to test for before calling one.
const EngineFunctionEntry* EngineFunctionTable(size_t* count) {
    // The count is optional; a caller that passes null gets the table alone and has no other mark
    // for its end, as no closing row follows the last function.
    if (count != nullptr) *count = kEngineFunctionCount;
    return kEngineFunctions;
}

}  // namespace scriptlib

// Adds the whole set in four ranges that meet without gap or overlap: 1 to 31, 32 to 72, 73 to 119
// and 120 to 128, which is 31 + 41 + 47 + 9 = 128 places. Together with the ascending rows this
// adds the functions in the order of their places. The engine and its global script must exist
// before the call.
void AddEngineScriptFunctions() {
    CScriptEngine* engine = CScriptEngine::Instance();
    // The engine is tested first because the global script is asked of it. Leaving here means that
    // neither functions nor variables are added, so there is no half-filled state.
    if (engine == nullptr || engine->GetGlobalScript() == nullptr) {
        LogErrorMessage("Scripting engine not initted, can't add 3d functions.");
        return;
    }
    scriptlib::RegisterPlaces(1, 31);
    // This call supplies places 32 to 72 and has to stay between its neighbours to keep the order
    // of places. A separate call to it besides this one would add those functions a second time.
    AddMoreEngineScriptFunctions();
    scriptlib::RegisterPlaces(73, 119);
    // Supplies the last nine places. As with the range in the middle, it is already included here
    // and needs no call of its own afterwards.
    AddInputScriptFunctions();
    // Needs no further null test, as the same script was found present at the top.
    CScript* global = engine->GetGlobalScript();
    // The id of the line picked in a choice box lands in this variable, so a script can read it
    // once DialogChoiceWait lets it go on. It is made here, with the functions, so that it exists
    // before any choice is shown.
    global->AddVar("g_i_last_choice", VAR_INT);
    // Holds wide text, unlike the number above, so the two differ in type and cannot stand in for
    // each other.
    global->AddVar("g_st_last_string", VAR_WCHAR);
}

// The limits must stay in step with the calls around it in AddEngineScriptFunctions: raising 72 to
// 73 would add EntGetByName twice, and lowering it to 71 would leave EntSetBounceSound out.
void AddMoreEngineScriptFunctions() { scriptlib::RegisterPlaces(32, 72); }

// The upper limit is the last place in the table. The range goes by place alone, so it also takes
// in the three EntMeter functions at 125 to 127, which lie between the key functions and
// EntPicInputSetTrigger.
void AddInputScriptFunctions() { scriptlib::RegisterPlaces(120, 128); }
