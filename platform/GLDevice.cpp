// The OpenGL device: frame buffers, draws, the frame and Reset.
#include "platform/GLDevice.h"

#include <epoxy/gl.h>
#include <malloc.h>

#include <cmath>
#include <cstring>

#include "platform/GLProgram.h"
#include "platform/GLResources.h"
#include "platform/NativeWindow.h"

namespace {
// Carries out Direct3D 8 drawing with OpenGL in an off-screen frame buffer, which Present copies
// or scales into the window. DrawPrimitive holds back triangle lists to merge them, so work that
// depends on the picture or changes what a draw uses calls Flush first. Draws pass through
// PrepareDraw, which relies on dirty marks, current_ and layoutVbo_ to know what GL already has.
// Code here that changes GL state behind its back must therefore invalidate those records. InitGL
// and Reset build the frame buffer through the same method, and the context has to be current
// before any GL call.
GLenum PrimitiveMode(D3DPRIMITIVETYPE t) {
    switch (t) {
        case D3DPT_POINTLIST: return GL_POINTS;
        case D3DPT_LINELIST: return GL_LINES;
        case D3DPT_LINESTRIP: return GL_LINE_STRIP;
        case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
        case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
        default: return GL_TRIANGLES;
    }
}
}  // namespace

// ---- creation ----

namespace {
// Shared by the devices, so that MakeCurrent can skip the window call when nothing changed. The
// destructor clears it; otherwise a later device at the same address would be taken for current.
const GLDevice* g_currentDevice = nullptr;  // whose context is current

// The parameters with a zero back-buffer size taken from the window's client
// area (at least 1 x 1) and an unknown back-buffer format made X8R8G8B8.
D3DPRESENT_PARAMETERS CompletedPresentParams(D3DPRESENT_PARAMETERS p, NativeWindow& window) {
    // Both sizes are replaced even when one alone is zero: 640 x 0 in a window of 800 x 600
    // becomes 800 x 600.
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
        int w, h;
        window.GetClientSize(&w, &h);
        p.BackBufferWidth = UINT(w > 0 ? w : 1);
        p.BackBufferHeight = UINT(h > 0 ? h : 1);
    }
    if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = D3DFMT_X8R8G8B8;
    return p;
}

// The software rasteriser records every frame's commands in memory it takes
// afresh and gives back when the frame is drawn, tens of megabytes a frame.
// Keeping freed memory in the process (rather than handing it back to the
// system and faulting it in again next frame) saves a third of the time of
// a frame's draws. Set once, before the first device.
void KeepFreedMemory() {
    static const bool kept = [] {
        // Blocks below 32 MB come from the heap instead of a mapping of their own, and the heap's
        // free end is handed back only beyond 512 MB.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        return true;
    }();
    (void)kept;
}
}  // namespace

// A failed switch leaves g_currentDevice as it was, so the next call tries again.
void GLDevice::MakeCurrent() {
    if (g_currentDevice == this) return;
    if (window_ && window_->MakeCurrent()) g_currentDevice = this;
}

GLDevice* GLDevice::Create(NativeWindow* window, const D3DPRESENT_PARAMETERS& params, DWORD behavior,
                           IDirect3D8* owner, HRESULT* result) {
    auto* device = new GLDevice;
    device->owner_ = owner;
    device->creation_.BehaviorFlags = behavior;
    if (!device->InitGL(window, params)) {
        device->Release();
        if (result) *result = D3DERR_NOTAVAILABLE;
        return nullptr;
    }
    if (owner) owner->AddRef();
    if (result) *result = S_OK;
    return device;
}

// A hidden window supplies the context. There is no owner, so GetDirect3D fails on such a device.
GLDevice* GLDevice::CreateOffscreen(UINT width, UINT height, bool depthBuffer) {
    NativeWindow::Options o;
    o.title = "offscreen";
    o.width = int(width);
    o.height = int(height);
    o.visible = false;
    o.resizable = false;
    auto window = NativeWindow::Create(o);
    if (!window) return nullptr;
    D3DPRESENT_PARAMETERS p;
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.EnableAutoDepthStencil = depthBuffer;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    p.hDeviceWindow = window.get();
    auto* device = Create(window.get(), p, D3DCREATE_HARDWARE_VERTEXPROCESSING, nullptr, nullptr);
    // The device takes the window over once creation has succeeded; on failure the window is
    // destroyed on return from here.
    if (device) device->ownedWindow_ = std::move(window);
    return device;
}

