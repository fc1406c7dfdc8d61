// The ten built-in functions of script 0.
#include "script/ScriptBuiltins.h"

#include "core/Log.h"
#include "core/Random.h"
#include "script/CScript.h"
#include "script/ScriptText.h"

namespace {

void RandomRangeFn(CScriptPassVars* b) {
    int lo = b->slots[0].GetInt();
    int hi = b->slots[1].GetInt();
    b->Result().SetIntValue(hi == 0 ? 0 : RandomIntRange(lo, hi));
}

void FRandomRangeFn(CScriptPassVars* b) {
    b->Result().SetFloatValue(RandomFloatRange(b->slots[0].GetFloat(), b->slots[1].GetFloat()));
}

void WaitFn(CScriptPassVars* b) { b->Result().Set(VAR_WAIT, b->slots[0].GetInt(), 0, nullptr); }

// The text of a string parameter, empty when the argument holds none.
std::string NarrowParm(const CScriptVarBase& v) {
    const char16_t* text = v.GetText();
    return text ? scripttext::Narrow(text, text + v.GetTextLength()) : std::string();
}

void LogMsgFn(CScriptPassVars* b) { LogMessage("%s", NarrowParm(b->slots[0]).c_str()); }

void LogErrorFn(CScriptPassVars* b) { LogErrorMessage("%s", NarrowParm(b->slots[0]).c_str()); }

void MakeVector3Fn(CScriptPassVars* b) {
    b->Result().SetVector(b->slots[0].GetFloat(), b->slots[1].GetFloat(), b->slots[2].GetFloat());
}

// A component of a vector3 parameter; 0.0 when the argument is no vector3.
void VectorComponent(CScriptPassVars* b, int i) {
    const float* v = b->slots[0].GetVector();
    b->Result().SetFloatValue(v ? v[i] : 0.0f);
}
void Vector3GetXFn(CScriptPassVars* b) { VectorComponent(b, 0); }
void Vector3GetYFn(CScriptPassVars* b) { VectorComponent(b, 1); }
void Vector3GetZFn(CScriptPassVars* b) { VectorComponent(b, 2); }

// The argument arrives expanded; a non-text argument gives the empty text.
void StringExpandFn(CScriptPassVars* b) {
    CScriptVarBase& s = b->slots[0];
    // The parameter slot is not read again after the call: take its buffer
    // (and leave it the result's, for the next call through this block).
    if (s.GetType() == VAR_WCHAR)
        b->Result().ExchangeTextFrom(s);
    else
        b->Result().SetText(u"", 0);
}

}  // namespace

CScriptPassVars* MakeScriptSignature(int resultType, int p0, int p1, int p2, int p3, int p4, int p5, int p6, int p7,
                                     int p8) {
    auto* sig = new CScriptPassVars;
    const int parms[9] = {p0, p1, p2, p3, p4, p5, p6, p7, p8};
    for (int i = 0; i < 9 && parms[i] != VAR_NONE; ++i) sig->slots[i].SetType(ScriptVarType(parms[i]));
    sig->Result().SetType(ScriptVarType(resultType));
    return sig;
}

void RegisterScriptBuiltins(CScript& g) {
    g.AddFunction("RandomRange", RandomRangeFn, MakeScriptSignature(VAR_INT, VAR_INT, VAR_INT));
    g.AddFunction("FRandomRange", FRandomRangeFn, MakeScriptSignature(VAR_FLOAT, VAR_FLOAT, VAR_FLOAT));
    g.AddFunction("Wait", WaitFn, MakeScriptSignature(VAR_WAIT, VAR_INT));
    g.AddFunction("LogMsg", LogMsgFn, MakeScriptSignature(VAR_NONE, VAR_WCHAR));
    g.AddFunction("LogError", LogErrorFn, MakeScriptSignature(VAR_NONE, VAR_WCHAR));
    g.AddFunction("MakeVector3", MakeVector3Fn, MakeScriptSignature(VAR_VECTOR3, VAR_FLOAT, VAR_FLOAT, VAR_FLOAT));
    g.AddFunction("Vector3GetX", Vector3GetXFn, MakeScriptSignature(VAR_FLOAT, VAR_VECTOR3));
    g.AddFunction("Vector3GetY", Vector3GetYFn, MakeScriptSignature(VAR_FLOAT, VAR_VECTOR3));
    g.AddFunction("Vector3GetZ", Vector3GetZFn, MakeScriptSignature(VAR_FLOAT, VAR_VECTOR3));
    g.AddFunction("StringExpand", StringExpandFn, MakeScriptSignature(VAR_WCHAR, VAR_WCHAR));
}
