// A device for tests: keeps the full device state like the real one, draws
// nothing, and records every call (with a snapshot of the state at each
// draw), so a test can check "sets X, draws N, restores X" without pixels.
// It can be told to fail the next calls of a kind (a creation, a lock...).
#pragma once

#include <string>
#include <vector>

#include "platform/DeviceBase.h"

enum class DeviceCall {
    SetRenderState, SetTextureStageState, SetTexture, SetTransform, SetViewport, SetMaterial, SetLight,
    LightEnable, SetVertexShader, SetStreamSource, SetIndices, DrawPrimitive, DrawIndexedPrimitive,
    DrawPrimitiveUP, DrawIndexedPrimitiveUP, Clear, BeginScene, EndScene, Present, Reset,
    TestCooperativeLevel, CreateTexture, CreateVertexBuffer, CreateIndexBuffer, CreateImageSurface,
    LockVertexBuffer, LockIndexBuffer, LockTexture, SetRenderTarget, CreateStateBlock, BeginStateBlock,
    EndStateBlock, ApplyStateBlock, CaptureStateBlock, DeleteStateBlock, SetCursorProperties, ShowCursor,
    Count
};

const char* DeviceCallName(DeviceCall call);

// One call: its kind, up to four numbers (state, value, counts...) and the
// object it named (texture, buffer) when there was one.
struct RecordedCall {
    DeviceCall call;
    DWORD a = 0, b = 0, c = 0;
    const void* object = nullptr;
};

// One draw with everything in force when it was issued.
struct RecordedDraw {
    DeviceCall call;
    D3DPRIMITIVETYPE type;
    UINT start = 0;      // first vertex (or first index)
    UINT primitives = 0;
    UINT stride = 0;
    DWORD fvf = 0;
    DeviceState state;
    // The vertex bytes drawn (from memory, or the range of the stream buffer).
    std::vector<uint8_t> vertices;

    DWORD RenderState(D3DRENDERSTATETYPE s) const { return state.rs[s]; }
    DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE t) const { return state.tss[stage][t]; }
    IDirect3DBaseTexture8* Texture(DWORD stage) const { return state.textures[stage]; }
};

class RecordingDevice : public DeviceBase {
public:
    explicit RecordingDevice(UINT width = 800, UINT height = 600, bool depthBuffer = true);
    ~RecordingDevice() override;

    // ---- what the test reads ----
    const std::vector<RecordedCall>& Calls() const { return calls_; }
    const std::vector<RecordedDraw>& Draws() const { return draws_; }
    void ClearLog();
    size_t CountCalls(DeviceCall call) const;
    // Every value a render state was set to, in call order.
    std::vector<DWORD> RenderStateSets(D3DRENDERSTATETYPE state) const;
    std::vector<DWORD> StageStateSets(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const;
    // One call per line, for failure messages.
    std::string Describe() const;

    // ---- what the test arranges ----
    // The next `times` calls of the kind fail with hr (creations return no
    // object, locks give no memory).
    void FailNext(DeviceCall call, HRESULT hr = E_FAIL, int times = 1);
    // What TestCooperativeLevel answers (S_OK at first).
    void SetCooperativeLevel(HRESULT hr) { cooperative_ = hr; }
    // Consumes one planned failure of the kind; S_OK when none is planned.
    HRESULT TakeFailure(DeviceCall call);

    // ---- the device ----
    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override { return 256u << 20; }
    HRESULT GetDirect3D(IDirect3D8** d3d) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT SetCursorProperties(UINT hotX, UINT hotY, IDirect3DSurface8* image) override;
    void SetCursorPosition(int x, int y, DWORD flags) override {}
    BOOL ShowCursor(BOOL show) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT* source, const RECT* dest, NativeWindow* window, const void* dirty) override;
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;
    HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depth) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** target) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** depth) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT SetVertexShader(DWORD fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertex) override;
    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(DWORD* token) override;
    HRESULT ApplyStateBlock(DWORD token) override;
    HRESULT CaptureStateBlock(DWORD token) override;
    HRESULT DeleteStateBlock(DWORD token) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                 UINT count) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT count,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                   UINT stride) override;

    bool InScene() const { return inScene_; }
    IDirect3DSurface8* CurrentRenderTarget() const { return renderTarget_; }

private:
    void Record(DeviceCall call, DWORD a = 0, DWORD b = 0, DWORD c = 0, const void* object = nullptr);
    void RecordDraw(DeviceCall call, D3DPRIMITIVETYPE type, UINT start, UINT count, UINT stride,
                    const uint8_t* bytes, size_t size);
    void MakeFrameSurfaces();

    std::vector<RecordedCall> calls_;
    std::vector<RecordedDraw> draws_;
    struct PlannedFailure {
        DeviceCall call;
        HRESULT hr;
        int times;
    };
    std::vector<PlannedFailure> failures_;
    HRESULT cooperative_ = S_OK;
    bool inScene_ = false;
    BOOL cursorShown_ = 0;
    MemorySurface* backBuffer_ = nullptr;
    MemorySurface* depthBuffer_ = nullptr;
    IDirect3DSurface8* renderTarget_ = nullptr;  // not referenced: back buffer or a texture level
    IDirect3DSurface8* renderTargetRef_ = nullptr;
};