bool GLDevice::InitGL(NativeWindow* window, const D3DPRESENT_PARAMETERS& params) {
    KeepFreedMemory();
    if (!window || !window->MakeCurrent()) return false;
    window_ = window;
    g_currentDevice = this;
    // Must be filled before MakeFrameBuffer, which reads the buffer formats from present_ and not
    // from its arguments.
    present_ = CompletedPresentParams(params, *window);
    GLint maxTex = 4096;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    // The driver's limit is capped, so 16384 is reported as 8192. CreateTexture refuses sizes
    // above these values.
    caps_.MaxTextureWidth = caps_.MaxTextureHeight = DWORD(maxTex < 8192 ? maxTex : 8192);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &streamIbo_);
    // Direct3D takes the colour of a flat-shaded triangle from its first vertex, while OpenGL
    // takes it from the last by default.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    if (!MakeFrameBuffer(present_.BackBufferWidth, present_.BackBufferHeight, present_.EnableAutoDepthStencil))
        return false;
    state_.SetDefaults(present_.BackBufferWidth, present_.BackBufferHeight, present_.EnableAutoDepthStencil != 0);
    return true;
}

bool GLDevice::MakeFrameBuffer(UINT width, UINT height, bool depth) {
    FreeFrameBuffer();
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Stored as the window stores its pixels (8 bits of blue, green, red
    // and alpha), so Present copies a picture of the window's size as it
    // is instead of drawing it. A format without alpha keeps alpha at 1.
    glGenTextures(1, &colorTex_);
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    // Level 0 is the only one stored; without this limit GL would expect a full mipmap chain and
    // treat the texture as incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    // The texture has an alpha channel in either case, so whether the requested format has one
    // must be remembered separately.
    backBufferAlpha_ = GLTargetStorage(present_.BackBufferFormat) == GL_RGBA8;
    if (depth) {
        glGenRenderbuffers(1, &depthRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(width), GLsizei(height));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    fbWidth_ = width;
    fbHeight_ = height;
    // These surface objects are what GetBackBuffer and GetDepthStencilSurface hand out; the
    // drawing itself goes to the GL texture and renderbuffer made above.
    backBuffer_ = new MemorySurface(tracker_, MemorySurface::Kind::BackBuffer, D3DPOOL_SYSTEMMEM);
    backBuffer_->Init(present_.BackBufferFormat, width, height);
    if (depth) {
        depthBuffer_ = new MemorySurface(tracker_, MemorySurface::Kind::DepthBuffer, D3DPOOL_SYSTEMMEM);
        depthBuffer_->Init(present_.AutoDepthStencilFormat, width, height);
    }
    renderTarget_ = backBuffer_;
    targetFbo_ = fbo_;
    targetWidth_ = width;
    targetHeight_ = height;
    glViewport(0, 0, GLsizei(width), GLsizei(height));
    // glClear obeys the colour mask, so a mask left by an earlier draw would keep undefined
    // contents in the new texture.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    MarkAllDirty();
    return true;
}

void GLDevice::FreeFrameBuffer() {
    SafeRelease(renderTargetRef_);
    SafeRelease(backBuffer_);
    SafeRelease(depthBuffer_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colorTex_) glDeleteTextures(1, &colorTex_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    // Zeroed names are not deleted twice. After a rebuild without a depth buffer, depthRb_ stays
    // 0, which is also how Clear knows that there is none.
    fbo_ = colorTex_ = depthRb_ = 0;
}

GLDevice::~GLDevice() {
    // GL names can be deleted only in the context they belong to, so the deletions are skipped
    // when it cannot be made current.
    if (window_ && window_->MakeCurrent()) {
        g_currentDevice = this;
        // Moves the running query to the ended ones, so that the loop below deletes it too.
        EndSampleQuery();
        for (unsigned query : endedQueries_) glDeleteQueries(1, &query);
        FreeFrameBuffer();
        for (auto& [key, p] : programs_) glDeleteProgram(p->name);
        if (vao_) glDeleteVertexArrays(1, &vao_);
        if (streamVbo_) glDeleteBuffers(1, &streamVbo_);
        if (streamIbo_) glDeleteBuffers(1, &streamIbo_);
    }
    tracker_->device = nullptr;  // objects outliving the device touch no GL
    if (g_currentDevice == this) g_currentDevice = nullptr;
    if (owner_) owner_->Release();
    // Comes last, because the GL objects above are deleted through this window's context.
    ownedWindow_.reset();
}

// ---- frame ----

HRESULT GLDevice::TestCooperativeLevel() { return lost_ ? D3DERR_DEVICENOTRESET : S_OK; }

HRESULT GLDevice::GetDirect3D(IDirect3D8** d3d) {
    if (!d3d) return D3DERR_INVALIDCALL;
    *d3d = owner_;
    if (!owner_) return D3DERR_INVALIDCALL;
    owner_->AddRef();
    return S_OK;
}

HRESULT GLDevice::GetDisplayMode(D3DDISPLAYMODE* mode) {
    // Describes the back buffer with a fixed rate of 60 instead of asking the desktop.
    if (!mode) return D3DERR_INVALIDCALL;
    *mode = D3DDISPLAYMODE{fbWidth_, fbHeight_, 60, present_.BackBufferFormat};
    return S_OK;
}

HRESULT GLDevice::SetCursorProperties(UINT, UINT, IDirect3DSurface8* image) {
    return image ? S_OK : D3DERR_INVALIDCALL;
}

// Just keeps the flag and returns the previous one; no cursor is touched here.
BOOL GLDevice::ShowCursor(BOOL show) {
    const BOOL was = cursorShown_;
    cursorShown_ = show;
    return was;
}

HRESULT GLDevice::Reset(D3DPRESENT_PARAMETERS* params) {
    MakeCurrent();
    if (!params) return D3DERR_INVALIDCALL;
    // Held-back triangles still need the old state and the old frame buffer.
    Flush();
    const D3DPRESENT_PARAMETERS p = CompletedPresentParams(*params, *window_);
    // A refusal here returns before the window or the frame buffer is touched.
    const HRESULT hr = ResetState(p);
    if (FAILED(hr)) return hr;
    if (!window_->MakeCurrent()) return D3DERR_DEVICELOST;
    // Equal values mean that the window and the request disagree: a full-screen window (true)
    // asked for Windowed = 1 (true) switches. When they agree, the window is left alone.
    if (window_->IsFullscreen() == (p.Windowed != 0)) window_->SetFullscreen(p.Windowed == 0);
    if (!MakeFrameBuffer(p.BackBufferWidth, p.BackBufferHeight, p.EnableAutoDepthStencil != 0))
        return D3DERR_NOTAVAILABLE;
    lost_ = false;
    inScene_ = false;
    // What was remembered of the GL state is dropped, so that the first draw after a reset sets it
    // up again.
    current_ = nullptr;
    layoutVbo_ = ~0u;
    return S_OK;
}

// The source rectangle and the last argument are ignored: the whole back buffer is shown.
HRESULT GLDevice::Present(const RECT*, const RECT* dest, NativeWindow* window, const void*) {
    if (lost_) return D3DERR_DEVICELOST;
    MakeCurrent();
    Flush();
    NativeWindow* target = window ? window : window_;
    int w, h;
    target->GetClientSize(&w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor test also cuts clears and blits, so a rectangle left enabled would clip the
    // picture.
    glDisable(GL_SCISSOR_TEST);
    // Our rows are stored top row first; the window's first row is its bottom.
    // A destination rectangle (window pixels, top-left origin) places the
    // picture there; the rest of the window is cleared to black. A picture
    // shown at its own size is copied; another size is scaled.
    RECT to;
    to.right = w;
    to.bottom = h;
    if (dest && dest->right > dest->left && dest->bottom > dest->top) {
        to = *dest;
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const UINT shownW = UINT(to.right - to.left), shownH = UINT(to.bottom - to.top);
    const bool scaled = shownW != fbWidth_ || shownH != fbHeight_;
    // The two y edges are swapped to turn the picture over: in a window 600 high, a target from 20
    // down to 500 is given as 580 to 100.
    glBlitFramebuffer(0, 0, GLint(fbWidth_), GLint(fbHeight_), to.left, h - to.top, to.right, h - to.bottom,
                      GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    if (scaled) presentPixels_ += uint64_t(shownW) * shownH;
    // The overlay draws over the picture straight into the window and may leave any GL state
    // behind, hence the full invalidation after it.
    if (overlay_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        overlay_(w, h);
        InvalidateGLState();
    }
    target->SwapBuffers();
    if (countSamples_) {
        // GL allows one running query of this kind, so the old one ends before the next begins.
        // This gives one query per presented frame.
        EndSampleQuery();
        glGenQueries(1, &activeQuery_);
        glBeginQuery(GL_SAMPLES_PASSED, activeQuery_);
    }
    // Drawing goes on in the current render target, which may be a texture and not the back
    // buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    MarkDirty(kDirtyAll);
    current_ = nullptr;
    return S_OK;
}

HRESULT GLDevice::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface8** surface) {
    if (!surface || index != 0) return D3DERR_INVALIDCALL;
    *surface = backBuffer_;
    backBuffer_->AddRef();
    return S_OK;
}

HRESULT GLDevice::SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depth) {
    MakeCurrent();
    if (!target) return D3DERR_INVALIDCALL;
    GLuint fbo = fbo_;
    UINT w = fbWidth_, h = fbHeight_;
    // Besides the back buffer, just level 0 of a render-target texture is accepted. A refusal
    // returns before anything is changed.
    if (target != backBuffer_) {
        auto* level = dynamic_cast<LevelSurface*>(target);
        auto* tex = level ? dynamic_cast<GLTexture*>(level->Texture()) : nullptr;
        if (!tex || !tex->IsRenderTarget() || level->Level() != 0) return D3DERR_INVALIDCALL;
        fbo = tex->FrameBuffer();
        w = tex->Levels().Width(0);
        h = tex->Levels().Height(0);
    }
    Flush();
    // A texture target is kept alive by a reference of its own. The back buffer gets none here,
    // since the device holds it already, and renderTargetRef_ is then null. Setting the same
    // texture again leaves the count alone.
    if (target != renderTargetRef_) {
        if (target != backBuffer_) target->AddRef();
        SafeRelease(renderTargetRef_);
        if (target != backBuffer_) renderTargetRef_ = target;
    }
    renderTarget_ = target;
    targetFbo_ = fbo;
    targetWidth_ = w;
    targetHeight_ = h;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // A change of target resets the viewport to the whole of the new one, as Direct3D 8 does;
    // callers set a smaller viewport afterwards.
    const D3DVIEWPORT8 vp{0, 0, w, h, 0.0f, 1.0f};
    DeviceBase::SetViewport(&vp);
    MarkDirty(kDirtyFixed);
    return S_OK;
}

HRESULT GLDevice::GetRenderTarget(IDirect3DSurface8** target) {
    if (!target) return D3DERR_INVALIDCALL;
    *target = renderTarget_;
    renderTarget_->AddRef();
    return S_OK;
}

HRESULT GLDevice::GetDepthStencilSurface(IDirect3DSurface8** depth) {
    if (!depth) return D3DERR_INVALIDCALL;
    *depth = depthBuffer_;
    // The caller's pointer has already been set to null when there is no depth buffer.
    if (!depthBuffer_) return D3DERR_NOTFOUND;
    depthBuffer_->AddRef();
    return S_OK;
}

HRESULT GLDevice::BeginScene() {
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return S_OK;
}

HRESULT GLDevice::EndScene() {
    MakeCurrent();
    if (!inScene_) return D3DERR_INVALIDCALL;
    // Draws the last held-back triangle list of the scene instead of leaving it for a later call.
    Flush();
    inScene_ = false;
    return S_OK;
}

HRESULT GLDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    MakeCurrent();
    Flush();
    BindTarget();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        float c[4];
        ColorToFloats(color, c);
        // The storage may have alpha where the format has none; such a target must keep reading as
        // 1.
        if (!TargetHasAlpha()) c[3] = 1.0f;
        glClearColor(c[0], c[1], c[2], c[3]);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    // Depth and stencil are cleared with the back buffer as target only. With a texture these
    // flags are dropped, and a call that asks for nothing else returns without clearing.
    if ((flags & D3DCLEAR_ZBUFFER) && renderTarget_ == backBuffer_ && depthRb_) {
        glClearDepth(z);
        // glClear obeys the depth write mask, which the last draw may have turned off. The dirty
        // mark at the end has the next draw set its own value again.
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & D3DCLEAR_STENCIL) && renderTarget_ == backBuffer_ && depthRb_) {
        glClearStencil(GLint(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (!mask) return S_OK;
    const D3DVIEWPORT8& vp = state_.viewport;
    // glClear knows no rectangle, so the scissor confines it to the viewport or to the parts asked
    // for.
    glEnable(GL_SCISSOR_TEST);
    auto clearRect = [&](int x1, int y1, int x2, int y2) {
        if (x2 <= x1 || y2 <= y1) return;
        // The y values need no turning, because the target's rows are stored top row first.
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(mask);
    };
    const int vx1 = int(vp.X), vy1 = int(vp.Y), vx2 = int(vp.X + vp.Width), vy2 = int(vp.Y + vp.Height);
    if (count == 0 || !rects) {
        clearRect(vx1, vy1, vx2, vy2);
    } else {
        for (DWORD i = 0; i < count; ++i) {
            const D3DRECT& r = rects[i];
            // Rectangles are cut to the viewport: one from 50 to 200 in a viewport from 100 to 500
            // clears 100 to 200. One that lies outside ends up with x2 <= x1 or y2 <= y1 and is
            // skipped.
            clearRect(std::max(vx1, int(r.x1)), std::max(vy1, int(r.y1)), std::min(vx2, int(r.x2)),
                      std::min(vy2, int(r.y2)));
        }
    }
    glDisable(GL_SCISSOR_TEST);
    MarkDirty(kDirtyFixed);
    return S_OK;
}

// ---- resources ----

HRESULT GLDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DTexture8** texture) {
    MakeCurrent();
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if (width > caps_.MaxTextureWidth || height > caps_.MaxTextureHeight) return D3DERR_INVALIDCALL;
    // The held-back draw is issued before creation can disturb the texture bindings; the dirty
    // mark below has them set again.
    Flush();
    auto* t = new GLTexture(tracker_, usage, pool);
    if (!t->Create(format, width, height, levels)) {
        t->Release();
        return D3DERR_INVALIDCALL;
    }
    MarkDirty(kDirtyTextures);
    *texture = t;
    return S_OK;
}

HRESULT GLDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer8** buffer) {
    MakeCurrent();
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || length > (256u << 20)) return D3DERR_INVALIDCALL;
    Flush();
    *buffer = new GLVertexBuffer(tracker_, length, usage, fvf, pool);
    // Creating the buffer may change GL's bindings, and a reused name could match the remembered
    // one, so the layout is forgotten.
    layoutVbo_ = ~0u;
    return S_OK;
}

HRESULT GLDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer8** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || length > (256u << 20) || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    Flush();
    *buffer = new GLIndexBuffer(tracker_, length, usage, format, pool);
    return S_OK;
}

// Lives in system memory, so neither the context nor a flush is needed.
HRESULT GLDevice::CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    auto* s = new MemorySurface(tracker_, MemorySurface::Kind::Image, D3DPOOL_SYSTEMMEM);
    if (!s->Init(format, width, height)) {
        s->Release();
        return D3DERR_INVALIDCALL;
    }
    *surface = s;
    return S_OK;
}

