// What every device of the layer shares: reference counting, the persistent
// state with redundant changes filtered out, state blocks, the bookkeeping of
// live objects per pool (Reset refuses while default-pool objects live), and
// the memory-backed buffers, textures and surfaces both devices hand out.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/DeviceState.h"
#include "platform/TextureLevels.h"

class DeviceBase;

// Which part of the persistent state a change touches (with the state's
// index where it has one), so a device redoes only what depends on it.
enum class StateChange { Render, TextureStage, Texture, Transform, Viewport, Material, Light, VertexShader, Stream, Indices, All };

// Shared between a device and the objects it made, so an object that
// outlives its device neither touches it nor keeps it alive.
struct DeviceTracker {
    DeviceBase* device = nullptr;  // null once the device is gone
    int defaultPoolObjects = 0;
    int liveObjects = 0;
};

template <class Base>
class RefCounted : public Base {
public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    ULONG RefCount() const { return refs_; }

private:
    ULONG refs_ = 1;
};

// Base of every object a device makes: registers with the tracker for its
// pool, and unbinds itself from the device when destroyed.
class TrackedObject {
public:
    TrackedObject(std::shared_ptr<DeviceTracker> tracker, D3DPOOL pool);
    virtual ~TrackedObject();
    TrackedObject(const TrackedObject&) = delete;
    TrackedObject& operator=(const TrackedObject&) = delete;
    D3DPOOL Pool() const { return pool_; }
    DeviceBase* Device() const { return tracker_->device; }
    HRESULT GetDeviceRef(IDirect3DDevice8** device) const;

protected:
    // Call first thing in the most derived destructor.
    void Unbind(const void* self);

    std::shared_ptr<DeviceTracker> tracker_;
    D3DPOOL pool_;
    bool unbound_ = false;
};

