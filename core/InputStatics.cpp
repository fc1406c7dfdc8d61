// Building and tearing down the static input manager and settings object.
#include "core/InputStatics.h"

#include "core/CInput.h"
#include "core/CSettings.h"
#include "core/EngineGlobals.h"
#include "core/EngineStatics.h"

namespace {

CInput* g_staticInput = nullptr;
CSettings* g_staticSettings = nullptr;

void CreateInput() {
    if (g_staticInput == nullptr) {
        g_staticInput = new CInput();
    }
}

// The input manager goes after the script engine: its bindings then find no
// engine and delete no script.
void DestroyInput() {
    if (g_engine.input == g_staticInput) {
        g_engine.input = nullptr;
    }
    delete g_staticInput;
    g_staticInput = nullptr;
}

void CreateSettings() {
    if (g_staticSettings == nullptr) {
        g_staticSettings = new CSettings();
    }
}

void DestroySettings() {
    delete g_staticSettings;
    g_staticSettings = nullptr;
}

} // namespace

void ProvideInputStatics() {
    ProvideEngineStatic(EngineStaticSlot::Input, &CreateInput, &DestroyInput);
    ProvideEngineStatic(EngineStaticSlot::Settings, &CreateSettings, &DestroySettings);
}

CInput* GetStaticInput() {
    return g_staticInput;
}

CSettings* GetStaticSettings() {
    return g_staticSettings;
}