void GLDevice::ForgetObject(const void* object) {
    MakeCurrent();
    // Must come before the object is forgotten, as the held-back draw may still read from it.
    // Afterwards everything is marked dirty, because GL may give the freed name to a new object.
    Flush();
    DeviceBase::ForgetObject(object);
    layoutVbo_ = ~0u;
    MarkDirty(kDirtyAll);
}

// ---- draws ----

void GLDevice::Flush() {
    // Draws the held-back triangle list with the state in force now, so a state change has to
    // flush before it takes effect.
    if (!pending_.active) return;
    // Cleared before drawing, so that a flush reached from inside the draw finds nothing and
    // cannot draw the list twice.
    pending_.active = false;
    auto* vb = dynamic_cast<GLVertexBuffer*>(pending_.buffer);
    if (vb && PrepareDraw(state_.streamStride, vb->Name(), 0)) IssueDraw(D3DPT_TRIANGLELIST, pending_.first, pending_.vertices);
}

void GLDevice::CountDraw(D3DPRIMITIVETYPE type, UINT vertices) {
    ++glDraws_;
    // 12 vertices make 4 triangles as a list and 10 as a strip or fan. Points and lines count as a
    // draw without triangles.
    if (type == D3DPT_TRIANGLELIST) triangles_ += vertices / 3;
    else if ((type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN) && vertices >= 3) triangles_ += vertices - 2;
}