class MemoryVertexBuffer : public RefCounted<IDirect3DVertexBuffer8>, public TrackedObject {
public:
    MemoryVertexBuffer(std::shared_ptr<DeviceTracker> tracker, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~MemoryVertexBuffer() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override { return GetDeviceRef(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    bool IsLocked() const { return locked_; }
    // Bumped on every unlock, so a copy elsewhere knows it is stale.
    uint64_t Version() const { return version_; }
    DWORD Usage() const { return usage_; }

protected:
    virtual void OnUnlocked(UINT offset, UINT size, DWORD flags) {}

private:
    std::vector<uint8_t> bytes_;
    DWORD usage_, fvf_;
    bool locked_ = false;
    UINT lockOffset_ = 0, lockSize_ = 0;
    DWORD lockFlags_ = 0;
    uint64_t version_ = 0;
};

class MemoryIndexBuffer : public RefCounted<IDirect3DIndexBuffer8>, public TrackedObject {
public:
    MemoryIndexBuffer(std::shared_ptr<DeviceTracker> tracker, UINT length, DWORD usage, D3DFORMAT format,
                      D3DPOOL pool);
    ~MemoryIndexBuffer() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override { return GetDeviceRef(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    D3DFORMAT Format() const { return format_; }
    uint64_t Version() const { return version_; }
    // The largest index the buffer holds (kept up to date on every unlock).
    uint32_t MaxIndex() const { return maxIndex_; }

protected:
    virtual void OnUnlocked() {}

private:
    std::vector<uint8_t> bytes_;
    DWORD usage_;
    D3DFORMAT format_;
    bool locked_ = false;
    uint64_t version_ = 0;
    uint32_t maxIndex_ = 0;
};

class MemoryTexture : public RefCounted<IDirect3DTexture8>, public TrackedObject {
public:
    MemoryTexture(std::shared_ptr<DeviceTracker> tracker, DWORD usage, D3DPOOL pool);
    ~MemoryTexture() override;
    // False when the size or format cannot be held.
    bool Init(D3DFORMAT format, UINT width, UINT height, UINT levels);

    HRESULT GetDevice(IDirect3DDevice8** device) override { return GetDeviceRef(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return levels_.LevelCount(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    // Render targets cannot be locked (D3DERR_INVALIDCALL).
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    TextureLevels& Levels() { return levels_; }
    const TextureLevels& Levels() const { return levels_; }
    // Replaces a whole level with texels laid out as a lock of it would be
    // (rows `pitch` bytes apart); works on render targets too, which cannot
    // be locked. D3DERR_INVALIDCALL for a bad level or a locked one.
    HRESULT WriteLevel(UINT level, const uint8_t* data, UINT pitch);
    DWORD Usage() const { return usage_; }
    bool IsRenderTarget() const { return (usage_ & D3DUSAGE_RENDERTARGET) != 0; }
    uint64_t Version() const { return version_; }

protected:
    virtual void OnLevelUnlocked(UINT level) {}

private:
    TextureLevels levels_;
    DWORD usage_;
    std::vector<DWORD> lockFlags_;
    uint64_t version_ = 0;
};

// One level of a texture; holds a reference to its texture.
class LevelSurface : public RefCounted<IDirect3DSurface8> {
public:
    LevelSurface(MemoryTexture* texture, UINT level);
    ~LevelSurface() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override { return texture_->GetDevice(device); }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override { return texture_->GetLevelDesc(level_, desc); }
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override {
        return texture_->LockRect(level_, locked, rect, flags);
    }
    HRESULT UnlockRect() override { return texture_->UnlockRect(level_); }
    MemoryTexture* Texture() const { return texture_; }
    UINT Level() const { return level_; }

private:
    MemoryTexture* texture_;
    UINT level_;
};

// A surface of its own: an image surface in system memory, the back buffer
// or the depth buffer (the last two cannot be locked).
class MemorySurface : public RefCounted<IDirect3DSurface8>, public TrackedObject {
public:
    enum class Kind { Image, BackBuffer, DepthBuffer };
    MemorySurface(std::shared_ptr<DeviceTracker> tracker, Kind kind, D3DPOOL pool);
    ~MemorySurface() override;
    bool Init(D3DFORMAT format, UINT width, UINT height);
    HRESULT GetDevice(IDirect3DDevice8** device) override { return GetDeviceRef(device); }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;
    Kind SurfaceKind() const { return kind_; }
    TextureLevels& Levels() { return levels_; }

private:
    Kind kind_;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    UINT width_ = 0, height_ = 0;
    TextureLevels levels_;
};

class DeviceBase : public RefCounted<IDirect3DDevice8> {
public:
    DeviceBase();
    ~DeviceBase() override;

    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT GetMaterial(D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;

    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(DWORD* token) override;
    HRESULT ApplyStateBlock(DWORD token) override;
    HRESULT CaptureStateBlock(DWORD token) override;
    HRESULT DeleteStateBlock(DWORD token) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) override;

    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;

    HRESULT SetVertexShader(DWORD fvf) override;
    HRESULT GetVertexShader(DWORD* fvf) override;
    HRESULT SetPixelShader(DWORD handle) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertex) override;
    HRESULT GetIndices(IDirect3DIndexBuffer8** buffer, UINT* baseVertex) override;

    const DeviceState& State() const { return state_; }
    D3DCAPS8& Caps() { return caps_; }
    const D3DPRESENT_PARAMETERS& PresentParameters() const { return present_; }
    int LiveDefaultPoolObjects() const { return tracker_->defaultPoolObjects; }
    int LiveObjects() const { return tracker_->liveObjects; }

    // Called by a dying object: drops it from the state and every block.
    virtual void ForgetObject(const void* object);
    // Called before any object's memory is locked (texture: a texture's).
    virtual void BeforeObjectLock(bool texture) {}

protected:
    // Called before a state really changes (never for a redundant set):
    // its kind, and the render state, stage state, stage or transform.
    virtual void BeforeStateChange(StateChange what, DWORD index) {}
    // Reset's shared part: refuses while default-pool objects live,
    // otherwise stores the parameters and returns every state to its start.
    HRESULT ResetState(const D3DPRESENT_PARAMETERS& params);
    // Checks a primitive count against the capabilities; count 0 is invalid.
    bool ValidPrimitiveCount(UINT count) const;
    static UINT VertexCountFor(D3DPRIMITIVETYPE type, UINT primitives);

    std::shared_ptr<DeviceTracker> tracker_;
    DeviceState state_;
    D3DCAPS8 caps_;
    D3DPRESENT_PARAMETERS present_;
    D3DDEVICE_CREATION_PARAMETERS creation_;

private:
    // One state setter's shared path (recording, redundancy check, store).
    template <class T, class Slot, class Mark>
    HRESULT ChangeState(const T& value, Slot slot, Mark mark, StateChange what, DWORD index = 0);

    StateBlock* recording_ = nullptr;
    std::map<DWORD, std::unique_ptr<StateBlock>> blocks_;
    DWORD nextBlock_ = 1;
};

// The capabilities both devices report (what the OpenGL device does).
D3DCAPS8 StandardDeviceCaps();
