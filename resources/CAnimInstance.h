// The animation state of one MD2 or BVM visual: which animation, where in
// it, how fast, and the skin texture it is drawn with.
#pragma once

#include <string>

class CVisualMulti;
class IDirect3DTexture8;

class CAnimInstance {
public:
    static constexpr float kFramesPerSecond = 17.0f;

    explicit CAnimInstance(CVisualMulti* owner) : m_owner(owner) {}
    ~CAnimInstance() = default;

    void SetSkin(const char* file);
    void ReleaseSkin();
    void ResolveSkin();
    // The animation of that name (compared upper-cased; the caller's text is
    // not changed), 0 when not found; start -1 keeps the position.
    void SetAnimByName(const char* name, int start);
    void SetAnim(int index, int start);
    void SetSpeedMod(float speed) { m_speed = speed; }
    // Advances by the application's frame time and draws (and the shadow pass).
    void Render();
    // Advances the position by elapsed seconds and wraps it into
    // [0, frame count): past the end it restarts at 0, below 0 it wraps
    // back from the end; a count of 0 keeps it at 0.
    void Advance(float elapsed);
    // Draws the current frame (no advance).
    void Draw();
    void ForgetSkinTexture() { m_cachedSkin = nullptr; }

    float Position() const { return m_position; }
    int AnimIndex() const { return m_anim; }
    int SkinId() const { return m_skinId; }
    float Speed() const { return m_speed; }

private:
    int FrameCount() const;

    CVisualMulti* m_owner;
    float m_position = 0;
    int m_anim = 0;
    int m_skinId = 0;
    float m_speed = 1.0f;
    IDirect3DTexture8* m_cachedSkin = nullptr;
};
