// The real device: the persistent device state drawn with OpenGL 3.3 (through
// libepoxy) into an off-screen frame buffer that Present copies to the
// window. The fixed-function pipeline runs as generated programs, one per
// state combination, cached; redundant state changes cost nothing, and
// consecutive triangle-list draws from one buffer with no state change
// between them go out as one OpenGL draw.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/DeviceBase.h"
#include "platform/GLShaderGen.h"

class NativeWindow;
class IDirect3D8;

class GLDevice : public DeviceBase {
public:
    // Creates a device on a window whose GL context is current. Null (with
    // *result set) when the frame buffer cannot be made.
    static GLDevice* Create(NativeWindow* window, const D3DPRESENT_PARAMETERS& params, DWORD behavior,
                            IDirect3D8* owner, HRESULT* result);
    // A device on a hidden window of its own (tests, tools). Null when no
    // GL context can be had.
    static GLDevice* CreateOffscreen(UINT width, UINT height, bool depthBuffer = true);
    ~GLDevice() override;

    // ---- for tests and the pixel harness ----
    // The current render target (back buffer or render-target texture level
    // 0) as ARGB, top row first.
    bool ReadRenderTarget(std::vector<uint32_t>* argb, UINT* width, UINT* height);
    // Called by Present after the frame is copied to the window and before it
    // is shown, with the window's frame buffer bound and its size: for
    // overlays drawn with OpenGL directly (the menu bar). The device's GL
    // state is taken as changed afterwards.
    void SetPresentOverlay(std::function<void(int width, int height)> overlay) { overlay_ = std::move(overlay); }
    // Tells the device that GL state was changed behind its back.
    void InvalidateGLState();
    // Sends every waiting draw and waits until the GL has finished them.
    void Finish();
    // Makes TestCooperativeLevel report a lost device until the next Reset.
    void SimulateDeviceLoss() { lost_ = true; }
    // OpenGL draw calls, triangles drawn and programs built so far.
    uint64_t GLDrawCount() const { return glDraws_; }
    uint64_t TriangleCount() const { return triangles_; }
    // Counts the samples that pass the depth test in every draw from now on
    // (one GL_SAMPLES_PASSED query a frame, each ended by Present); off
    // stops counting. Blits are not counted by the GL.
    void SetSampleCounting(bool on);
    // The samples counted so far (waits for the GL to finish them).
    uint64_t CountedSamples();
    // Window pixels that Present's scaling pass shaded so far (a picture
    // copied as it is shades none).
    uint64_t PresentPassPixels() const { return presentPixels_; }
    size_t ProgramCount() const { return programs_.size(); }
    NativeWindow* Window() const { return window_; }

    // ---- the device ----
    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override { return 512u << 20; }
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
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                 UINT count) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT count,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                   UINT stride) override;

    void ForgetObject(const void* object) override;
    // Waiting draws go out first; a texture's upload rebinds a texture unit.
    void BeforeObjectLock(bool texture) override {
        MakeCurrent();
        Flush();
        if (texture) MarkDirty(kDirtyTextures);
    }

    // Uniform groups: each has a version that moves on when its state
    // changes, and every program remembers the versions it was given.
    enum UniformGroup : int { kTransforms, kViewportUniform, kLights, kMaterial, kMisc, kUniformGroups };

private:
    struct Program;
    // GL state of the context to set again before the next draw.
    enum : uint32_t { kDirtyProgram = 1, kDirtyFixed = 2, kDirtyTextures = 4, kDirtyAll = 7 };
    GLDevice() = default;
    bool InitGL(NativeWindow* window, const D3DPRESENT_PARAMETERS& params);
    bool MakeFrameBuffer(UINT width, UINT height, bool depth);
    void FreeFrameBuffer();
    void BeforeStateChange(StateChange what, DWORD index) override;
    // Marks context state stale (and bound textures unknown with it).
    void MarkDirty(uint32_t bits);
    // Moves the versions of the groups (bits 1 << group) on.
    void BumpUniforms(uint32_t groups);
    // Everything stale: context state and every uniform group.
    void MarkAllDirty() {
        MarkDirty(kDirtyAll);
        BumpUniforms((1u << kUniformGroups) - 1);
    }
    void Flush();
    // Makes this device's GL context current when another device's is.
    void MakeCurrent();
    // Sets GL up for a draw with the current state; false when nothing can
    // be drawn (no position in the format).
    bool PrepareDraw(UINT stride, unsigned vbo, size_t offset);
    PipelineKey BuildKey() const;
    Program* ProgramFor(const PipelineKey& key);
    // The uniform groups whose versions the program has not had yet.
    void UploadUniforms(Program& p);
    void UploadTransforms(Program& p);
    void UploadViewport(Program& p);
    void UploadLights(Program& p);
    void UploadMaterial(Program& p);
    void UploadMisc(Program& p);
    void ApplyFixedState();
    void BindTextures();
    void SetVertexLayout(unsigned vbo, DWORD fvf, UINT stride, size_t offset);
    void BindTarget();
    void IssueDraw(D3DPRIMITIVETYPE type, UINT first, UINT vertices);

    NativeWindow* window_ = nullptr;
    std::unique_ptr<NativeWindow> ownedWindow_;
    IDirect3D8* owner_ = nullptr;
    bool lost_ = false, inScene_ = false;
    BOOL cursorShown_ = 0;

    unsigned fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
    bool backBufferAlpha_ = false;  // the back buffer's format stores alpha
    // Whether the current target keeps the alpha drawn into it.
    bool TargetHasAlpha() const { return renderTarget_ != backBuffer_ || backBufferAlpha_; }
    UINT fbWidth_ = 0, fbHeight_ = 0;
    MemorySurface* backBuffer_ = nullptr;
    MemorySurface* depthBuffer_ = nullptr;
    IDirect3DSurface8* renderTarget_ = nullptr;   // back buffer or a level surface
    IDirect3DSurface8* renderTargetRef_ = nullptr;  // held while a texture level is the target
    unsigned targetFbo_ = 0;
    UINT targetWidth_ = 0, targetHeight_ = 0;

    unsigned vao_ = 0, streamVbo_ = 0, streamIbo_ = 0;
    std::unordered_map<PipelineKey, std::unique_ptr<Program>, PipelineKeyHash> programs_;
    Program* current_ = nullptr;
    uint32_t dirty_ = kDirtyAll;
    uint32_t groupVersion_[kUniformGroups] = {1, 1, 1, 1, 1};
    unsigned boundTexture_[D3DMAXDRAWSTAGES] = {~0u, ~0u, ~0u};  // GL names per unit; ~0u: unknown
    // Last vertex layout given to GL.
    unsigned layoutVbo_ = ~0u;
    DWORD layoutFvf_ = ~0u;
    UINT layoutStride_ = 0;
    size_t layoutOffset_ = ~size_t(0);

    // A triangle-list draw waiting for the next one to join it.
    struct Pending {
        bool active = false;
        IDirect3DVertexBuffer8* buffer = nullptr;
        UINT first = 0, vertices = 0;
    } pending_;
    uint64_t glDraws_ = 0, triangles_ = 0, presentPixels_ = 0;
    void CountDraw(D3DPRIMITIVETYPE type, UINT vertices);
    void EndSampleQuery();
    bool countSamples_ = false;
    unsigned activeQuery_ = 0;
    std::vector<unsigned> endedQueries_;
    uint64_t samples_ = 0;
    std::function<void(int, int)> overlay_;
};
