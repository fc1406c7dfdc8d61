// What every engine script function shares: the shut-down guard, typed
// parameter readers that refuse a value of the wrong type, finding the
// target thing by id (with the function's own message), the engine's
// protected service things, the creator pattern and the wait result.
#pragma once

#include <string>

#include "core/CThing.h"
#include "platform/D3DXMath.h"
#include "script/CScriptVarBase.h"

class CVisual;
class CVisualMulti;
class CEnt;
class CEntItem;

namespace scriptlib {

// Longest thing name a script may give (characters, terminator excluded).
constexpr int kMaxThingName = CThing::kNameSize - 1;
// Longest file path a script may give.
constexpr int kMaxPath = 255;
// Longest script function name.
constexpr int kMaxFunctionName = 31;
// The wait a waiting function answers: about 55.6 hours, only a bound.
constexpr int kPlayerWaitMs = 200000000;

// True while the engine shuts down (the scene list deletes all its things,
// or there is no scene list): natives then do nothing and give no result.
bool ShuttingDown();

// An int parameter (a float is truncated toward zero).
int ReadInt(const CScriptPassVars* block, int slot);
// A float parameter (an int is converted).
float ReadFloat(const CScriptPassVars* block, int slot);
// A string parameter as narrow text. A slot that holds no text logs
// "<function>> parm <slot + 1> is not a string." and answers false.
bool ReadText(const CScriptPassVars* block, int slot, const char* function, std::string* out);
// The same for a text that names a file: one of more than kMaxPath
// characters is refused with "<function>> path %s is too long." (a cut path
// would name another file).
bool ReadPath(const CScriptPassVars* block, int slot, const char* function, std::string* out);
// A vector3 parameter, copied. Another type logs
// "<function>> parm <slot + 1> is not a vector3." and answers false.
bool ReadVector(const CScriptPassVars* block, int slot, const char* function, D3DXVECTOR3* out);

// The thing whose id is in the slot, or null after logging badIdFormat
// (a printf format taking the id as its one int, or none).
CThing* FindTarget(const CScriptPassVars* block, int slot, const char* badIdFormat);

// "<function>> thing <id> is not a <kind>." (the id read from the slot).
void LogWrongKind(const CScriptPassVars* block, int slot, const char* function, const char* kind);

// Kind-checked lookups: null after the bad-id message, or after
// "<function>> thing <id> is not a <kind>." when the thing lacks the part.
template <class T>
T* FindKind(const CScriptPassVars* block, int slot, const char* badIdFormat, const char* function, const char* kind) {
    CThing* thing = FindTarget(block, slot, badIdFormat);
    if (thing == nullptr) return nullptr;
    T* typed = dynamic_cast<T*>(thing);
    if (typed == nullptr) LogWrongKind(block, slot, function, kind);
    return typed;
}
CVisual* FindVisual(const CScriptPassVars* block, int slot, const char* badIdFormat, const char* function);
CVisualMulti* FindVisualMulti(const CScriptPassVars* block, int slot, const char* badIdFormat, const char* function);
CEnt* FindEnt(const CScriptPassVars* block, int slot, const char* badIdFormat, const char* function);
CEntItem* FindEntItem(const CScriptPassVars* block, int slot, const char* badIdFormat, const char* function);

// True for the engine's own service things (font system, console, camera,
// resource manager, building manager, terrain, and any thing registered
// with ProtectFromScripts), which scripts may not kill or rename.
bool IsServiceThing(const CThing* thing);
// Adds the thing with the id to the protected services (e.g. the
// statistics overlay); UnprotectFromScripts takes it off again. The list
// keeps ids, and a protected thing's deletion takes its id off; ids below
// 1 do nothing.
void ProtectFromScripts(int thingId);
void UnprotectFromScripts(int thingId);

// True when the file name, read from the first dot of its last path part
// on, equals the extension without regard to case ("tree.old.x" has the
// extension ".old.x").
bool HasModelExtension(const std::string& path, const char* extension);

// True (after "%s is too long a thing name. %d is the max.") when the name
// does not fit a thing's name field.
bool RefuseLongName(const std::string& name);

// The creator pattern: adds the thing to the scene list, names it when the
// name fits (else the too-long message; null: no name), calls its
// InitDeviceObjects when asked and the engine runs, and answers its id
// (-1 when the list refused it; the thing is then deleted).
int AddCreatedThing(CThing* thing, const std::string* name, bool initDevice);

// Result writers.
void SetIntResult(CScriptPassVars* block, int value);
void SetFloatResult(CScriptPassVars* block, float value);
void SetVectorResult(CScriptPassVars* block, const D3DXVECTOR3& value);
void SetTextResult(CScriptPassVars* block, const std::u16string& value);
// The wait a player-waiting function answers.
void SetWaitResult(CScriptPassVars* block);

}  // namespace scriptlib
