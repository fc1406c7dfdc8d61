// The recording test device.
#include "platform/RecordingDevice.h"

#include <cstdio>

namespace {
// Stands in for a graphics device in tests: calls go into a log, state changes are passed on to
// DeviceBase, and accepted draws are stored with a copy of the state instead of being rendered. A
// test plans errors with FailNext; creations, buffer and texture locks and several frame calls
// consume them through TakeFailure before doing their work. The buffer and texture classes below
// find their way back to the device to ask for such errors. The frame surfaces are built from
// present_, at construction and again after a successful Reset.
const char* const kCallNames[] = {
    "SetRenderState", "SetTextureStageState", "SetTexture", "SetTransform", "SetViewport", "SetMaterial",
    "SetLight", "LightEnable", "SetVertexShader", "SetStreamSource", "SetIndices", "DrawPrimitive",
    "DrawIndexedPrimitive", "DrawPrimitiveUP", "DrawIndexedPrimitiveUP", "Clear", "BeginScene", "EndScene",
    "Present", "Reset", "TestCooperativeLevel", "CreateTexture", "CreateVertexBuffer", "CreateIndexBuffer",
    "CreateImageSurface", "LockVertexBuffer", "LockIndexBuffer", "LockTexture", "SetRenderTarget",
    "CreateStateBlock", "BeginStateBlock", "EndStateBlock", "ApplyStateBlock", "CaptureStateBlock",
    "DeleteStateBlock", "SetCursorProperties", "ShowCursor"};
// The names are looked up by enum value, so they must stand in the order of DeviceCall. This check
// catches a missing or extra name, but not two that are swapped.
static_assert(sizeof kCallNames / sizeof kCallNames[0] == size_t(DeviceCall::Count));

// Gives null when the device is of another kind or absent; the locks below then behave like those
// of the plain memory classes.
RecordingDevice* RecorderOf(DeviceBase* device) { return dynamic_cast<RecordingDevice*>(device); }

class RecordingVertexBuffer : public MemoryVertexBuffer {
public:
    using MemoryVertexBuffer::MemoryVertexBuffer;
    // A planned failure returns before the base class is entered, so the buffer does not become
    // locked and needs no Unlock. The caller's pointer is nulled so that no stale address is
    // written through.
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override {
        if (RecordingDevice* rec = RecorderOf(Device())) {
            const HRESULT hr = rec->TakeFailure(DeviceCall::LockVertexBuffer);
            if (FAILED(hr)) {
                if (data) *data = nullptr;
                return hr;
            }
        }
        return MemoryVertexBuffer::Lock(offset, size, data, flags);
    }
};

class RecordingIndexBuffer : public MemoryIndexBuffer {
public:
    using MemoryIndexBuffer::MemoryIndexBuffer;
    // Works like the vertex buffer's Lock but has its own kind of failure, so a test can let the
    // vertices through and refuse only the indices.
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override {
        if (RecordingDevice* rec = RecorderOf(Device())) {
            const HRESULT hr = rec->TakeFailure(DeviceCall::LockIndexBuffer);
            if (FAILED(hr)) {
                if (data) *data = nullptr;
                return hr;
            }
        }
        return MemoryIndexBuffer::Lock(offset, size, data, flags);
    }
};

class RecordingTexture : public MemoryTexture {
public:
    using MemoryTexture::MemoryTexture;
    // The plan is consumed before level, rectangle or flags are looked at, and it is shared by all
    // textures and levels: the next lock on any of them takes it.
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override {
        if (RecordingDevice* rec = RecorderOf(Device())) {
            const HRESULT hr = rec->TakeFailure(DeviceCall::LockTexture);
            if (FAILED(hr)) return hr;
        }
        return MemoryTexture::LockRect(level, locked, rect, flags);
    }
};
}  // namespace

