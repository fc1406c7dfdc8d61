// Shared device state handling, state blocks and memory-backed objects.
#include "platform/DeviceBase.h"

#include <cstring>


// ---- tracked objects ----

TrackedObject::TrackedObject(std::shared_ptr<DeviceTracker> tracker, D3DPOOL pool)
    : tracker_(std::move(tracker)), pool_(pool) {
    // The destructor takes both counts back. ResetState refuses to run while the default-pool
    // count is above zero.
    ++tracker_->liveObjects;
    if (pool_ == D3DPOOL_DEFAULT) ++tracker_->defaultPoolObjects;
}

TrackedObject::~TrackedObject() {
    --tracker_->liveObjects;
    if (pool_ == D3DPOOL_DEFAULT) --tracker_->defaultPoolObjects;
}

// Makes the device drop its pointers to this object. The flag lets the work happen once, so a
// second call from another destructor in the class chain does nothing. `self` must be the same
// interface pointer the device was given, because ForgetObject compares plain addresses.
void TrackedObject::Unbind(const void* self) {
    if (unbound_) return;
    unbound_ = true;
    // The device is null here when it was destroyed first; the shared tracker still exists because
    // the object holds a reference to it.
    if (tracker_->device) tracker_->device->ForgetObject(self);
}

// Hands out a counted reference the caller must release. Once the device is gone, the output is
// set to null and the call fails.
HRESULT TrackedObject::GetDeviceRef(IDirect3DDevice8** device) const {
    if (!device) return D3DERR_INVALIDCALL;
    *device = tracker_->device;
    if (!*device) return D3DERR_INVALIDCALL;
    (*device)->AddRef();
    return S_OK;
}

// ---- vertex and index buffers ----

namespace {
// The bytes a buffer lock covers: size 0 means from offset to the end. False
// when the range does not lie inside the buffer.
bool LockRange(UINT offset, UINT& size, size_t total) {
    // In a 256-byte buffer, offset 96 with size 0 becomes 160 bytes. An offset equal to the total
    // gives an empty range, which is accepted.
    if (size == 0) {
        // Tested before the subtraction, which would wrap to a huge size.
        if (offset > total) return false;
        size = UINT(total - offset);
    }
    // Summed in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and pass.
    return uint64_t(offset) + size <= total;
}
}  // namespace

MemoryVertexBuffer::MemoryVertexBuffer(std::shared_ptr<DeviceTracker> tracker, UINT length, DWORD usage, DWORD fvf,
                                       D3DPOOL pool)
    : TrackedObject(std::move(tracker), pool), bytes_(length), usage_(usage), fvf_(fvf) {}

// The cast matters: with several base classes the object's address can differ from that of its
// interface, and the device stores the interface pointer.
MemoryVertexBuffer::~MemoryVertexBuffer() { Unbind(static_cast<IDirect3DVertexBuffer8*>(this)); }

HRESULT MemoryVertexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
    // One lock at a time. LockRange takes the size by reference, so the size kept below is the
    // resolved byte count, not the caller's 0.
    if (!data || locked_ || !LockRange(offset, size, bytes_.size())) return D3DERR_INVALIDCALL;
    // The device is told before the pointer is handed out, while the buffer still holds its old
    // contents. Buffers pass false here and textures pass true.
    if (Device()) Device()->BeforeObjectLock(false);
    locked_ = true;
    lockOffset_ = offset;
    lockSize_ = size;
    lockFlags_ = flags;
    *data = bytes_.data() + offset;
    return S_OK;
}

HRESULT MemoryVertexBuffer::Unlock() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    // Counts changes of contents. It is raised before OnUnlocked, so that hook already sees the
    // new number along with the range and flags of the lock.
    ++version_;
    OnUnlocked(lockOffset_, lockSize_, lockFlags_);
    return S_OK;
}

HRESULT MemoryVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage_, pool_, UINT(bytes_.size()), fvf_};
    return S_OK;
}

