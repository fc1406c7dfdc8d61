// The real device's buffers and textures: memory-backed objects with an
// OpenGL copy that every unlock refreshes.
#pragma once

#include "platform/DeviceBase.h"

class GLVertexBuffer : public MemoryVertexBuffer {
public:
    GLVertexBuffer(std::shared_ptr<DeviceTracker> tracker, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~GLVertexBuffer() override;
    unsigned Name() const { return name_; }

private:
    void OnUnlocked(UINT offset, UINT size, DWORD flags) override;
    unsigned name_ = 0;
};

class GLIndexBuffer : public MemoryIndexBuffer {
public:
    GLIndexBuffer(std::shared_ptr<DeviceTracker> tracker, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~GLIndexBuffer() override;
    unsigned Name() const { return name_; }

private:
    void OnUnlocked() override;
    unsigned name_ = 0;
};

class GLTexture : public MemoryTexture {
public:
    GLTexture(std::shared_ptr<DeviceTracker> tracker, DWORD usage, D3DPOOL pool);
    ~GLTexture() override;
    // Makes the GL texture with every level uploaded; false when the
    // format or size cannot be held.
    bool Create(D3DFORMAT format, UINT width, UINT height, UINT levels);
    unsigned Name() const { return name_; }
    // The frame buffer that draws into level 0 (render targets only).
    unsigned FrameBuffer();

    // Sampler settings last given to GL for this texture.
    struct Sampler {
        DWORD addressU = 0, addressV = 0, mag = 0, min = 0, mip = 0, bias = 0, border = 0;
        bool operator==(const Sampler& o) const {
            return addressU == o.addressU && addressV == o.addressV && mag == o.mag && min == o.min &&
                   mip == o.mip && bias == o.bias && border == o.border;
        }
    };
    // Gives GL the settings (the texture bound on the active unit); the
    // same settings as last time are not given again.
    void ApplySampler(const Sampler& s);
    bool HasSampler(const Sampler& s) const { return samplerSet_ && s == sampler_; }

private:
    void OnLevelUnlocked(UINT level) override;
    void Upload(UINT level);
    unsigned name_ = 0, fbo_ = 0;
    Sampler sampler_;
    bool samplerSet_ = false;
};

// Whether the GL implementation takes DXT data as it is.
bool GLHasCompressedTextures();

// The GL storage of a colour target of the format: one without alpha gets
// none, so blending reads its destination alpha as 1.
unsigned GLTargetStorage(D3DFORMAT format);