const char* DeviceCallName(DeviceCall call) {
    const size_t i = size_t(call);
    // The unsigned cast turns a negative value into a huge one, so this single comparison covers
    // both ends. Count itself also yields "?".
    return i < size_t(DeviceCall::Count) ? kCallNames[i] : "?";
}

// present_ must be filled before MakeFrameSurfaces, which takes the sizes, the formats and the
// depth choice from it.
RecordingDevice::RecordingDevice(UINT width, UINT height, bool depthBuffer) {
    present_.BackBufferWidth = width;
    present_.BackBufferHeight = height;
    present_.BackBufferFormat = D3DFMT_X8R8G8B8;
    present_.BackBufferCount = 1;
    present_.EnableAutoDepthStencil = depthBuffer;
    present_.AutoDepthStencilFormat = D3DFMT_D16;
    creation_.BehaviorFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    state_.SetDefaults(width, height, depthBuffer);
    MakeFrameSurfaces();
}

// The surfaces were created with tracker_, which belongs to the base class, so they are let go
// here while the base part still exists.
RecordingDevice::~RecordingDevice() {
    SafeRelease(renderTargetRef_);
    SafeRelease(backBuffer_);
    SafeRelease(depthBuffer_);
}

// Drops the surfaces of the old size and the reference to a texture target, then builds new ones.
// Pointers to the old back buffer held by a test no longer name the current one.
void RecordingDevice::MakeFrameSurfaces() {
    SafeRelease(renderTargetRef_);
    SafeRelease(backBuffer_);
    SafeRelease(depthBuffer_);
    backBuffer_ = new MemorySurface(tracker_, MemorySurface::Kind::BackBuffer, D3DPOOL_SYSTEMMEM);
    backBuffer_->Init(present_.BackBufferFormat, present_.BackBufferWidth, present_.BackBufferHeight);
    if (present_.EnableAutoDepthStencil) {
        depthBuffer_ = new MemorySurface(tracker_, MemorySurface::Kind::DepthBuffer, D3DPOOL_SYSTEMMEM);
        depthBuffer_->Init(present_.AutoDepthStencilFormat, present_.BackBufferWidth, present_.BackBufferHeight);
    }
    // The back buffer is already owned through backBuffer_, so the current target takes no
    // reference of its own. Without this line renderTarget_ would still point at a surface
    // released above.
    renderTarget_ = backBuffer_;
}

// Device state and planned failures survive, so a test can set the scene, clear the log and then
// look only at the calls that follow.
void RecordingDevice::ClearLog() {
    calls_.clear();
    draws_.clear();
}

size_t RecordingDevice::CountCalls(DeviceCall call) const {
    size_t n = 0;
    for (const auto& c : calls_) n += c.call == call;
    return n;
}

// Reads the log rather than the current state, so repeated values appear repeatedly: setting 1, 0,
// 1 gives three entries. ClearLog starts the list afresh.
std::vector<DWORD> RecordingDevice::RenderStateSets(D3DRENDERSTATETYPE state) const {
    std::vector<DWORD> out;
    for (const auto& c : calls_)
        if (c.call == DeviceCall::SetRenderState && c.a == state) out.push_back(c.b);
    return out;
}