void GLDevice::IssueDraw(D3DPRIMITIVETYPE type, UINT first, UINT vertices) {
    glDrawArrays(PrimitiveMode(type), GLint(first), GLsizei(vertices));
    CountDraw(type, vertices);
}

HRESULT GLDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) {
    MakeCurrent();
    auto* vb = dynamic_cast<GLVertexBuffer*>(state_.stream);
    if (!vb || !ValidPrimitiveCount(count) || state_.streamStride == 0 || vb->IsLocked()) return D3DERR_INVALIDCALL;
    const UINT vertices = VertexCountFor(type, count);
    // The sum is formed in 64 bits, so a start near the 32-bit limit cannot wrap round and pass
    // the check.
    if ((uint64_t(start) + vertices) * state_.streamStride > vb->Bytes().size()) return D3DERR_INVALIDCALL;
    // A lost device accepts draws without drawing; the caller learns of the loss from Present or
    // TestCooperativeLevel.
    if (lost_) return S_OK;
    if (type == D3DPT_TRIANGLELIST) {
        // A list that continues where the held-back one ends is merged with it: vertices 0 to 5
        // followed by a start of 6 with 3 more become one draw of 9. A gap or another buffer
        // flushes first.
        if (pending_.active && pending_.buffer == vb && pending_.first + pending_.vertices == start) {
            pending_.vertices += vertices;
            return S_OK;
        }
        Flush();
        pending_ = Pending{true, vb, start, vertices};
        return S_OK;
    }
    // Other primitive types cannot be joined this way and are drawn at once, after the held-back
    // list to keep the order.
    Flush();
    if (PrepareDraw(state_.streamStride, vb->Name(), 0)) IssueDraw(type, start, vertices);
    return S_OK;
}