MemoryIndexBuffer::MemoryIndexBuffer(std::shared_ptr<DeviceTracker> tracker, UINT length, DWORD usage,
                                     D3DFORMAT format, D3DPOOL pool)
    : TrackedObject(std::move(tracker), pool), bytes_(length), usage_(usage), format_(format) {}

MemoryIndexBuffer::~MemoryIndexBuffer() { Unbind(static_cast<IDirect3DIndexBuffer8*>(this)); }

HRESULT MemoryIndexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
    // The range is checked but not remembered, since Unlock goes through the whole buffer again.
    if (!data || locked_ || !LockRange(offset, size, bytes_.size())) return D3DERR_INVALIDCALL;
    if (Device()) Device()->BeforeObjectLock(false);
    locked_ = true;
    *data = bytes_.data() + offset;
    return S_OK;
}

HRESULT MemoryIndexBuffer::Unlock() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    ++version_;
    // Restarted from 0 and found anew over the whole buffer, because the write may have replaced
    // the old largest index with a smaller one.
    maxIndex_ = 0;
    // Rounds down, so leftover bytes are ignored: 7 bytes of 16-bit indices count as 3. A format
    // other than D3DFMT_INDEX16 is read as 32-bit.
    const size_t n = bytes_.size() / (format_ == D3DFMT_INDEX16 ? 2 : 4);
    for (size_t i = 0; i < n; ++i) {
        uint32_t v;
        if (format_ == D3DFMT_INDEX16) {
            uint16_t s;
            // The storage is plain bytes; copying them out avoids reading it through a pointer of
            // another type.
            std::memcpy(&s, bytes_.data() + i * 2, 2);
            v = s;
        } else {
            std::memcpy(&v, bytes_.data() + i * 4, 4);
        }
        if (v > maxIndex_) maxIndex_ = v;
    }
    // Called last, so the hook finds version_ and maxIndex_ up to date.
    OnUnlocked();
    return S_OK;
}

HRESULT MemoryIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = D3DINDEXBUFFER_DESC{format_, D3DRTYPE_INDEXBUFFER, usage_, pool_, UINT(bytes_.size())};
    return S_OK;
}

// ---- textures and surfaces ----

MemoryTexture::MemoryTexture(std::shared_ptr<DeviceTracker> tracker, DWORD usage, D3DPOOL pool)
    : TrackedObject(std::move(tracker), pool), usage_(usage) {}

MemoryTexture::~MemoryTexture() { Unbind(static_cast<IDirect3DBaseTexture8*>(this)); }

bool MemoryTexture::Init(D3DFORMAT format, UINT width, UINT height, UINT levels) {
    if (!levels_.Init(format, width, height, levels)) return false;
    // Sized by the level count that levels_ ended up with, which need not be the number asked for.
    // UnlockRect looks up the flags here by level.
    lockFlags_.assign(levels_.LevelCount(), 0);
    return true;
}

HRESULT MemoryTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (!desc || level >= levels_.LevelCount()) return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{levels_.Format(), D3DRTYPE_SURFACE, usage_, pool_, levels_.Size(level),
                            D3DMULTISAMPLE_NONE, levels_.Width(level), levels_.Height(level)};
    return S_OK;
}

// Each call makes a new surface object, so two calls for one level return different pointers to
// the same texels. The caller owns the result.
HRESULT MemoryTexture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) {
    if (!surface || level >= levels_.LevelCount()) return D3DERR_INVALIDCALL;
    *surface = new LevelSurface(this, level);
    return S_OK;
}

HRESULT MemoryTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    // A render target can't be locked through this call; WriteLevel has no such test.
    if (IsRenderTarget()) return D3DERR_INVALIDCALL;
    // An already locked level is turned away here, before the device is told anything.
    if (!locked || level >= levels_.LevelCount() || levels_.IsLocked(level)) return D3DERR_INVALIDCALL;
    if (Device()) Device()->BeforeObjectLock(true);
    const HRESULT hr = levels_.Lock(level, rect, locked);
    // Kept only for a lock that succeeded. A bad rectangle can still fail after BeforeObjectLock
    // has run.
    if (SUCCEEDED(hr)) lockFlags_[level] = flags;
    return hr;
}

