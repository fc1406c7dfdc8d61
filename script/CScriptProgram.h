// A compiled script file kept by the engine, so that further scripts loaded
// from the same file share its functions instead of compiling it again. It is
// reused only when a fresh compile would give the very same result: the same
// lines, the same global script and the same variables already declared in
// the target script.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "script/CScriptFunction.h"
#include "script/CScriptParse.h"

struct CScriptProgram {
    struct Function {
        std::string name;
        std::shared_ptr<CScriptFunctionBody> body;
    };
    using VarList = std::vector<std::pair<std::string, ScriptVarType>>;

    std::vector<std::u16string> lines;
    uint32_t globalGeneration = 0;  // of script 0 after the compile
    VarList varsBefore;             // the target script's variables before
    VarList varsCreated;            // the variables the compile declared in it
    std::vector<Function> functions;
    std::vector<ScriptCompileMessage> messages;
};