std::vector<DWORD> RecordingDevice::StageStateSets(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const {
    std::vector<DWORD> out;
    for (const auto& c : calls_)
        if (c.call == DeviceCall::SetTextureStageState && c.a == stage && c.b == type) out.push_back(c.c);
    return out;
}

std::string RecordingDevice::Describe() const {
    std::string text;
    char line[160];
    for (const auto& c : calls_) {
        // snprintf cuts a line that would exceed the buffer instead of overrunning it. The numbers
        // print in decimal, so a failure code logged by TakeFailure shows as a large unsigned
        // value.
        std::snprintf(line, sizeof line, "%s(%u, %u, %u, %p)\n", DeviceCallName(c.call), unsigned(c.a),
                      unsigned(c.b), unsigned(c.c), c.object);
        text += line;
    }
    return text;
}

// Plans are appended and do not replace each other. Two for the same kind are used up in the order
// they were made, which allows a sequence of different errors.
void RecordingDevice::FailNext(DeviceCall call, HRESULT hr, int times) { failures_.push_back({call, hr, times}); }

// Finds the oldest plan of this kind and uses up one of its times. With FailNext(CreateTexture,
// E_FAIL, 2), the first call lowers times from 2 to 1, the second lowers it to 0 and erases the
// plan, and the third gets S_OK.
HRESULT RecordingDevice::TakeFailure(DeviceCall call) {
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        if (it->call != call) continue;
        // Copied out first because erase destroys the entry and invalidates the iterator.
        const HRESULT hr = it->hr;
        // The count is lowered before it is tested, so a plan made with times 0 still fails one
        // call.
        if (--it->times <= 0) failures_.erase(it);
        // The entry written here carries the error code in a, unlike the entries the calls write
        // for themselves, where a holds an argument or result.
        Record(call, DWORD(hr));
        return hr;
    }
    return S_OK;
}

// The object is kept as a bare address without a reference. It is meant for comparing identity;
// the object may be gone by the time the log is read.
void RecordingDevice::Record(DeviceCall call, DWORD a, DWORD b, DWORD c, const void* object) {
    calls_.push_back(RecordedCall{call, a, b, c, object});
}

void RecordingDevice::RecordDraw(DeviceCall call, D3DPRIMITIVETYPE type, UINT start, UINT count, UINT stride,
                                 const uint8_t* bytes, size_t size) {
    // The whole state is copied, so later changes to render states or stages do not alter what
    // this draw reports.
    RecordedDraw d{call, type, start, count, stride, state_.fvf, state_, {}};
    // The bytes are copied because the caller may reuse its memory or overwrite the buffer right
    // after the draw. A null pointer or zero size leaves the list empty.
    if (bytes && size) d.vertices.assign(bytes, bytes + size);
    draws_.push_back(std::move(d));
}

// ---- frame ----

HRESULT RecordingDevice::TestCooperativeLevel() {
    // Logs the answer along with the call. The level stays as set until SetCooperativeLevel
    // changes it or a Reset succeeds.
    Record(DeviceCall::TestCooperativeLevel, DWORD(cooperative_));
    return cooperative_;
}

HRESULT RecordingDevice::GetDirect3D(IDirect3D8** d3d) {
    // No Direct3D object stands behind this device, so the call always fails, with the caller's
    // pointer nulled.
    if (d3d) *d3d = nullptr;
    return D3DERR_INVALIDCALL;
}

// Size and format come from the back buffer; the refresh rate is a fixed 60.
HRESULT RecordingDevice::GetDisplayMode(D3DDISPLAYMODE* mode) {
    if (!mode) return D3DERR_INVALIDCALL;
    *mode = D3DDISPLAYMODE{present_.BackBufferWidth, present_.BackBufferHeight, 60, present_.BackBufferFormat};
    return S_OK;
}

HRESULT RecordingDevice::SetCursorProperties(UINT hotX, UINT hotY, IDirect3DSurface8* image) {
    Record(DeviceCall::SetCursorProperties, hotX, hotY, 0, image);
    // A null image is refused, yet the attempt is already in the log.
    return image ? S_OK : D3DERR_INVALIDCALL;
}

BOOL RecordingDevice::ShowCursor(BOOL show) {
    Record(DeviceCall::ShowCursor, DWORD(show));
    // The old value is read before it is replaced, since callers get the previous visibility. The
    // first call therefore returns 0.
    const BOOL was = cursorShown_;
    cursorShown_ = show;
    return was;
}

