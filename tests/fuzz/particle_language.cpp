// Fuzzes the particle description compiler, then runs what compiled: pools
// (kept small) on a recording device, a few hundred updates and a draw, so
// every event, fade and clock move of a description is exercised. The
// input is read as it is and also XOR-ed over a description that uses every
// keyword.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "effects/CParticleEmitter.h"
#include "platform/RecordingDevice.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const char kSeed[] =
    "ParticleSystem \"seed\" 1.0 { Position = XYZ(Random(-1, 1), 0, 2)\n"
    " EventSequence \"a\" { SourceBlendMode = D3DBLEND_ONE DestBlendMode = D3DBLEND_INVSRCALPHA\n"
    "  Texture = \"none.dds\" NumParticles = 40 EmitRate = Random(100, 900) LifeTime = Random(0.5, 2)\n"
    "  Loops = 3 SpawnDir = XYZ(0,1,0) EmitRadius = XYZ(Random(-1,1), 0, 1) Gravity = XYZ(0, -9.8, 0)\n"
    "  initial Size = 1 fade so at 1 Size = 3 initial Color = RGBA(1, 0.5, 0, 1) fade so final Alpha = 0\n"
    "  at 0.5 RedColor = 0.2 at 0.5 GreenColor = 0.3 at 0.5 BlueColor = 0.4 initial Alpha = 1\n"
    "  initial Velocity = XYZ(0, 5, 0) at 0.2 VelocityX = 1 at 0.3 VelocityY = 2 at 0.4 VelocityZ = 3\n"
    "  fade so at 0.9 Velocity = XYZ(1, 1, 1) at 1.5 EventTimer = 0.25 at 0.25 EventTimer = 1.5 }\n"
    " EventSequence \"b\" { LifeTime = 1 EmitRate = 50 at 2 EventTimer = 2 } }\n";

void Check(const uint8_t* data, size_t size) {
    static RecordingDevice* device = new RecordingDevice();
    static CThingList* list = [] {
        auto* l = new CThingList();
        g_engine.thingList = l;
        return l;
    }();
    (void)list;
    g_engine.device = device;
    CParticleEmitter emitter;
    if (!emitter.Compile(std::string_view(reinterpret_cast<const char*>(data), size))) return;
    for (const auto& sequence : emitter.Sequences()) sequence->numParticles = std::min(sequence->numParticles, 64);
    emitter.RestoreDeviceObjects(device);
    emitter.parentDirection = size % 2 == 1;
    emitter.frameFollow = size % 3 == 1;
    for (int i = 0; i < 300; ++i) emitter.Update(i % 7 == 0 ? 0.25f : 0.01f, 0.1f, 0, 0);
    emitter.Render();
    emitter.InvalidateDeviceObjects();
    device->ClearLog();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> seed(kSeed, kSeed + sizeof kSeed - 1);
    return fuzz::CheckRawAndOverSeed(Check, seed, data, size);
}