HRESULT GLDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) {
    MakeCurrent();
    if (!vertices || !ValidPrimitiveCount(count) || stride == 0) return D3DERR_INVALIDCALL;
    Flush();
    const UINT n = VertexCountFor(type, count);
    if (!lost_) {
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(n) * stride), vertices, GL_STREAM_DRAW);
        // The upload reuses one buffer name for changing data and strides, so a remembered layout
        // would wrongly match. It is forgotten again after the draw for the same reason.
        layoutVbo_ = ~0u;
        if (PrepareDraw(stride, streamVbo_, 0)) IssueDraw(type, 0, n);
        layoutVbo_ = ~0u;
    }
    // A draw from the caller's memory leaves stream 0 unset, as in Direct3D 8, also on a lost
    // device.
    DeviceBase::SetStreamSource(0, nullptr, 0);
    return S_OK;
}

namespace {
// Copies the used range of an index list into a 32-bit list relative to
// minIndex; false when an index falls outside the vertices given.
bool GatherIndices(const void* indices, D3DFORMAT format, UINT count, UINT minIndex, UINT numVertices,
                   std::vector<uint32_t>* out) {
    out->resize(count);
    for (UINT i = 0; i < count; ++i) {
        const uint32_t v = format == D3DFMT_INDEX16 ? static_cast<const uint16_t*>(indices)[i]
                                                    : static_cast<const uint32_t*>(indices)[i];
        // With minIndex 10 and 4 vertices, 10 to 13 are accepted and stored as 0 to 3. Testing the
        // lower bound first keeps the unsigned subtraction from wrapping.
        if (v < minIndex || v - minIndex >= numVertices) return false;
        (*out)[i] = v - minIndex;
    }
    return true;
}
}  // namespace