// Works in three stages: planned failure, ResetState of the base class, new frame surfaces. An
// error at either of the first two leaves the surfaces and the cooperative level as they were.
HRESULT RecordingDevice::Reset(D3DPRESENT_PARAMETERS* params) {
    if (!params) return D3DERR_INVALIDCALL;
    HRESULT hr = TakeFailure(DeviceCall::Reset);
    if (SUCCEEDED(hr)) {
        // A copy is completed so that the caller's structure stays untouched. With a current size
        // of 800 by 600, a request of 0 by 0 becomes 800 by 600.
        D3DPRESENT_PARAMETERS p = *params;
        if (p.BackBufferWidth == 0) p.BackBufferWidth = present_.BackBufferWidth;
        if (p.BackBufferHeight == 0) p.BackBufferHeight = present_.BackBufferHeight;
        if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = present_.BackBufferFormat;
        hr = ResetState(p);
        if (SUCCEEDED(hr)) {
            MakeFrameSurfaces();
            // A successful reset ends a lost state that a test arranged, so TestCooperativeLevel
            // answers S_OK again.
            cooperative_ = S_OK;
        }
    }
    // Logs the size as requested, not as completed: a request for width 0 appears as 0.
    Record(DeviceCall::Reset, DWORD(hr), params->BackBufferWidth, params->BackBufferHeight);
    return hr;
}

HRESULT RecordingDevice::Present(const RECT*, const RECT*, NativeWindow*, const void*) {
    const HRESULT hr = TakeFailure(DeviceCall::Present);
    Record(DeviceCall::Present);
    if (FAILED(hr)) return hr;
    // A planned error has priority over the cooperative level. Every level other than S_OK is
    // reported here as D3DERR_DEVICELOST, even if TestCooperativeLevel answers with something
    // else.
    return cooperative_ == S_OK ? S_OK : D3DERR_DEVICELOST;
}

HRESULT RecordingDevice::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface8** surface) {
    if (!surface || index != 0) return D3DERR_INVALIDCALL;
    *surface = backBuffer_;
    // The caller receives its own reference and must release it; the device keeps the one it
    // holds.
    backBuffer_->AddRef();
    return S_OK;
}