HRESULT MemoryTexture::UnlockRect(UINT level) {
    // Unlock comes first because it decides whether the level was locked at all; the flags below
    // mean something only then.
    const HRESULT hr = levels_.Unlock(level);
    if (FAILED(hr)) return hr;
    // A read-only lock leaves the version alone and skips the hook, so reading texels does not
    // count as a change.
    if (!(lockFlags_[level] & D3DLOCK_READONLY)) {
        ++version_;
        OnLevelUnlocked(level);
    }
    return S_OK;
}

// Replaces a whole level without a lock. The source pitch may be larger than the level's own, in
// which case the extra bytes at the end of each row are skipped; a smaller one is refused, since
// the copy would run into the next row.
HRESULT MemoryTexture::WriteLevel(UINT level, const uint8_t* data, UINT pitch) {
    if (!data || level >= levels_.LevelCount() || levels_.IsLocked(level) || pitch < levels_.Pitch(level))
        return D3DERR_INVALIDCALL;
    if (Device()) Device()->BeforeObjectLock(true);
    uint8_t* to = levels_.Data(level);
    const UINT rowBytes = levels_.Pitch(level);
    // The row offsets are computed as size_t so that y times the pitch can't overflow 32 bits.
    for (UINT y = 0; y < levels_.Rows(level); ++y) std::memcpy(to + size_t(y) * rowBytes, data + size_t(y) * pitch, rowBytes);
    ++version_;
    OnLevelUnlocked(level);
    return S_OK;
}

LevelSurface::LevelSurface(MemoryTexture* texture, UINT level) : texture_(texture), level_(level) {
    // The surface keeps its texture alive, so a caller may release the texture and go on using the
    // level. The destructor gives this reference back.
    texture_->AddRef();
}

LevelSurface::~LevelSurface() { texture_->Release(); }

MemorySurface::MemorySurface(std::shared_ptr<DeviceTracker> tracker, Kind kind, D3DPOOL pool)
    : TrackedObject(std::move(tracker), pool), kind_(kind) {}

MemorySurface::~MemorySurface() { Unbind(static_cast<IDirect3DSurface8*>(this)); }

bool MemorySurface::Init(D3DFORMAT format, UINT width, UINT height) {
    format_ = format;
    width_ = width;
    height_ = height;
    // Only an Image surface gets texel memory. Back and depth buffers just record their format and
    // size, which is why the lock calls refuse them.
    if (kind_ != Kind::Image) return width > 0 && height > 0;
    return levels_.Init(format, width, height, 1);
}

HRESULT MemorySurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    const DWORD usage = kind_ == Kind::BackBuffer ? D3DUSAGE_RENDERTARGET
                        : kind_ == Kind::DepthBuffer ? D3DUSAGE_DEPTHSTENCIL : 0;
    *desc = D3DSURFACE_DESC{format_, D3DRTYPE_SURFACE, usage, pool_, levels_.Size(0), D3DMULTISAMPLE_NONE,
                            width_, height_};
    return S_OK;
}

HRESULT MemorySurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    if (kind_ != Kind::Image) return D3DERR_INVALIDCALL;
    // The flags are not used: this surface keeps no version and has no unlock hook that a
    // read-only lock would need to skip.
    return levels_.Lock(0, rect, locked);
}

HRESULT MemorySurface::UnlockRect() {
    if (kind_ != Kind::Image) return D3DERR_INVALIDCALL;
    return levels_.Unlock(0);
}

// ---- device state ----

DeviceBase::DeviceBase() : tracker_(std::make_shared<DeviceTracker>()) {
    // Objects reach the device through this tracker instead of holding the device itself, so they
    // don't keep it alive.
    tracker_->device = this;
    caps_ = StandardDeviceCaps();
}

