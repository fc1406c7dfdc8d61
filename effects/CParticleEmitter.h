// The particle emitter: a visual thing (type 10) that owns a particle
// system compiled from a particle description, runs its event sequences on
// every logic tick and draws them from one dynamic vertex buffer shared by
// every emitter. It may follow a parent visual, take on the parent's motion
// and heading, and hold its particles in its own moving frame.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "effects/CParticleEventSequence.h"
#include "effects/CParticleScriptToken.h"
#include "effects/ParticleRanges.h"
#include "platform/D3DResult.h"
#include "resources/CVisual.h"

class IDirect3DDevice8;
class IDirect3DVertexBuffer8;

class CParticleEmitter : public CVisual {
public:
    static constexpr int kSortLevel = 100000;
    static constexpr int kVertexCapacity = 6000;
    static constexpr int kPathSize = 256;         // at most 255 characters
    static constexpr int kTextBufferSize = 5000;  // bytes of a description that are read
    static constexpr float kStep = 0.01f;         // the logic tick
    // Particles the pools of one emitter may hold together; the sequences
    // past it get what is left.
    static constexpr int kParticleBudget = 200000;

    CParticleEmitter();
    // The last emitter releases the shared vertex buffer.
    ~CParticleEmitter() override;

    // Follows the parent (position = parent + draw offset, its motion when
    // asked) and updates by one tick.
    void Think() override;
    void Render() override { RenderSequences(); }
    // The device passes: restore with the engine's device; release
    // (sequences, then the shared buffer).
    void RestoreDeviceObjects() override;
    void InitDeviceObjects() override;
    void DeleteDeviceObjects() override;
    void InvalidateDeviceObjects() override;

    virtual void Update(float step, float parentX, float parentY, float parentZ);
    virtual void RenderSequences();
    // Remembers the device, makes the shared buffer when there is none (a
    // failure logs "Error creating particle VB" and is answered), restores
    // every sequence and starts the emitter. A null device does nothing.
    virtual HRESULT RestoreDeviceObjects(IDirect3DDevice8* device);
    // Compiles a description (exactly these bytes) into the emitter; false
    // after logging the compiler's message as an error line, the emitter
    // then holding no sequences. The buffer other emitters draw from stays.
    virtual bool Compile(std::string_view text);
    virtual void Reset();
    virtual void Start() { m_running = true; }
    virtual void Stop() { m_running = false; }
    virtual void StopAndReset();
    virtual bool IsRunning() const { return m_running; }

    // Reads the description from disk (at most 5000 bytes) or else from the
    // archive, compiles it and starts the emitter. A path that does not
    // fit its 255 characters, or a file that cannot be read, leaves the
    // emitter untouched (logged); false then.
    bool LoadFromFile(const char* path);

    const std::vector<std::unique_ptr<CParticleEventSequence>>& Sequences() const { return m_sequences; }
    const char* Path() const { return m_path; }
    IDirect3DDevice8* LastDevice() const { return m_device; }

    // The buffer every emitter draws from, and how many emitters live.
    static IDirect3DVertexBuffer8* SharedVertexBuffer();
    static int LiveCount();

    VectorRange positionRange;
    D3DXVECTOR3 systemPosition;
    bool parentMotion = false;
    bool emissionPaused = false;
    int vertexCapacity = kVertexCapacity;
    bool frameFollow = false;
    float followScale = 5000.0f;
    bool parentDirection = false;

private:
    void ParseDescription(const ParticleTokenList& tokens);
    void ParseSystemBlock(ParticleTokenIter& it, ParticleTokenIter end);
    void ParseSequenceBlock(ParticleTokenIter& it, ParticleTokenIter end, CParticleEventSequence& sequence);
    void ParseSequenceProperty(ParticleTokenIter& it, ParticleTokenIter end, CParticleEventSequence& sequence);
    void ParseEvent(ParticleTokenIter& it, ParticleTokenIter end, CParticleEventSequence& sequence);
    void InvalidateSequences();
    void SetFrameTransform(IDirect3DDevice8* device, float* frameHeading);

    std::vector<std::unique_ptr<CParticleEventSequence>> m_sequences;
    bool m_running = false;
    IDirect3DDevice8* m_device = nullptr;
    char m_path[kPathSize] = {};
};