// Accepts the back buffer or a level of a texture made as a render target. On refusal the former
// target and viewport stay in force. The depth surface is neither stored nor logged.
HRESULT RecordingDevice::SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depth) {
    const HRESULT hr = TakeFailure(DeviceCall::SetRenderTarget);
    Record(DeviceCall::SetRenderTarget, 0, 0, 0, target);
    if (FAILED(hr)) return hr;
    if (!target) return D3DERR_INVALIDCALL;
    // The cast gives null for a surface that is not a texture level, such as an image surface, and
    // the next line then refuses it.
    auto* level = dynamic_cast<LevelSurface*>(target);
    if (target != backBuffer_ && (!level || !level->Texture()->IsRenderTarget())) return D3DERR_INVALIDCALL;
    if (target != renderTargetRef_) {
        // The new target is referenced before the old one is released, in case letting go of the
        // old one would free something the new one depends on. The back buffer is left out because
        // the device owns it already.
        if (target != backBuffer_) target->AddRef();
        SafeRelease(renderTargetRef_);
        if (target != backBuffer_) renderTargetRef_ = target;
    }
    renderTarget_ = target;
    D3DSURFACE_DESC desc;
    target->GetDesc(&desc);
    const D3DVIEWPORT8 vp{0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
    // A change of target resets the viewport to the full surface, as Direct3D 8 does. Calling the
    // base class directly keeps this implied change out of the log, so a test sees only the
    // SetViewport calls made by the code under test.
    DeviceBase::SetViewport(&vp);
    return S_OK;
}

HRESULT RecordingDevice::GetRenderTarget(IDirect3DSurface8** target) {
    if (!target) return D3DERR_INVALIDCALL;
    *target = renderTarget_;
    // As with GetBackBuffer, the caller gets a reference to release, whichever surface is current.
    renderTarget_->AddRef();
    return S_OK;
}

HRESULT RecordingDevice::GetDepthStencilSurface(IDirect3DSurface8** depth) {
    if (!depth) return D3DERR_INVALIDCALL;
    *depth = depthBuffer_;
    // By now the caller's pointer is null too, so a device without a depth buffer gives a clear
    // answer in both the result and the pointer.
    if (!depthBuffer_) return D3DERR_NOTFOUND;
    depthBuffer_->AddRef();
    return S_OK;
}

// Scenes do not nest: a second BeginScene before EndScene is refused. A planned failure leaves
// inScene_ false, so the EndScene that follows is refused as well.
HRESULT RecordingDevice::BeginScene() {
    const HRESULT hr = TakeFailure(DeviceCall::BeginScene);
    Record(DeviceCall::BeginScene);
    if (FAILED(hr)) return hr;
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return S_OK;
}

HRESULT RecordingDevice::EndScene() {
    Record(DeviceCall::EndScene);
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return S_OK;
}

HRESULT RecordingDevice::Clear(DWORD count, const D3DRECT*, DWORD flags, D3DCOLOR color, float, DWORD) {
    // The log order differs from the parameters: flags in a, colour in b, rectangle count in c.
    // The rectangles, depth and stencil values are not kept.
    Record(DeviceCall::Clear, flags, color, count);
    return S_OK;
}

// ---- creation ----

HRESULT RecordingDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                       D3DPOOL pool, IDirect3DTexture8** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    HRESULT hr = TakeFailure(DeviceCall::CreateTexture);
    // Direct3D 8 allows render target textures only in the default pool, so another pool is
    // refused before anything is created.
    if (SUCCEEDED(hr) && (usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) {
        auto* t = new RecordingTexture(tracker_, usage, pool);
        if (t->Init(format, width, height, levels)) *texture = t;
        else {
            // The half-made texture is given up through Release, and the caller's pointer stays
            // null. A test can thus rely on null after every failure.
            t->Release();
            hr = D3DERR_INVALIDCALL;
        }
    }
    Record(DeviceCall::CreateTexture, width, height, format, *texture);
    return hr;
}

HRESULT RecordingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                            IDirect3DVertexBuffer8** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    HRESULT hr = TakeFailure(DeviceCall::CreateVertexBuffer);
    if (SUCCEEDED(hr) && length == 0) hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) *buffer = new RecordingVertexBuffer(tracker_, length, usage, fvf, pool);
    // Recorded last so that the entry can name the new buffer; after a failure its object is null.
    Record(DeviceCall::CreateVertexBuffer, length, fvf, pool, *buffer);
    return hr;
}

HRESULT RecordingDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           IDirect3DIndexBuffer8** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    HRESULT hr = TakeFailure(DeviceCall::CreateIndexBuffer);
    // Only 16-bit and 32-bit indices exist in Direct3D 8. DrawIndexedPrimitive depends on this
    // when it treats every format other than INDEX16 as four bytes wide.
    if (SUCCEEDED(hr) && (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)))
        hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) *buffer = new RecordingIndexBuffer(tracker_, length, usage, format, pool);
    Record(DeviceCall::CreateIndexBuffer, length, format, pool, *buffer);
    return hr;
}

HRESULT RecordingDevice::CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                                            IDirect3DSurface8** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    HRESULT hr = TakeFailure(DeviceCall::CreateImageSurface);
    if (SUCCEEDED(hr)) {
        // Image surfaces live in system memory and are not tied to a texture, so SetRenderTarget
        // does not accept them.
        auto* s = new MemorySurface(tracker_, MemorySurface::Kind::Image, D3DPOOL_SYSTEMMEM);
        if (s->Init(format, width, height)) *surface = s;
        else {
            s->Release();
            hr = D3DERR_INVALIDCALL;
        }
    }
    Record(DeviceCall::CreateImageSurface, width, height, format, *surface);
    return hr;
}

