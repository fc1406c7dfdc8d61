// What key bindings need from the script engine for their alias scripts. The
// input manager lives below the script engine, so it reaches scripts through
// this small interface; the script-side implementation is
// scriptlib/KeyScriptHost (installed with CInput::SetScriptHost during the
// one-time set-up). Tests use their own.
#pragma once

class IKeyScriptHost {
public:
    virtual ~IKeyScriptHost() = default;
    // A new, empty script's index; -1 on failure.
    virtual int NewScript() = 0;
    // Compiles the file into the script at the index: the index, or -1.
    virtual int LoadScript(const char* path, int index) = 0;
    // Runs the named function of the script; false when the script is not active.
    virtual bool RunFunction(int index, const char* upperCaseName) = 0;
    // Deletes the script and frees its slot. Does nothing once the script
    // engine is gone.
    virtual void DeleteScript(int index) = 0;
};