HRESULT GLDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                       UINT count) {
    MakeCurrent();
    auto* vb = dynamic_cast<GLVertexBuffer*>(state_.stream);
    auto* ib = dynamic_cast<GLIndexBuffer*>(state_.indices);
    if (!vb || !ib || !ValidPrimitiveCount(count) || state_.streamStride == 0) return D3DERR_INVALIDCALL;
    const UINT n = VertexCountFor(type, count);
    const UINT isize = ib->Format() == D3DFMT_INDEX16 ? 2 : 4;
    if ((uint64_t(startIndex) + n) * isize > ib->Bytes().size()) return D3DERR_INVALIDCALL;
    // Every index the buffer holds must name a vertex of the stream.
    if ((uint64_t(state_.baseVertex) + ib->MaxIndex() + 1) * state_.streamStride > vb->Bytes().size())
        return D3DERR_INVALIDCALL;
    Flush();
    if (lost_) return S_OK;
    if (!PrepareDraw(state_.streamStride, vb->Name(), 0)) return S_OK;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib->Name());
    // The pointer is a byte offset into the bound index buffer: index 30 of a 16-bit list is byte
    // 60. GL adds the base vertex to the indices itself.
    glDrawElementsBaseVertex(PrimitiveMode(type), GLsizei(n), isize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(size_t(startIndex) * isize), GLint(state_.baseVertex));
    CountDraw(type, n);
    return S_OK;
}