// Objects may outlive the device. Clearing the pointer makes their later unbinding skip it and
// their GetDeviceRef fail.
DeviceBase::~DeviceBase() { tracker_->device = nullptr; }

HRESULT DeviceBase::GetDeviceCaps(D3DCAPS8* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = caps_;
    return S_OK;
}

HRESULT DeviceBase::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) {
    if (!params) return D3DERR_INVALIDCALL;
    *params = creation_;
    return S_OK;
}

// ---- device state ----

// Stores one state value: while a block records, marks it (mark) and holds the
// value in the block; otherwise a value equal byte for byte to the current one
// is skipped, any other one is stored after BeforeStateChange.
template <class T, class Slot, class Mark>
HRESULT DeviceBase::ChangeState(const T& value, Slot slot, Mark mark, StateChange what, DWORD index) {
    if (recording_) {
        // The block gets both the mark and the value, and state_ stays as it was, so the getters
        // go on returning the device's values during recording. `slot` works on either DeviceState
        // because it only picks the field.
        mark(*recording_);
        slot(recording_->values) = value;
        return S_OK;
    }
    T& current = slot(state_);
    // Bytes are compared, not numbers: 0.0 and -0.0 count as different and are stored again, while
    // a NaN with the same bits is skipped.
    if (std::memcmp(&current, &value, sizeof value) == 0) return S_OK;
    // Must come before the assignment, so the hook still finds the old value in state_.
    BeforeStateChange(what, index);
    current = value;
    return S_OK;
}

HRESULT DeviceBase::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (!matrix || state >= D3DTS_COUNT) return D3DERR_INVALIDCALL;
    return ChangeState(*matrix, [state](DeviceState& s) -> D3DMATRIX& { return s.transforms[state]; },
                       [state](StateBlock& b) { b.transformMask.set(state); }, StateChange::Transform, state);
}

HRESULT DeviceBase::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    if (!matrix || state >= D3DTS_COUNT) return D3DERR_INVALIDCALL;
    *matrix = state_.transforms[state];
    return S_OK;
}

HRESULT DeviceBase::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (!matrix || state >= D3DTS_COUNT) return D3DERR_INVALIDCALL;
    // Built in a local, because the sums need the current matrix unchanged to the end and
    // SetTransform compares against it.
    D3DMATRIX product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            // The new matrix is on the left, so with row vectors it acts first. Scaling by 2 over
            // a current translation of 5 takes x = 1 to 2 and then to 7. The right-hand factor is
            // the device's matrix even while a block records.
            for (int k = 0; k < 4; ++k) sum += matrix->m[r][k] * state_.transforms[state].m[k][c];
            product.m[r][c] = sum;
        }
    return SetTransform(state, &product);
}

HRESULT DeviceBase::SetViewport(const D3DVIEWPORT8* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    return ChangeState(*viewport, [](DeviceState& s) -> D3DVIEWPORT8& { return s.viewport; },
                       [](StateBlock& b) { b.viewport = true; }, StateChange::Viewport);
}

HRESULT DeviceBase::GetViewport(D3DVIEWPORT8* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = state_.viewport;
    return S_OK;
}

HRESULT DeviceBase::SetMaterial(const D3DMATERIAL8* material) {
    if (!material) return D3DERR_INVALIDCALL;
    return ChangeState(*material, [](DeviceState& s) -> D3DMATERIAL8& { return s.material; },
                       [](StateBlock& b) { b.material = true; }, StateChange::Material);
}

HRESULT DeviceBase::GetMaterial(D3DMATERIAL8* material) {
    if (!material) return D3DERR_INVALIDCALL;
    *material = state_.material;
    return S_OK;
}

HRESULT DeviceBase::SetLight(DWORD index, const D3DLIGHT8* light) {
    // The range test relies on the light types being consecutive: point, spot, directional.
    if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
    if (recording_) {
        // True says the block holds the light's parameters; LightEnable uses false for a light of
        // which it holds just the switch.
        recording_->lightMask[index] = true;
        recording_->values.lights[index].light = *light;
        return S_OK;
    }
    auto it = state_.lights.find(index);
    if (it != state_.lights.end() && std::memcmp(&it->second.light, light, sizeof *light) == 0) return S_OK;
    BeforeStateChange(StateChange::Light, index);
    state_.lights[index].light = *light;
    return S_OK;
}

