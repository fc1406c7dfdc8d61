// MD2 model resource: the model is read once into memory and each draw
// interpolates two key frames into one system-memory vertex buffer that all
// MD2 resources share (position and texture coordinates, 20 bytes a vertex).
#pragma once

#include <memory>

#include "resources/CResourceAnim.h"
#include "resources/Md2Model.h"

class IDirect3DVertexBuffer8;

class CResourceMD2 : public CResourceAnim {
public:
    static constexpr unsigned kSharedBufferBytes = 100000;
    static constexpr unsigned kVertexBytes = 20;

    CResourceMD2();
    ~CResourceMD2() override;

    void Load() override;
    void Invalidate() override;
    void EnsureLoaded() override;
    void Delete() override {}
    // -1 without frames; 0 otherwise (nothing drawn for a bad animation or
    // mode). The key frames are kept inside the model.
    int RenderFrame(int anim, int frame, float fraction, int tint, int mode) override;
    int GetFrameCount(int anim) override;
    bool LoadData() override;
    int FindAnim(const char* name) override;

    const Md2Model* GetModel() const { return m_model.get(); }
    // The key frames a draw of (anim, frame, mode) blends; false when none.
    bool KeyFrames(int anim, int frame, int mode, int& current, int& next) const;
    static IDirect3DVertexBuffer8* SharedBuffer() { return s_buffer; }

private:
    static void ReleaseSharedBuffer();

    std::unique_ptr<Md2Model> m_model;
    int m_triangleCount = 0;

    static IDirect3DVertexBuffer8* s_buffer;
    static int s_instances;
};
