// A script engine for one test, with helpers to load script text written as
// UTF-8 (stored as the engine reads it: UTF-16 LE with BOM and CR LF) and to
// read variables back as text.
#pragma once

#include <string>

#include "script/CScript.h"
#include "script/CScriptEngine.h"
#include "tests/support/LogCapture.h"
#include "tools/ScriptTextWriter.h"

class ScriptHarness {
public:
    // Loads the text into a new script; answers its index (-1 on failure).
    int Load(const std::string& utf8, const char* path = "script\\test.c") {
        int index = engine.NewScript();
        std::string bytes = datakit::Utf8ToScriptText(utf8);
        return engine.LoadScriptFromMemory(path, bytes.data(), bytes.size(), index);
    }
    // Loads "void MAIN()\n{\n<body>\n}\n" and runs MAIN; answers the index.
    int RunMain(const std::string& body) {
        int index = Load("void MAIN()\n{\n" + body + "\n}\n");
        if (index >= 0) engine.RunFunction(index, "MAIN");
        return index;
    }
    // The variable's text form ("<missing>" when the script has none).
    std::string Var(int script, const char* name) {
        CScript* s = engine.PeekScript(script);
        int i = s ? s->FindVarIndex(name) : -1;
        if (i < 0) return "<missing>";
        char16_t buffer[4096];
        size_t n = s->GetVar(i)->ToText(buffer, 4096);
        std::string out;
        for (size_t k = 0; k < n; ++k) out.push_back(buffer[k] < 0x80 ? char(buffer[k]) : '?');
        return out;
    }

    CScriptEngine engine;
    LogCapture log;
};