HRESULT DeviceBase::GetLight(DWORD index, D3DLIGHT8* light) {
    // A light exists once SetLight or LightEnable has touched its index outside recording. Before
    // that, this call and GetLightEnable fail.
    auto it = state_.lights.find(index);
    if (!light || it == state_.lights.end()) return D3DERR_INVALIDCALL;
    *light = it->second.light;
    return S_OK;
}

HRESULT DeviceBase::LightEnable(DWORD index, BOOL enable) {
    if (recording_) {
        // Added only when absent, so an earlier SetLight in the same block keeps its true.
        if (!recording_->lightMask.count(index)) recording_->lightMask[index] = false;
        recording_->values.lights[index].enabled = enable != 0;
        return S_OK;
    }
    auto it = state_.lights.find(index);
    // A light that doesn't exist yet is not skipped even when switched off: LightEnable(5, 0)
    // creates light 5 with the defaults, and GetLight(5) then succeeds.
    if (it != state_.lights.end() && it->second.enabled == (enable != 0)) return S_OK;
    BeforeStateChange(StateChange::Light, index);
    // Enabling a light never set gives the default light (white, pointing +z).
    LightSlot& slot = state_.lights[index];
    if (it == state_.lights.end()) {
        slot.light.Type = D3DLIGHT_DIRECTIONAL;
        slot.light.Diffuse = D3DCOLORVALUE{1, 1, 1, 0};
        slot.light.Direction = D3DVECTOR(0, 0, 1);
    }
    slot.enabled = enable != 0;
    return S_OK;
}

HRESULT DeviceBase::GetLightEnable(DWORD index, BOOL* enable) {
    auto it = state_.lights.find(index);
    if (!enable || it == state_.lights.end()) return D3DERR_INVALIDCALL;
    *enable = it->second.enabled ? 1 : 0;
    return S_OK;
}

HRESULT DeviceBase::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
    return ChangeState(value, [state](DeviceState& s) -> DWORD& { return s.rs[state]; },
                       [state](StateBlock& b) { b.rsMask.set(state); }, StateChange::Render, state);
}

HRESULT DeviceBase::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (!value || state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
    *value = state_.rs[state];
    return S_OK;
}

HRESULT DeviceBase::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) {
    if (!texture || stage >= D3DMAXTEXTURESTAGES) return D3DERR_INVALIDCALL;
    *texture = state_.textures[stage];
    // The caller receives its own reference and must release it. An empty stage returns null with
    // S_OK.
    if (*texture) (*texture)->AddRef();
    return S_OK;
}

HRESULT DeviceBase::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
    if (stage >= D3DMAXTEXTURESTAGES) return D3DERR_INVALIDCALL;
    // Stores the bare pointer without AddRef, so a bound texture is not kept alive. This holds up
    // because its destructor calls Unbind, which clears the stage and the blocks.
    return ChangeState(texture, [stage](DeviceState& s) -> IDirect3DBaseTexture8*& { return s.textures[stage]; },
                       [stage](StateBlock& b) { b.textureMask.set(stage); }, StateChange::Texture, stage);
}

HRESULT DeviceBase::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (!value || stage >= D3DMAXTEXTURESTAGES || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
    *value = state_.tss[stage][type];
    return S_OK;
}

HRESULT DeviceBase::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= D3DMAXTEXTURESTAGES || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
    return ChangeState(value, [stage, type](DeviceState& s) -> DWORD& { return s.tss[stage][type]; },
                       [stage, type](StateBlock& b) { b.tssMask[stage].set(type); }, StateChange::TextureStage,
                       type);
}

