// BVM model resource: read once, drawn lit by interpolating two frames into
// one system-memory vertex buffer that all BVM resources share (position,
// normal, texture coordinates; 32 bytes a vertex); tint and fade through the
// texture factor.
#pragma once

#include "resources/CBvmModelData.h"
#include "resources/CResourceAnim.h"

class IDirect3DVertexBuffer8;

class CResourceBVM : public CResourceAnim {
public:
    static constexpr unsigned kSharedBufferBytes = 320000;
    static constexpr unsigned kVertexBytes = 32;

    CResourceBVM();
    ~CResourceBVM() override;

    void Load() override;
    void Invalidate() override;
    void EnsureLoaded() override;
    void Delete() override {}
    int RenderFrame(int anim, int frame, float fraction, int tint, int mode) override;
    int GetFrameCount(int anim) override;
    bool LoadData() override;
    int FindAnim(const char* name) override;

    const CBvmModelData& GetData() const { return m_data; }
    // The key frames a draw of (anim, frame, mode) blends; false when none.
    bool KeyFrames(int anim, int frame, int mode, int& current, int& next) const;
    static IDirect3DVertexBuffer8* SharedBuffer() { return s_buffer; }

private:
    static void ReleaseSharedBuffer();
    void Interpolate(int k, int n, float fraction, float* out) const;

    CBvmModelData m_data;

    static IDirect3DVertexBuffer8* s_buffer;
    static int s_instances;
};
