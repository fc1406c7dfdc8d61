// Building the provided singletons in slot order, and the one ordered
// shut-down every exit path runs.
#include <cstdlib>
#include <vector>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/EngineStatics.h"
#include "core/PathServices.h"

namespace {

// Builds the registered singletons in slot order and takes them down again around the scene list.
// Hooks must be provided before StartEngineStatics, which closes registration through g_started.
// ShutdownEngine first empties the step stack, then tears down the slots that were built.
struct SlotHooks {
    void (*create)() = nullptr;
    void (*destroy)() = nullptr;
    bool built = false;
};

struct ShutdownStep {
    void (*step)(void*);
    void* context;
};

constexpr int kSlotCount = 8;
SlotHooks g_slots[kSlotCount + 1];
std::vector<ShutdownStep> g_steps;
bool g_started = false;
bool g_shuttingDown = false;

void BuildSlot(EngineStaticSlot slot) {
    SlotHooks& hooks = g_slots[static_cast<int>(slot)];
    if (hooks.built) return;
    // Set before create runs, so a create that leads back here does not build the slot twice.
    hooks.built = true;
    if (hooks.create != nullptr) hooks.create();
}

void TearDownSlot(EngineStaticSlot slot) {
    SlotHooks& hooks = g_slots[static_cast<int>(slot)];
    if (!hooks.built) return;
    hooks.built = false;
    if (hooks.destroy != nullptr) hooks.destroy();
}

void ShutdownAtExit() { ShutdownEngine(); }

}  // namespace

void ProvideEngineStatic(EngineStaticSlot slot, void (*create)(), void (*destroy)()) {
    const int index = static_cast<int>(slot);
    // Slot numbers index the array directly, which is why it has one extra element and 0 is
    // refused.
    if (index < 1 || index > kSlotCount || g_started) return;
    g_slots[index].create = create;
    g_slots[index].destroy = destroy;
}

bool StartEngineStatics() {
    if (g_started) return true;
    g_started = true;
    const bool inFolder = SetDirToExe();
    // The record is reset before any create hook runs, so what a hook stores in it survives.
    g_engine.Reset();
    BuildSlot(EngineStaticSlot::Input);
    BuildSlot(EngineStaticSlot::Zone);
    BuildSlot(EngineStaticSlot::Settings);
    BuildSlot(EngineStaticSlot::SoundManager);
    // This flag outlives ResetEngineStaticsForTesting, so restarting in one process does not
    // register the handler again.
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
        atExitRegistered = true;
        std::atexit(&ShutdownAtExit);
    }
    return inFolder;
}

void AddShutdownStep(void (*step)(void* context), void* context) {
    if (step != nullptr) g_steps.push_back({step, context});
}

void ShutdownEngine() {
    if (g_shuttingDown) return;  // a step that exits the program lands here again
    g_shuttingDown = true;
    while (!g_steps.empty()) {
        const ShutdownStep step = g_steps.back();
        // Removed before it runs, so a step never repeats; a step added meanwhile runs next.
        g_steps.pop_back();
        step.step(step.context);
    }
    TearDownSlot(EngineStaticSlot::SoundManager);
    TearDownSlot(EngineStaticSlot::Settings);
    TearDownSlot(EngineStaticSlot::Zone);
    // Things are deleted after the zone is torn down but while the input manager still exists.
    g_thingList.DeleteAll();
    TearDownSlot(EngineStaticSlot::Input);
    g_shuttingDown = false;
}

void ResetEngineStaticsForTesting() {
    ShutdownEngine();
    for (SlotHooks& hooks : g_slots) hooks = SlotHooks{};
    // ShutdownEngine leaves g_started set, so without this line the next StartEngineStatics would
    // return at once.
    g_started = false;
}
