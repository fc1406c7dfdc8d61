// The script compiler: turns each line of a script file into at most one op
// of the current function, resolving every name when the line is compiled and
// reporting every error with its file and line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/CScriptOp.h"

class CScript;
class CScriptEngine;
class CScriptFunction;

// The first character of `set` that stands outside double-quoted text, or
// null. A backslash escapes the character after it (which is then neither
// returned nor a quote).
const char16_t* FindCharOutsideQuotes(const char16_t* text, const char16_t* set);
// Cuts the line right behind its first ';' or ':' outside quotes.
void CutScriptLine(std::u16string& line);

// One message the compiler gave, kept so that a later load of the same file
// can give the same messages without compiling again.
struct ScriptCompileMessage {
    enum Kind : uint8_t { Debug, Error, GlobalCreated };
    Kind kind;
    std::string text;  // GlobalCreated: the variable's name
    int slot = -1;     // GlobalCreated: its index in script 0
};

class CScriptParse {
public:
    CScriptParse() = default;

    void SetScript(CScriptEngine* engine, int scriptIndex) {
        m_engine = engine;
        m_scriptIndex = scriptIndex;
    }
    // Records every message (and the global variables created) when set.
    void SetRecorder(std::vector<ScriptCompileMessage>* recorder) { m_recorder = recorder; }

    // Compiles one (already cut) line.
    void ParseLine(const char16_t* line);
    // Finishes every function of the script (also one left without its '}').
    void FinishAll();

    const char* GetScriptName() const;
    // "(File: %s - Line %d)" for the current line.
    const char* GetLocation();
    int GetLineNumber() const { return m_lineNumber; }

private:
    void Report(bool error, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void ParseHeader(const char16_t* text);
    void ParseBody(const char16_t* text);
    void ParseGoto(const char16_t* text);
    void ParseLabel(const char16_t* text);
    void ParseIf(const char16_t* text);
    bool ParseDeclaration(const char16_t* text);
    void ParseStatement(const char16_t* text);
    bool CompileRightSide(CScriptOp& op, const char16_t* text);
    bool CompileArguments(CScriptOp& op, const char16_t* p, const CScriptFunction& callee);
    bool CompileValue(ScriptOperand& out, const char16_t* begin, const char16_t* end);
    bool ResolveVariable(const std::string& upperName, ScriptOperand& out) const;
    CScriptOp* NewOp();
    CScript* Script() const;
    CScript* Global() const;
    CScriptFunction* Current() const;

    int m_lineNumber = 0;
    int m_scriptIndex = -1;
    CScriptEngine* m_engine = nullptr;
    int m_currentFunction = -1;
    int m_braceDepth = -1;
    std::vector<ScriptCompileMessage>* m_recorder = nullptr;
    char m_location[400] = {};
};