HRESULT DeviceBase::SetVertexShader(DWORD fvf) {
    // The value is an FVF code and is stored unchecked; there are no shader handles to look up.
    return ChangeState(fvf, [](DeviceState& s) -> DWORD& { return s.fvf; }, [](StateBlock& b) { b.fvf = true; },
                       StateChange::VertexShader);
}

HRESULT DeviceBase::GetVertexShader(DWORD* fvf) {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = state_.fvf;
    return S_OK;
}

// Fixed-function pixels only: 0, meaning no shader, is accepted, and nothing is stored or
// recorded.
HRESULT DeviceBase::SetPixelShader(DWORD handle) { return handle == 0 ? S_OK : D3DERR_INVALIDCALL; }

HRESULT DeviceBase::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
    // A single stream exists, matching MaxStreams in the caps.
    if (stream != 0) return D3DERR_INVALIDCALL;
    if (recording_) {
        // One flag covers buffer and stride, so applying the block sets both together.
        recording_->stream = true;
        recording_->values.stream = buffer;
        recording_->values.streamStride = stride;
        return S_OK;
    }
    // Both parts must match to skip; the same buffer with a new stride is a change.
    if (state_.stream == buffer && state_.streamStride == stride) return S_OK;
    BeforeStateChange(StateChange::Stream, 0);
    state_.stream = buffer;
    state_.streamStride = stride;
    return S_OK;
}

HRESULT DeviceBase::GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) {
    if (stream != 0 || !buffer || !stride) return D3DERR_INVALIDCALL;
    *buffer = state_.stream;
    *stride = state_.streamStride;
    if (*buffer) (*buffer)->AddRef();
    return S_OK;
}

HRESULT DeviceBase::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertex) {
    if (recording_) {
        recording_->indices = true;
        // Taken without AddRef, like the other bindings; ForgetObject clears it when the buffer is
        // destroyed.
        recording_->values.indices = buffer;
        recording_->values.baseVertex = baseVertex;
        return S_OK;
    }
    if (state_.indices == buffer && state_.baseVertex == baseVertex) return S_OK;
    BeforeStateChange(StateChange::Indices, 0);
    state_.indices = buffer;
    state_.baseVertex = baseVertex;
    return S_OK;
}

HRESULT DeviceBase::GetIndices(IDirect3DIndexBuffer8** buffer, UINT* baseVertex) {
    if (!buffer || !baseVertex) return D3DERR_INVALIDCALL;
    *buffer = state_.indices;
    *baseVertex = state_.baseVertex;
    if (*buffer) (*buffer)->AddRef();
    return S_OK;
}

// ---- state blocks ----

HRESULT DeviceBase::BeginStateBlock() {
    // Recordings don't nest. From here until EndStateBlock the setters that record write to this
    // block, not to the device.
    if (recording_) return D3DERR_INVALIDCALL;
    recording_ = new StateBlock;
    return S_OK;
}

HRESULT DeviceBase::EndStateBlock(DWORD* token) {
    if (!recording_ || !token) return D3DERR_INVALIDCALL;
    *token = nextBlock_++;
    // The map takes ownership of the block, so the raw pointer has to be cleared next or
    // ResetState would delete it a second time.
    blocks_[*token].reset(recording_);
    recording_ = nullptr;
    return S_OK;
}