HRESULT GLDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT count,
                                         const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                         UINT stride) {
    MakeCurrent();
    if (!vertices || !indices || !ValidPrimitiveCount(count) || stride == 0 || numVertices == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    Flush();
    const UINT n = VertexCountFor(type, count);
    std::vector<uint32_t> idx;
    // Checked before any upload, so a bad index draws nothing and leaves the stream settings as
    // they were.
    if (!GatherIndices(indices, indexFormat, n, minIndex, numVertices, &idx)) return D3DERR_INVALIDCALL;
    if (!lost_) {
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
        // Just the named range is uploaded, starting at minIndex: with 100, vertex 100 lands at
        // position 0, which is why the indices were made relative.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(numVertices) * stride),
                     static_cast<const uint8_t*>(vertices) + size_t(minIndex) * stride, GL_STREAM_DRAW);
        layoutVbo_ = ~0u;
        if (PrepareDraw(stride, streamVbo_, 0)) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STREAM_DRAW);
            glDrawElements(PrimitiveMode(type), GLsizei(n), GL_UNSIGNED_INT, nullptr);
            CountDraw(type, n);
        }
        layoutVbo_ = ~0u;
    }
    DeviceBase::SetStreamSource(0, nullptr, 0);
    DeviceBase::SetIndices(nullptr, 0);
    return S_OK;
}

void GLDevice::BindTarget() { glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_); }

// For use after other code has drawn in this context. The marks leave most of the state to the
// next draw, while the vertex array, target, vertex convention and scissor are put back at once.
void GLDevice::InvalidateGLState() {
    MakeCurrent();
    MarkDirty(kDirtyAll);
    current_ = nullptr;
    layoutVbo_ = ~0u;
    glBindVertexArray(vao_);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glDisable(GL_SCISSOR_TEST);
}

void GLDevice::Finish() {
    MakeCurrent();
    // GL does not know of the held-back triangles, so they must be issued before glFinish waits
    // for the work to complete.
    Flush();
    glFinish();
}

bool GLDevice::ReadRenderTarget(std::vector<uint32_t>* argb, UINT* width, UINT* height) {
    MakeCurrent();
    if (!argb) return false;
    Flush();
    BindTarget();
    argb->assign(size_t(targetWidth_) * targetHeight_, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // This format packs a pixel as 0xAARRGGBB, and the rows arrive top row first because they are
    // stored that way.
    glReadPixels(0, 0, GLsizei(targetWidth_), GLsizei(targetHeight_), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 argb->data());
    if (width) *width = targetWidth_;
    if (height) *height = targetHeight_;
    return glGetError() == GL_NO_ERROR;
}

// ---- counting ----

void GLDevice::EndSampleQuery() {
    if (!activeQuery_) return;
    glEndQuery(GL_SAMPLES_PASSED);
    // The result is not fetched here, since that could wait for the drawing to finish;
    // CountedSamples collects it.
    endedQueries_.push_back(activeQuery_);
    activeQuery_ = 0;
}

void GLDevice::SetSampleCounting(bool on) {
    MakeCurrent();
    // Triangles held back so far still fall under the old setting.
    Flush();
    countSamples_ = on;
    if (!on) {
        EndSampleQuery();
    } else if (!activeQuery_) {
        // A query that is already running is kept, so switching on twice starts no second one.
        glGenQueries(1, &activeQuery_);
        glBeginQuery(GL_SAMPLES_PASSED, activeQuery_);
    }
}

uint64_t GLDevice::CountedSamples() {
    MakeCurrent();
    Flush();
    for (unsigned query : endedQueries_) {
        GLuint64 n = 0;
        // Waits until the result is ready. The query is then deleted and the list emptied, so its
        // samples enter the running total once. A query still running is left out until Present or
        // switching off ends it.
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &n);
        samples_ += n;
        glDeleteQueries(1, &query);
    }
    endedQueries_.clear();
    return samples_;
}