// ---- recorded state changes ----

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    // Only the matrix address is logged. Its values must be read from the device state, or from
    // the snapshot of a later draw.
    Record(DeviceCall::SetTransform, state, 0, 0, matrix);
    return DeviceBase::SetTransform(state, matrix);
}
HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT8* viewport) {
    // A null viewport is logged as 0 by 0 and still handed to the base class, whose result the
    // caller gets.
    Record(DeviceCall::SetViewport, viewport ? viewport->Width : 0, viewport ? viewport->Height : 0);
    return DeviceBase::SetViewport(viewport);
}
HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL8* material) {
    Record(DeviceCall::SetMaterial, 0, 0, 0, material);
    return DeviceBase::SetMaterial(material);
}
HRESULT RecordingDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
    Record(DeviceCall::SetLight, index, light ? DWORD(light->Type) : 0u);
    return DeviceBase::SetLight(index, light);
}
HRESULT RecordingDevice::LightEnable(DWORD index, BOOL enable) {
    Record(DeviceCall::LightEnable, index, DWORD(enable));
    return DeviceBase::LightEnable(index, enable);
}
HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // Logged before the base class judges the value, so the log shows what was asked for,
    // including sets that changed nothing.
    Record(DeviceCall::SetRenderState, state, value);
    return DeviceBase::SetRenderState(state, value);
}
HRESULT RecordingDevice::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
    Record(DeviceCall::SetTexture, stage, 0, 0, texture);
    return DeviceBase::SetTexture(stage, texture);
}
HRESULT RecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    Record(DeviceCall::SetTextureStageState, stage, type, value);
    return DeviceBase::SetTextureStageState(stage, type, value);
}
HRESULT RecordingDevice::SetVertexShader(DWORD fvf) {
    Record(DeviceCall::SetVertexShader, fvf);
    return DeviceBase::SetVertexShader(fvf);
}
HRESULT RecordingDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
    Record(DeviceCall::SetStreamSource, stream, stride, 0, buffer);
    return DeviceBase::SetStreamSource(stream, buffer, stride);
}
HRESULT RecordingDevice::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertex) {
    Record(DeviceCall::SetIndices, baseVertex, 0, 0, buffer);
    return DeviceBase::SetIndices(buffer, baseVertex);
}
HRESULT RecordingDevice::BeginStateBlock() {
    Record(DeviceCall::BeginStateBlock);
    return DeviceBase::BeginStateBlock();
}
HRESULT RecordingDevice::EndStateBlock(DWORD* token) {
    // The base class goes first because the token exists only after the block is closed; the log
    // can then tie later Apply, Capture and Delete calls to it.
    const HRESULT hr = DeviceBase::EndStateBlock(token);
    Record(DeviceCall::EndStateBlock, token ? *token : 0);
    return hr;
}
HRESULT RecordingDevice::ApplyStateBlock(DWORD token) {
    Record(DeviceCall::ApplyStateBlock, token);
    return DeviceBase::ApplyStateBlock(token);
}
HRESULT RecordingDevice::CaptureStateBlock(DWORD token) {
    Record(DeviceCall::CaptureStateBlock, token);
    return DeviceBase::CaptureStateBlock(token);
}
HRESULT RecordingDevice::DeleteStateBlock(DWORD token) {
    Record(DeviceCall::DeleteStateBlock, token);
    return DeviceBase::DeleteStateBlock(token);
}
HRESULT RecordingDevice::CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) {
    // The same order as in EndStateBlock, for the same reason: the token is an output of the base
    // call.
    const HRESULT hr = DeviceBase::CreateStateBlock(type, token);
    Record(DeviceCall::CreateStateBlock, type, token ? *token : 0);
    return hr;
}

// ---- draws ----

HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) {
    // The attempt is logged even if it is refused below, so CountCalls can exceed the number of
    // entries in Draws.
    Record(DeviceCall::DrawPrimitive, type, start, count, state_.stream);
    auto* vb = dynamic_cast<MemoryVertexBuffer*>(state_.stream);
    if (!vb || !ValidPrimitiveCount(count) || state_.streamStride == 0) return D3DERR_INVALIDCALL;
    // Offsets are computed in 64 bits so that large arguments cannot wrap and slip past the range
    // check. For start 4, stride 32 and two triangles of a list, first is 128 and size is 192, so
    // the buffer must hold 320 bytes.
    const uint64_t first = uint64_t(start) * state_.streamStride;
    const uint64_t size = uint64_t(VertexCountFor(type, count)) * state_.streamStride;
    if (first + size > vb->Bytes().size() || vb->IsLocked()) return D3DERR_INVALIDCALL;
    RecordDraw(DeviceCall::DrawPrimitive, type, start, count, state_.streamStride, vb->Bytes().data() + first,
               size_t(size));
    return S_OK;
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                              UINT startIndex, UINT count) {
    Record(DeviceCall::DrawIndexedPrimitive, type, startIndex, count, state_.indices);
    auto* vb = dynamic_cast<MemoryVertexBuffer*>(state_.stream);
    auto* ib = dynamic_cast<MemoryIndexBuffer*>(state_.indices);
    if (!vb || !ib || !ValidPrimitiveCount(count) || state_.streamStride == 0) return D3DERR_INVALIDCALL;
    const UINT isize = ib->Format() == D3DFMT_INDEX16 ? 2 : 4;
    // Checks that the index range lies inside the buffer. From index 6, two listed triangles need
    // (6 + 6) * 2 = 24 bytes of 16-bit indices.
    if ((uint64_t(startIndex) + VertexCountFor(type, count)) * isize > ib->Bytes().size()) return D3DERR_INVALIDCALL;
    // Checks the furthest vertex reached. With base vertex 10, highest index 23 and stride 32, the
    // stream needs (10 + 23 + 1) * 32 = 1088 bytes.
    if ((uint64_t(state_.baseVertex) + ib->MaxIndex() + 1) * state_.streamStride > vb->Bytes().size())
        return D3DERR_INVALIDCALL;
    // No vertex bytes are stored for this kind of draw; a test must look at the buffers through
    // the saved state.
    RecordDraw(DeviceCall::DrawIndexedPrimitive, type, startIndex, count, state_.streamStride, nullptr, 0);
    return S_OK;
}

HRESULT RecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) {
    Record(DeviceCall::DrawPrimitiveUP, type, count, stride, vertices);
    if (!vertices || !ValidPrimitiveCount(count) || stride == 0) return D3DERR_INVALIDCALL;
    RecordDraw(DeviceCall::DrawPrimitiveUP, type, 0, count, stride, static_cast<const uint8_t*>(vertices),
               size_t(VertexCountFor(type, count)) * stride);
    // Direct3D 8 leaves stream 0 unset after a draw from user memory, so code must bind its buffer
    // again. This comes after RecordDraw so that the snapshot shows the stream as it was, and it
    // bypasses the log.
    DeviceBase::SetStreamSource(0, nullptr, 0);
    return S_OK;
}

HRESULT RecordingDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT count,
                                                const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                                UINT stride) {
    Record(DeviceCall::DrawIndexedPrimitiveUP, type, count, stride, vertices);
    if (!vertices || !indices || !ValidPrimitiveCount(count) || stride == 0) return D3DERR_INVALIDCALL;
    // The copy starts at vertex minIndex, which is also stored as start. With minIndex 4, the
    // first stored vertex is number 4, so 4 must be subtracted from an index to find its vertex.
    // The indices themselves are not kept.
    RecordDraw(DeviceCall::DrawIndexedPrimitiveUP, type, minIndex, count, stride,
               static_cast<const uint8_t*>(vertices) + size_t(minIndex) * stride, size_t(numVertices) * stride);
    // An indexed draw from user memory unsets the index buffer as well as stream 0, again after
    // the snapshot and without log entries.
    DeviceBase::SetStreamSource(0, nullptr, 0);
    DeviceBase::SetIndices(nullptr, 0);
    return S_OK;
}