HRESULT DeviceBase::ApplyStateBlock(DWORD token) {
    auto it = blocks_.find(token);
    // Refused while recording, because the setters called below would write into the open block
    // instead of the device.
    if (recording_ || it == blocks_.end()) return D3DERR_INVALIDCALL;
    const StateBlock& b = *it->second;
    // Only marked values are applied, and they go through the public setters, so those equal to
    // the device's current ones cost no state change.
    for (DWORD i = 0; i < D3DRS_COUNT; ++i)
        if (b.rsMask[i]) SetRenderState(D3DRENDERSTATETYPE(i), b.values.rs[i]);
    for (DWORD s = 0; s < D3DMAXTEXTURESTAGES; ++s) {
        for (DWORD i = 0; i < D3DTSS_COUNT; ++i)
            if (b.tssMask[s][i]) SetTextureStageState(s, D3DTEXTURESTAGESTATETYPE(i), b.values.tss[s][i]);
        if (b.textureMask[s]) SetTexture(s, b.values.textures[s]);
    }
    for (DWORD i = 0; i < D3DTS_COUNT; ++i)
        if (b.transformMask[i]) SetTransform(D3DTRANSFORMSTATETYPE(i), &b.values.transforms[i]);
    if (b.viewport) SetViewport(&b.values.viewport);
    if (b.material) SetMaterial(&b.values.material);
    if (b.fvf) SetVertexShader(b.values.fvf);
    if (b.stream) SetStreamSource(0, b.values.stream, b.values.streamStride);
    if (b.indices) SetIndices(b.values.indices, b.values.baseVertex);
    for (const auto& [index, held] : b.lightMask) {
        auto lit = b.values.lights.find(index);
        if (lit == b.values.lights.end()) continue;
        // A light known only from LightEnable skips this step and keeps the parameters the device
        // has for it.
        if (held) SetLight(index, &lit->second.light);
        LightEnable(index, lit->second.enabled);
    }
    return S_OK;
}

HRESULT DeviceBase::CaptureStateBlock(DWORD token) {
    auto it = blocks_.find(token);
    if (recording_ || it == blocks_.end()) return D3DERR_INVALIDCALL;
    it->second->Capture(state_);
    return S_OK;
}

HRESULT DeviceBase::DeleteStateBlock(DWORD token) {
    if (recording_) return D3DERR_INVALIDCALL;
    // Erasing destroys the block; an unknown or already deleted token erases nothing and fails.
    return blocks_.erase(token) ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT DeviceBase::CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) {
    // Types outside the span from D3DSBT_ALL to D3DSBT_VERTEXSTATE are refused.
    if (!token || recording_ || type < D3DSBT_ALL || type > D3DSBT_VERTEXSTATE) return D3DERR_INVALIDCALL;
    auto block = std::make_unique<StateBlock>();
    // Filled before a token is taken, so the map never holds a half-made block under a number the
    // caller knows.
    block->CaptureAll(state_, type);
    *token = nextBlock_++;
    blocks_[*token] = std::move(block);
    return S_OK;
}

// ---- bookkeeping ----

void DeviceBase::ForgetObject(const void* object) {
    // Runs for any object that unbinds, bound or not, and before the pointers are cleared.
    BeforeStateChange(StateChange::All, 0);
    // All stages are searched without stopping at the first match, since one texture may be bound
    // to several.
    for (auto& t : state_.textures)
        if (t == object) t = nullptr;
    if (state_.stream == object) state_.stream = nullptr;
    if (state_.indices == object) state_.indices = nullptr;
    // Saved blocks and the open one hold bare pointers too; one left behind would bring a
    // destroyed object back on the next ApplyStateBlock.
    for (auto& [token, block] : blocks_) block->Forget(object);
    if (recording_) recording_->Forget(object);
}

HRESULT DeviceBase::ResetState(const D3DPRESENT_PARAMETERS& params) {
    // Default-pool objects must be released before a reset. The test comes first, so a refused
    // call leaves parameters, blocks and state untouched.
    if (tracker_->defaultPoolObjects > 0) return D3DERR_INVALIDCALL;
    BeforeStateChange(StateChange::All, 0);
    present_ = params;
    // Drops a recording left open; deleting null does nothing.
    delete recording_;
    recording_ = nullptr;
    // Old tokens become invalid. nextBlock_ is not restarted, so a new block doesn't take over a
    // number the caller may still hold.
    blocks_.clear();
    state_.SetDefaults(params.BackBufferWidth, params.BackBufferHeight, params.EnableAutoDepthStencil != 0);
    return S_OK;
}

