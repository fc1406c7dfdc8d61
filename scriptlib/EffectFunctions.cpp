// Particle and lightning functions for scripts.
#include "scriptlib/EffectFunctions.h"

#include <string>

#include "core/Log.h"
#include "effects/CLightning.h"
#include "effects/CParticleEmitter.h"
#include "scriptlib/NativeSupport.h"

namespace scriptlib {
namespace {

// Both particle setters go through this lookup and leave everything unchanged when it gives null.
CParticleEmitter* FindEmitter(const CScriptPassVars* block, const char* badIdFormat, const char* function) {
    return FindKind<CParticleEmitter>(block, 0, badIdFormat, function, "particle emitter");
}

}  // namespace

void CreateParticle(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string file;
    if (!ReadText(block, 0, "CreateParticle", &file)) return;
    auto* emitter = new CParticleEmitter();
    // The emitter gets no name, and its device objects are not asked for yet because its file has
    // not been loaded.
    const int id = AddCreatedThing(emitter, nullptr, false);
    // A negative id means the emitter was not taken in; the pointer is not used after that and the
    // script gets no result.
    if (id < 0) return;
    // The file comes first so that the device objects are made for the loaded settings.
    emitter->LoadFromFile(file.c_str());
    emitter->InitDeviceObjects();
    SetIntResult(block, id);
}

void ParticleSetPause(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CParticleEmitter* emitter = FindEmitter(block, "EntSetParticleSpawn> Int %d is invalid.", "ParticleSetPause");
    // Any number but 0 pauses the emission, negative ones too.
    if (emitter != nullptr) emitter->emissionPaused = ReadInt(block, 1) != 0;
}

void ParticleSetFrameFollow(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CParticleEmitter* emitter =
        FindEmitter(block, "ParticleSetFrameFollow> Int %d is invalid.", "ParticleSetFrameFollow");
    if (emitter != nullptr) emitter->frameFollow = ReadInt(block, 1) != 0;
}

void CreateLightning(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    D3DXVECTOR3 start, end;
    // The ends are in slots 1 and 2, behind the text of slot 0. A failed start keeps the end from
    // being read.
    if (!ReadVector(block, 1, "CreateLightning", &start) || !ReadVector(block, 2, "CreateLightning", &end)) return;
    // The ends are tested before the bolt is allocated, so a refused call leaves nothing behind.
    if (!CLightning::EndsAreValid(start, end)) {
        LogErrorMessage("CreateLightning> the end points must be finite numbers.");
        return;
    }
    auto* bolt = new CLightning();
    const int id = AddCreatedThing(bolt, nullptr, false);
    if (id < 0) return;
    bolt->SetEnds(start, end);
    bolt->InitDeviceObjects();
    SetIntResult(block, id);
}

}  // namespace scriptlib
