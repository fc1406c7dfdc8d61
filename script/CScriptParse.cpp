// The script compiler: headers, braces, gotos, labels, ifs, declarations and
// statements, one op a line.
#include "script/CScriptParse.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Log.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"
#include "script/ScriptText.h"

using namespace scripttext;

namespace {

// The loop stops at the terminator of `set`, so a zero character never matches and an empty set
// matches nothing.
bool InSet(char16_t c, const char16_t* set) {
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

// The leading integer of the text, as the C library's atol reads it, held to
// the int range.
int32_t LeadingInt(const char16_t* b, const char16_t* e) {
    // At most one sign is consumed; the digits must follow it directly, otherwise the result is 0.
    bool negative = false;
    if (b < e && (*b == u'-' || *b == u'+')) negative = *b++ == u'-';
    int64_t v = 0;
    for (; b < e && *b >= u'0' && *b <= u'9'; ++b) {
        v = v * 10 + (*b - u'0');
        // Held at 2147483648, one past INT_MAX, after each digit: the product cannot overflow 64
        // bits however long the number is, and -2147483648 stays reachable. "99999999999" ends as
        // 2147483647, "-99999999999" as -2147483648.
        if (v > int64_t(INT_MAX) + 1) v = int64_t(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return int32_t(v);
}

// The text as a decimal number, as atof reads it, stored as a float.
float LeadingFloat(const char16_t* b, const char16_t* e) {
    // The range is a slice of a longer line and has no terminator of its own, so strtod gets a
    // terminated copy.
    std::string s = Narrow(b, e);
    double d = std::strtod(s.c_str(), nullptr);
    // Only a NaN differs from itself; it is stored as 0. The two range checks below come before
    // the cast because converting a double beyond the float range is undefined in C++.
    if (d != d) return 0.0f;
    if (d > FLT_MAX) return __builtin_inff();
    if (d < -FLT_MAX) return -__builtin_inff();
    return float(d);
}

// Strips blanks but no tabs. A range of nothing but blanks becomes empty, with the result equal to
// `b`.
const char16_t* TrimEnd(const char16_t* b, const char16_t* e) {
    while (e > b && e[-1] == u' ') --e;
    return e;
}

}  // namespace

const char16_t* FindCharOutsideQuotes(const char16_t* text, const char16_t* set) {
    if (!text) return nullptr;
    bool quoted = false;
    for (const char16_t* p = text; *p; ++p) {
        if (*p == u'\\') {
            // A backslash as the last character ends the search here; stepping over it would carry
            // `p` past the terminator.
            if (!p[1]) break;
            ++p;  // the escaped character counts for nothing
            continue;
        }
        if (*p == u'"') {
            quoted = !quoted;
            continue;
        }
        // Quotes and backslashes were handled above, so neither can be found through `set`.
        if (!quoted && InSet(*p, set)) return p;
    }
    return nullptr;
}

// The ending character is kept because the parser needs it: ParseBody knows a label by its ':' and
// a return by its ';'. `x = 1; // note` becomes `x = 1;`, and a line with neither character stays
// whole.
void CutScriptLine(std::u16string& line) {
    const char16_t* cut = FindCharOutsideQuotes(line.c_str(), u";:");
    if (cut) line.resize(size_t(cut - line.c_str()) + 1);
}

// The script and function are looked up by index on each use, and no pointer to them is kept
// between lines. Callers have to expect null, as without an engine.
CScript* CScriptParse::Script() const { return m_engine ? m_engine->PeekScript(m_scriptIndex) : nullptr; }
CScript* CScriptParse::Global() const { return m_engine ? m_engine->GetGlobalScript() : nullptr; }
CScriptFunction* CScriptParse::Current() const {
    CScript* s = Script();
    return s ? s->GetFunction(m_currentFunction) : nullptr;
}

const char* CScriptParse::GetScriptName() const {
    CScript* s = Script();
    return s ? s->GetPath() : "";
}

// The text sits in a buffer of this object, so the next call overwrites it. A long path is cut to
// fit.
const char* CScriptParse::GetLocation() {
    std::snprintf(m_location, sizeof m_location, "(File: %s - Line %d)", GetScriptName(), m_lineNumber);
    return m_location;
}

// The finished text goes to the log through "%s", so a percent sign quoted from a script line is
// not read as a format again.
void CScriptParse::Report(bool error, const char* format, ...) {
    char text[kLogBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (error)
        LogErrorMessage("%s", text);
    else
        LogMessage("%s", text);
    if (m_recorder)
        m_recorder->push_back({error ? ScriptCompileMessage::Error : ScriptCompileMessage::Debug, text, -1});
}

// Two fields hold the state between lines. m_currentFunction is -1 outside a function, where a
// header is expected; after the header m_braceDepth is -1 until the '{' comes; from 0 upwards the
// line belongs to the body. The line number rises before any test, so blank and comment lines
// count too and messages match the file.
void CScriptParse::ParseLine(const char16_t* line) {
    ++m_lineNumber;
    if (!line || !Script()) return;
    const char16_t* text = SkipBlanks(line);
    if (!*text || *text == u'/') return;
    if (m_currentFunction == -1) {
        ParseHeader(text);
        return;
    }
    // Until the '{' is found, each other line is reported and dropped. Whatever follows the '{' on
    // its own line is not compiled.
    if (m_braceDepth == -1) {
        if (*text == u'{')
            m_braceDepth = 0;
        else
            Report(true, "Expected a { %s.", GetLocation());
        return;
    }
    ParseBody(text);
}

void CScriptParse::ParseHeader(const char16_t* text) {
    CScript* script = Script();
    if (!StartsWithNoCase(text, "void")) {
        Report(true, "Expected to find a function header, not %s in script %s at line %d.", Narrow(text).c_str(),
               script->GetPath(), m_lineNumber);
        return;
    }
    // The 4 is the length of "void".
    const char16_t* name = SkipBlanks(text + 4);
    const char16_t* paren = name;
    while (*paren && *paren != u'(') ++paren;
    if (!*paren) {
        Report(true, "Couldn't read function name %s in %s at line %d.", Narrow(name).c_str(), script->GetPath(),
               m_lineNumber);
        return;
    }
    // Names are upper-cased here and again at each lookup, which makes calls independent of case.
    // `void Main (` gives "MAIN", the blank before the '(' being trimmed.
    std::string upper = NarrowUpper(name, TrimEnd(name, paren));
    int index = script->AddFunction(upper.c_str(), nullptr, nullptr);
    // When the function cannot be added the parser stays outside, and the next line is read as a
    // header again.
    if (index < 0) return;
    m_currentFunction = index;
    m_braceDepth = -1;
}

void CScriptParse::ParseBody(const char16_t* text) {
    if (*text == u'}') {
        // The function's own braces are depth 0: '{' sets 0, a nested '{' gives 1, its '}' returns
        // to 0, and the last '}' reaches -1. Finish must run before m_currentFunction is cleared,
        // since Current() looks the function up by it.
        if (--m_braceDepth == -1) {
            if (CScriptFunction* f = Current()) f->Finish();
            m_currentFunction = -1;
        }
        return;
    }
    if (*text == u'{') {
        ++m_braceDepth;
        return;
    }
    if (StartsWithNoCase(text, "goto ")) {
        ParseGoto(text);
        return;
    }
    // The ';' must follow at once, so a name that merely begins with "return", as in `returned =
    // 1;`, goes on to the tests below.
    if (StartsWithNoCase(text, "return") && *SkipBlanks(text + 6) == u';') {
        if (CScriptOp* op = NewOp()) {
            op->opCode = OP_RETURN;
            op->kind = OPKIND_RETURN;
        }
        return;
    }
    if (StartsWithNoCase(text, "if ")) {
        ParseIf(text);
        return;
    }
    // A ':' outside quotes makes the line a label, whatever else it holds, so this stands before
    // declarations and statements. `Say("a:b");` is not caught, its colon being quoted.
    if (FindCharOutsideQuotes(text, u":")) {
        ParseLabel(text);
        return;
    }
    // True means the line was dealt with, even if with an error; just a line without a type word
    // goes on as a statement.
    if (!ParseDeclaration(text)) ParseStatement(text);
}

CScriptOp* CScriptParse::NewOp() {
    CScriptFunction* f = Current();
    if (!f) return nullptr;
    int index = f->AddOp();
    CScriptOp* op = f->GetOp(index);
    // Braces produce no op of their own, so the depth stored here is what shows in the ops where a
    // block begins and ends.
    if (op) op->braceDepth = m_braceDepth;
    return op;
}

// The label may stand further down, so its name is stored as a text constant and `jump` is left
// for when the function is finished. Unlike variable names, it is not upper-cased.
void CScriptParse::ParseGoto(const char16_t* text) {
    const char16_t* name = SkipBlanks(text + 5);
    const char16_t* end = FindCharOutsideQuotes(name, u" ;");
    if (!end) end = End(name);
    CScriptOp* op = NewOp();
    if (!op) return;
    op->opCode = OP_GOTO;
    op->kind = OPKIND_GOTO;
    op->args[0].kind = OPERAND_CONSTANT;
    op->args[0].type = VAR_WCHAR;
    op->args[0].constant.SetText(name, size_t(end - name));
}

// The name ends at the first blank or colon, so `start :` and `start:` both give "start". The op
// keeps OP_NONE, as a label does nothing when reached.
void CScriptParse::ParseLabel(const char16_t* text) {
    const char16_t* end = FindCharOutsideQuotes(text, u" :");
    if (!end) end = End(text);
    CScriptOp* op = NewOp();
    if (!op) return;
    op->opCode = OP_NONE;
    op->kind = OPKIND_LABEL;
    op->args[0].kind = OPERAND_CONSTANT;
    op->args[0].type = VAR_WCHAR;
    op->args[0].constant.SetText(text, size_t(end - text));
}

void CScriptParse::ParseIf(const char16_t* text) {
    const char16_t* p = SkipBlanks(text + 3);
    // The op is made before anything is checked. A broken if thus still exists as an always false
    // one guarding its block; without it the block would run unconditionally.
    CScriptOp* op = NewOp();
    if (!op) return;
    op->kind = OPKIND_IF;
    op->alwaysFalse = true;  // until the whole line compiled
    if (*p != u'(') {
        Report(true, "Missing left parenthesis in if statement. (%s) %s.", Narrow(p).c_str(), GetLocation());
        return;
    }
    // The left operand starts right behind the '(' (a blank there leaves it
    // empty, which fails as a value).
    ++p;
    // For `if (HP<=10)` the left operand stops at '<' and is "HP", the operator is "<=", and the
    // right operand runs to the ')' and is "10".
    const char16_t* leftEnd = FindCharOutsideQuotes(p, u" ,=><!");
    if (!leftEnd) {
        Report(true, "Error in if statement. %s", GetLocation());
        return;
    }
    // The result is not tested: a value that fails has reported itself and leaves the operand as
    // OPERAND_NONE, while the line goes on compiling. The right operand is treated the same way.
    CompileValue(op->args[0], p, leftEnd);
    const char16_t* q = SkipBlanks(leftEnd);
    // The two-character operators come first; if "<" were tried before "<=", the '=' would be left
    // over as the start of the right operand.
    static const struct {
        const char* text;
        ScriptOpCode code;
    } kOps[] = {{"==", OP_EQUAL}, {"!=", OP_NOT_EQUAL}, {">=", OP_GREATER_EQUAL},
                {"<=", OP_LESS_EQUAL}, {"<", OP_LESS}, {">", OP_GREATER}};
    ScriptOpCode code = OP_NONE;
    for (const auto& o : kOps) {
        if (StartsWithNoCase(q, o.text)) {
            code = o.code;
            q += std::strlen(o.text);
            break;
        }
    }
    // A single '=' ends the left operand but is no comparison, so `if (A = 1)` is reported here.
    if (code == OP_NONE) {
        Report(true, "Unknown op in if statement. %s", GetLocation());
        return;
    }
    q = SkipBlanks(q);
    const char16_t* rightEnd = FindCharOutsideQuotes(q, u" )");
    if (!rightEnd) {
        Report(true, "Error in if statement. %s", GetLocation());
        return;
    }
    CompileValue(op->args[1], q, rightEnd);
    op->opCode = code;
    op->alwaysFalse = false;
}

// Returns false when the line has no type word, and true otherwise, also after an error. `int hp =
// 5;` adds HP and then compiles `hp = 5;` as a normal statement.
bool CScriptParse::ParseDeclaration(const char16_t* text) {
    const char16_t* p = text;
    bool global = false;
    if (StartsWithNoCase(p, "global ")) {
        global = true;
        p += 7;  // the type word follows its one blank
    }
    static const struct {
        const char* word;
        ScriptVarType type;
    } kTypes[] = {{"int ", VAR_INT}, {"float ", VAR_FLOAT}, {"string ", VAR_WCHAR}, {"vector3 ", VAR_VECTOR3}};
    ScriptVarType type = VAR_NONE;
    for (const auto& t : kTypes) {
        if (StartsWithNoCase(p, t.word)) {
            type = t.type;
            p += std::strlen(t.word);
        }
    }
    if (type == VAR_NONE) return false;
    const char16_t* name = SkipBlanks(p);
    const char16_t* end = name;
    while (*end && *end != u' ' && *end != u'=' && *end != u';') ++end;
    if (!*end) {
        Report(true, "Missing ; or = while declaring a variable. (%s) %s", Narrow(name).c_str(), GetLocation());
        return true;
    }
    CScript* target = global ? Global() : Script();
    if (!target) return true;
    std::string upper = NarrowUpper(name, end);
    // An existing variable keeps its slot and its type, whatever type this line names. That gives
    // a plain message and no error, and an initial value is still compiled below.
    int existing = target->FindVarIndex(upper.c_str());
    if (existing >= 0) {
        Report(false, "Var %s already exists in slot %d.", upper.c_str(), existing);
    } else {
        int slot = target->AddVar(upper.c_str(), type);
        // Recorded when another script's line really created the variable in script 0: the
        // compiled ops name it by this slot, so a load that skips compiling needs to know it.
        if (global && slot >= 0 && m_recorder && target != Script())
            m_recorder->push_back({ScriptCompileMessage::GlobalCreated, upper, slot});
    }
    const char16_t* eq = name;
    while (*eq && *eq != u'=') ++eq;
    // Starting from the name leaves out "global" and the type word, so the statement parser sees
    // an ordinary assignment.
    if (*eq == u'=') ParseStatement(name);
    return true;
}

void CScriptParse::ParseStatement(const char16_t* text) {
    // Made first, with OP_NONE as its code, so a line that fails further down leaves an op that
    // does nothing.
    CScriptOp* op = NewOp();
    if (!op) return;
    // The first position outside quotes where an assignment operator begins.
    static const struct {
        const char* text;
        ScriptOpCode code;
    } kOps[] = {{"+=", OP_ADD}, {"-=", OP_SUBTRACT}, {"*=", OP_MULTIPLY}, {"/=", OP_DIVIDE}, {"=", OP_SET}};
    const char16_t* at = nullptr;
    ScriptOpCode code = OP_NONE;
    size_t length = 0;
    bool quoted = false;
    // The scan goes left to right, so in `hp += 5` the '+' is reached before the '=' and "+=" is
    // what matches. Quoted text is passed over, keeping an '=' inside a string from counting.
    for (const char16_t* p = text; *p && !at; ++p) {
        if (*p == u'\\') {
            if (!p[1]) break;
            ++p;
            continue;
        }
        if (*p == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        for (const auto& o : kOps) {
            if (StartsWithNoCase(p, o.text)) {
                at = p;
                code = o.code;
                length = std::strlen(o.text);
                break;
            }
        }
    }
    if (!at) {
        // Without an operator the line has to be a call. A lone value such as `hp;` compiles
        // successfully but leaves calledScript at -1, so it is turned into OP_NONE.
        op->opCode = OP_CALL;
        if (!CompileRightSide(*op, text) || op->calledScript == -1) op->opCode = OP_NONE;
        return;
    }
    std::string name = NarrowUpper(text, TrimEnd(text, at));
    bool known = ResolveVariable(name, op->destination);
    if (!known)
        Report(true, "%s is an undeclared variable. %s", Narrow(text, TrimEnd(text, at)).c_str(), GetLocation());
    if (!known) return;
    op->opCode = code;
    if (!CompileRightSide(*op, SkipBlanks(at + length))) op->opCode = OP_NONE;
}

// The script's own variables are searched first, so a local one hides a global one of the same
// name. Code of script 0 finds its own variables as local. On failure `out` is left untouched.
bool CScriptParse::ResolveVariable(const std::string& upperName, ScriptOperand& out) const {
    CScript* script = Script();
    CScript* global = Global();
    int index = script ? script->FindVarIndex(upperName.c_str()) : -1;
    if (index >= 0) {
        out.kind = OPERAND_LOCAL;
        out.index = index;
        out.type = script->GetVar(index)->GetType();
        return true;
    }
    index = global ? global->FindVarIndex(upperName.c_str()) : -1;
    if (index >= 0) {
        out.kind = OPERAND_GLOBAL;
        out.index = index;
        out.type = global->GetVar(index)->GetType();
        return true;
    }
    return false;
}

bool CScriptParse::CompileRightSide(CScriptOp& op, const char16_t* text) {
    // The '(' must be outside quotes, so `"a(b"` is still a plain value. A plain value goes into
    // args[0], the slot a call uses for its first argument.
    if (!FindCharOutsideQuotes(text, u"(")) {
        const char16_t* end = FindCharOutsideQuotes(text, u" ;");
        return CompileValue(op.args[0], text, end ? end : End(text));
    }
    const char16_t* nameEnd = text;
    while (*nameEnd && *nameEnd != u' ' && *nameEnd != u'(') ++nameEnd;
    if (nameEnd == text) {
        Report(true, "Error reading function name. %s", GetLocation());
        return false;
    }
    std::string name = NarrowUpper(text, nameEnd);
    CScript* script = Script();
    CScript* global = Global();
    const CScriptFunction* callee = nullptr;
    // The script's own functions win over those of script 0. The callee must already exist when
    // the line is compiled, since the index is fixed here.
    int index = script->FindFunction(name.c_str());
    if (index >= 0) {
        op.calledScript = CScriptOp::kCallSelf;
        callee = script->GetFunction(index);
    } else if (global && (index = global->FindFunction(name.c_str())) >= 0) {
        op.calledScript = 0;
        callee = global->GetFunction(index);
    }
    if (!callee) {
        Report(true, "%s is an undeclared function. %s", name.c_str(), GetLocation());
        op.calledScript = -1;
        return false;
    }
    op.calledFunction = index;
    // Steps over the '(' or over one blank before it. With `Foo (1)` the '(' is still ahead, and
    // CompileArguments skips it.
    const char16_t* p = SkipBlanks(*nameEnd ? nameEnd + 1 : nameEnd);
    if (*p == u')') {
        if (callee->GetParmCount() > 0) {
            Report(true, "%s requires %d parms, not 0. %s", callee->GetName(), callee->GetParmCount(), GetLocation());
            return false;
        }
        return true;
    }
    return CompileArguments(op, p, *callee);
}

// Walks the values from left to right. For `1, "a,b");` the first ends at the comma and the second
// at the ')', because the quoted comma does not count: two values.
bool CScriptParse::CompileArguments(CScriptOp& op, const char16_t* p, const CScriptFunction& callee) {
    if (*p == u'(') ++p;
    int count = 0;
    for (;;) {
        p = SkipBlanks(p);
        if (*p == u',') p = SkipBlanks(p + 1);
        // The last value runs to the end of the line when nothing ends it
        // (an unclosed string: its own message, not a count of values).
        const char16_t* found = FindCharOutsideQuotes(p, u", );");
        const char16_t* end = found ? found : End(p);
        // An empty stretch, as in `Foo( )` or between two commas, is not counted as a value.
        if (end > p) {
            ScriptOperand scratch;
            // Values past the ninth go into a scratch operand, so they are still checked and
            // counted for the message without writing beyond `args`.
            ScriptOperand& slot = count < CScriptOp::kArgCount ? op.args[count] : scratch;
            if (!CompileValue(slot, p, end)) return false;
            ++count;
        }
        if (!found || *end == u')' || *end == u';') break;
        p = end;
    }
    int parms = callee.GetParmCount();
    if (count != parms) {
        Report(true, "Function %s requires %d parms, not %d. %s", callee.GetName(), parms, count, GetLocation());
        return false;
    }
    const CScriptPassVars& sig = callee.GetSignature();
    // The types must match exactly, with no int to float conversion here. A mismatch is reported,
    // counting parms from 0, but the call stays compiled.
    for (int i = 0; i < count; ++i) {
        ScriptVarType want = sig.slots[i].GetType();
        if (op.args[i].type != want)
            Report(true, "Parm %d expecting a %s, not a %s in function %s. %s", i, GetVarTypeName(want),
                   GetVarTypeName(op.args[i].type), callee.GetName(), GetLocation());
    }
    return true;
}

bool CScriptParse::CompileValue(ScriptOperand& out, const char16_t* begin, const char16_t* end) {
    if (begin < end && IsNumberChar(*begin)) {
        const char16_t* p = begin;
        while (p < end && IsNumberChar(*p)) ++p;
        out.kind = OPERAND_CONSTANT;
        // A '.' right after the leading number characters decides the type: `3` is an int and
        // `3.0` a float. This matters for calls, where a float parm given `3` is reported.
        if (p < end && *p == u'.') {
            out.type = VAR_FLOAT;
            out.constant.SetFloatValue(LeadingFloat(begin, end));
        } else {
            out.type = VAR_INT;
            out.constant.SetIntValue(LeadingInt(begin, end));
        }
        return true;
    }
    if (begin < end && *begin == u'"') {
        // Finds the closing quote, stepping over escaped characters so that `\"` does not end the
        // string. The backslashes are still in the text handed to SetText.
        const char16_t* p = begin + 1;
        while (p < end && *p != u'"') {
            if (*p == u'\\' && p + 1 < end) ++p;
            ++p;
        }
        if (p >= end) {
            Report(true, "String %s missing closing quotes %s", Narrow(begin + 1, end).c_str(), GetLocation());
            return false;
        }
        out.kind = OPERAND_CONSTANT;
        out.type = VAR_WCHAR;
        out.constant.SetText(begin + 1, size_t(p - begin - 1));
        return true;
    }
    // Whatever is neither a number nor a quoted string is taken as a variable name.
    std::string name = NarrowUpper(begin, end);
    if (!ResolveVariable(name, out)) {
        Report(true, "%s is an undeclared variable. %s", Narrow(begin, end).c_str(), GetLocation());
        return false;
    }
    return true;
}

// Functions closed by their '}' were finished in ParseBody already, so Finish is called on them a
// second time here and has to stand that.
void CScriptParse::FinishAll() {
    CScript* s = Script();
    if (!s) return;
    for (int i = 0; i < s->GetFunctionCount(); ++i)
        if (CScriptFunction* f = s->GetFunction(i)) f->Finish();
}