// Zero is refused as well; VertexCountFor would still return 2 vertices for a strip of 0
// triangles.
bool DeviceBase::ValidPrimitiveCount(UINT count) const { return count > 0 && count <= caps_.MaxPrimitiveCount; }

// Ten triangles need 30 vertices as a list but 12 as a strip or fan, where each one after the
// first adds a single vertex. At the standard limit a triangle list needs 3145716, well within 32
// bits.
UINT DeviceBase::VertexCountFor(D3DPRIMITIVETYPE type, UINT n) {
    switch (type) {
        case D3DPT_POINTLIST: return n;
        case D3DPT_LINELIST: return n * 2;
        case D3DPT_LINESTRIP: return n + 1;
        case D3DPT_TRIANGLELIST: return n * 3;
        case D3DPT_TRIANGLESTRIP: case D3DPT_TRIANGLEFAN: return n + 2;
    }
    // Reached for a value that is not one of the primitive types.
    return 0;
}

D3DCAPS8 StandardDeviceCaps() {
    D3DCAPS8 c;
    c.DeviceType = D3DDEVTYPE_HAL;
    c.Caps2 = D3DCAPS2_CANRENDERWINDOWED | D3DCAPS2_DYNAMICTEXTURES;
    c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE;
    c.CursorCaps = D3DCURSORCAPS_COLOR;
    c.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_DRAWPRIMTLVERTEX;
    c.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                          D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP;
    // No W-buffer: depth is the usual z/w.
    c.RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_FOGVERTEX |
                   D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_ZFOG | D3DPRASTERCAPS_WFOG;
    const DWORD allCmp = 0xFF;
    c.ZCmpCaps = allCmp;
    c.AlphaCmpCaps = allCmp;
    const DWORD allBlend = 0x1FFF;
    c.SrcBlendCaps = allBlend;
    // Saturated source alpha is defined as a source factor only, so the destination set leaves it
    // out.
    c.DestBlendCaps = allBlend & ~D3DPBLENDCAPS_SRCALPHASAT;
    c.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB |
                  D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_FOGGOURAUD;
    // Any texture size works (the file loader still rounds files up).
    c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    c.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                          D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    c.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                           D3DPTADDRESSCAPS_BORDER;
    // DdsReader accepts sides up to 16384, so a file can be read that is larger than what this
    // device reports.
    c.MaxTextureWidth = c.MaxTextureHeight = 4096;
    c.MaxTextureRepeat = 8192;
    c.MaxTextureAspectRatio = 4096;
    // 1 means no anisotropic filtering, in line with the filter caps above, which list point and
    // linear only.
    c.MaxAnisotropy = 1;
    c.MaxVertexW = 1e10f;
    c.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                      D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X | D3DTEXOPCAPS_ADD |
                      D3DTEXOPCAPS_ADDSIGNED | D3DTEXOPCAPS_SUBTRACT | D3DTEXOPCAPS_BLENDDIFFUSEALPHA |
                      D3DTEXOPCAPS_BLENDTEXTUREALPHA | D3DTEXOPCAPS_BLENDFACTORALPHA |
                      D3DTEXOPCAPS_BLENDCURRENTALPHA;
    c.FVFCaps = 8;  // texture coordinate sets
    c.MaxTextureBlendStages = D3DMAXDRAWSTAGES;
    c.MaxSimultaneousTextures = D3DMAXDRAWSTAGES;
    c.VertexProcessingCaps = D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS |
                             D3DVTXPCAPS_LOCALVIEWER | D3DVTXPCAPS_MATERIALSOURCE7;
    c.MaxActiveLights = 8;
    c.MaxPointSize = 1.0f;
    // A multiple of 6, so a run of quads never straddles two buffers.
    c.MaxPrimitiveCount = 0xFFFFC;
    // Above 0xFFFF, which tells callers that 32-bit indices work as well as 16-bit ones.
    c.MaxVertexIndex = 0xFFFFFF;
    // Must agree with SetStreamSource, which refuses any stream but 0.
    c.MaxStreams = 1;
    c.MaxStreamStride = 255;
    return c;
}
