// Script values on their own: setters by type, references, text form.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "script/CScriptVarBase.h"
#include "tests/script/ScriptHarness.h"

namespace {

// Checks script values mostly without running any script: a value gets its type through Set, is
// changed through setters or ops, and is read back through getters, Compare or its text form. This
// helper narrows each char16_t to a char, which suits the plain ASCII texts compared here. The
// reference test needs a whole engine, because a reference holds just a script index and a
// variable index that the engine resolves.
std::string Text(const CScriptVarBase& v) {
    char16_t buffer[256];
    size_t n = v.ToText(buffer, 256);
    return std::string(buffer, buffer + n);
}

// SetInt and SetFloat convert to the type the value already has, so Set must come first. A new
// value stays VAR_NONE even after SetInt, a float stores 3 as 3.0, and an int cuts -2.9 to -2,
// where rounding down would give -3.
TEST(ScriptValue, SettersKeepTheType) {
    CScriptVarBase slot;
    slot.SetInt(3);
    EXPECT_EQ(slot.GetType(), VAR_NONE);
    EXPECT_EQ(slot.GetInt(), 3);
    CScriptVarBase f;
    f.Set(VAR_FLOAT, 0, 0, nullptr);
    f.SetInt(3);
    EXPECT_EQ(f.GetType(), VAR_FLOAT);
    EXPECT_FLOAT_EQ(f.GetFloat(), 3.0f);
    CScriptVarBase i;
    i.Set(VAR_INT, 0, 0, nullptr);
    i.SetFloat(-2.9f);
    EXPECT_EQ(i.GetInt(), -2);
    EXPECT_EQ(i.GetData(), nullptr);
}

// A plain C++ cast of NaN or of a float outside the int range is undefined, so the conversion has
// to handle these inputs itself: NaN gives 0 and the rest clamp to the nearer end.
TEST(ScriptValue, FloatToIntConversionIsSafe) {
    EXPECT_EQ(ScriptFloatToInt(NAN), 0);
    EXPECT_EQ(ScriptFloatToInt(INFINITY), INT_MAX);
    EXPECT_EQ(ScriptFloatToInt(-INFINITY), INT_MIN);
    EXPECT_EQ(ScriptFloatToInt(3e9f), INT_MAX);
    EXPECT_EQ(ScriptFloatToInt(-3e9f), INT_MIN);
    EXPECT_EQ(ScriptFloatToInt(-0.5f), 0);
    // The ends of the range: 2^31 is the first float above INT_MAX, -2^31 is
    // INT_MIN itself; 2147483520 is the largest float below 2^31.
    EXPECT_EQ(ScriptFloatToInt(2147483648.0f), INT_MAX);
    EXPECT_EQ(ScriptFloatToInt(-2147483648.0f), INT_MIN);
    // Floats just below 2^31 are 128 apart, hence 2147483648 - 128 = 2147483520, which must pass
    // unclamped.
    EXPECT_EQ(ScriptFloatToInt(2147483520.0f), 2147483520);
    EXPECT_EQ(ScriptFloatToInt(-2147483520.0f), -2147483520);
}

CScriptVarBase Number(ScriptVarType type, float value) {
    CScriptVarBase v;
    v.Set(type, 0, 0, nullptr);
    if (type == VAR_INT) v.SetInt(static_cast<int32_t>(value));
    else v.SetFloat(value);
    return v;
}

CScriptVarBase TextValue(const char16_t* text) {
    CScriptVarBase v;
    v.Set(VAR_WCHAR, 0, 0, text);
    return v;
}

// Equal numbers of either kind, and texts of different lengths, through
// the six comparisons == != > < <= >= (op codes 8 to 13).
TEST(ScriptValue, ComparisonsAtEquality) {
    struct NumberCase {
        ScriptVarType left, right;
        float value;
    } numbers[] = {{VAR_INT, VAR_INT, 3}, {VAR_FLOAT, VAR_FLOAT, 2.5f}, {VAR_INT, VAR_FLOAT, 4},
                   {VAR_FLOAT, VAR_INT, 4}};
    // Indexed by op code less 8: op 12 (<=) reads entry 4, true.
    const bool equal[] = {true, false, false, false, true, true};
    for (const auto& c : numbers) {
        const CScriptVarBase a = Number(c.left, c.value), b = Number(c.right, c.value);
        for (int op = 8; op <= 13; ++op)
            EXPECT_EQ(a.Compare(b, op), equal[op - 8]) << GetVarTypeName(c.left) << " op " << op;
    }
    // Prefixes are tried from both sides, and "abc" against "abd" shows that equal length is not
    // enough for ==.
    struct TextCase {
        const char16_t *left, *right;
        bool same;
    } texts[] = {{u"ab", u"abc", false}, {u"abc", u"ab", false}, {u"abc", u"abd", false}, {u"abc", u"abc", true},
                 {u"", u"a", false}};
    for (const auto& c : texts) {
        const CScriptVarBase a = TextValue(c.left), b = TextValue(c.right);
        EXPECT_EQ(a.Compare(b, 8), c.same);
        EXPECT_EQ(a.Compare(b, 9), !c.same);
    }
}

TEST(ScriptValue, TextForms) {
    CScriptVarBase v;
    const float xyz[3] = {1, 2, 3};
    v.Set(VAR_VECTOR3, 0, 0, xyz);
    char16_t buffer[64];
    // The count leaves out the terminator: three parts of 9 characters and two blanks make 29.
    EXPECT_EQ(v.ToText(buffer, 64), 29u);
    EXPECT_EQ(Text(v), "X: 1.0000 Y: 2.0000 Z: 3.0000");
    v.Set(VAR_VECTOR3, 0, 0, nullptr);
    EXPECT_EQ(Text(v), "X: 0.0000 Y: 0.0000 Z: 0.0000");
    // Unlike SetFloat, this changes the type too, so the former vector3 now prints as a float.
    v.SetFloatValue(0.25f);
    EXPECT_EQ(Text(v), "0.250000");
    v.SetIntValue(-12);
    EXPECT_EQ(Text(v), "-12");
    v.Set(VAR_WCHAR, 0, 0, nullptr);
    EXPECT_EQ(Text(v), "");
    EXPECT_NE(v.GetData(), nullptr);
    // A small destination is never written past.
    v.SetText(u"abcdef");
    // The size includes the terminator: 4 leaves room for three characters and the zero that the
    // next line relies on.
    EXPECT_EQ(v.ToText(buffer, 4), 3u);
    EXPECT_EQ(std::u16string(buffer), u"abc");
}

TEST(ScriptValue, TextFormOfOtherTypesIsRefused) {
    LogCapture log;
    CScriptVarBase w;
    w.Set(VAR_WAIT, 100, 0, nullptr);
    char16_t buffer[8] = {u'x'};
    EXPECT_EQ(w.ToText(buffer, 8), 0u);
    EXPECT_TRUE(log.HasError("Don't know how to convert a token of var type wait into a string."));
    EXPECT_STREQ(GetVarTypeName(42), "unknown");
}

// Writes through the reference land in the script's variable: SetFrom stores 5, op 7 multiplies it
// to 25, and op 10 then finds 25 > 5.
TEST(ScriptValue, ReferencesAreFollowedThroughTheEngine) {
    ScriptHarness h;
    int s = h.engine.NewScript();
    CScript* script = h.engine.PeekScript(s);
    int var = script->AddVar("score", VAR_INT);
    CScriptVarBase ref;
    ref.Set(VAR_DYNAMIC, s, var, nullptr);
    EXPECT_EQ(ref.GetResolvedType(), VAR_INT);
    CScriptVarBase five;
    five.SetIntValue(5);
    EXPECT_TRUE(ref.SetFrom(five));
    ref.ApplyOp(five, 7);
    EXPECT_EQ(script->GetVar(var)->GetInt(), 25);
    EXPECT_TRUE(ref.Compare(five, 10));
    EXPECT_FALSE(ref.Compare(five, 14));  // unknown comparison: false, quietly
    EXPECT_TRUE(h.log.Errors().empty());
    CScriptVarBase dangling;
    // No script has index 99, so the reference resolves to type none and the set is refused.
    dangling.Set(VAR_DYNAMIC, 99, 0, nullptr);
    EXPECT_FALSE(five.SetFrom(dangling));
    EXPECT_TRUE(h.log.HasError("Don't know how to SET int to a none."));
}

// Slot 2 has no type, so the count stops at 2 although slot 3 is typed.
TEST(ScriptValue, CallBlockCountsLeadingTypedSlots) {
    CScriptPassVars block;
    EXPECT_EQ(block.caller, -1);
    block.slots[0].SetType(VAR_INT);
    block.slots[1].SetType(VAR_WCHAR);
    block.slots[3].SetType(VAR_INT);
    EXPECT_EQ(block.GetParmCount(), 2);
    block.caller = 4;
    block.Reset();
    EXPECT_EQ(block.GetParmCount(), 0);
    EXPECT_EQ(block.caller, -1);
}

}  // namespace
