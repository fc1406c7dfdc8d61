// Animation position, skin and drawing of animated-model visuals.
#include "resources/CAnimInstance.h"

#include <cctype>
#include <cmath>

#include "core/CD3DApplication.h"
#include "core/EngineGlobals.h"
#include "platform/D3D8Interfaces.h"
#include "resources/CManager.h"
#include "resources/CResourceAnim.h"
#include "resources/CResourceTex.h"
#include "resources/CVisualMulti.h"
#include "resources/ResourceType.h"

namespace {
// Plays one animation of the owner's model, looking the model up afresh on each use and doing
// without it when the resource is of another type. Render advances the position, counted in
// frames, by the elapsed time and then draws at that position. Setting a skin only loads a
// resource id; the texture is fetched at the first draw that needs it and cached until the skin
// changes.
CResourceAnim* Model(CVisualMulti* owner) { return dynamic_cast<CResourceAnim*>(owner->GetResource()); }
}  // namespace

void CAnimInstance::SetSkin(const char* file) {
    CManager* m = g_engine.resourceManager;
    if (!m) return;
    if (m_skinId) m->Release(m_skinId);
    m_skinId = m->LoadResource(kResourceTexture, file ? file : "");
    // Dropping the cached texture makes the next draw resolve the new id.
    m_cachedSkin = nullptr;
}

void CAnimInstance::ReleaseSkin() {
    if (m_skinId && g_engine.resourceManager) g_engine.resourceManager->Release(m_skinId);
    m_skinId = 0;
    m_cachedSkin = nullptr;
}

void CAnimInstance::ResolveSkin() {
    CManager* m = g_engine.resourceManager;
    // Until the engine runs nothing is cached, so later draws try again.
    if (m_cachedSkin || !g_engine.engineRunning || !m) return;
    if (auto* tex = dynamic_cast<CResourceTex*>(m->Get(m_skinId))) {
        tex->Load();
        m_cachedSkin = tex->GetTexture();
    }
}

void CAnimInstance::SetAnimByName(const char* name, int start) {
    std::string upper = name ? name : "";
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    CResourceAnim* model = Model(m_owner);
    m_anim = model ? model->FindAnim(upper.c_str()) : 0;
    // A start of -1 keeps the current position, so the new animation carries on from there.
    if (start != -1) m_position = static_cast<float>(start);
}

void CAnimInstance::SetAnim(int index, int start) {
    m_anim = index;
    if (start != -1) m_position = static_cast<float>(start);
}

int CAnimInstance::FrameCount() const {
    CResourceAnim* model = Model(m_owner);
    return model ? model->GetFrameCount(m_anim) : 0;
}

void CAnimInstance::Advance(float elapsed) {
    m_position += elapsed * m_speed * kFramesPerSecond;
    const int n = FrameCount();
    if (n <= 0 || !std::isfinite(m_position)) {
        m_position = 0;
    } else if (m_position >= static_cast<float>(n)) {
        // Running past the end restarts at frame 0 and drops the overshoot: 10.4 of 10 frames
        // becomes 0, not 0.4.
        m_position = 0;
    } else if (m_position < 0) {
        // Backward play wraps from the end: with 10 frames, -12 gives -2 and then 8.
        m_position = std::fmod(m_position, static_cast<float>(n)) + static_cast<float>(n);
        // A tiny negative position can round up to exactly n, which is outside the range.
        if (m_position >= static_cast<float>(n)) m_position = 0;
    }
}

void CAnimInstance::Draw() {
    CResourceAnim* model = Model(m_owner);
    IDirect3DDevice8* d = g_engine.device;
    if (!model || !d) return;
    if (m_skinId) {
        ResolveSkin();
        d->SetTexture(0, m_cachedSkin);
    }
    // Position 3.25 gives frame 3 and fraction 0.25.
    const int frame = static_cast<int>(m_position);
    const float fraction = m_position - static_cast<float>(frame);
    model->RenderFrame(m_anim, frame, fraction, m_owner->tint, 0);
    if (m_owner->shadow == 1) {
        // The shadow is a second pass over the same pose, with its own world matrix and a fixed
        // value in place of the tint.
        d->SetTransform(D3DTS_WORLD, &m_owner->shadowMatrix);
        model->RenderFrame(m_anim, frame, fraction, 0x28000000, 0);
    }
}

void CAnimInstance::Render() {
    Advance(g_engine.app ? g_engine.app->GetElapsedTime() : 0.0f);
    Draw();
}
