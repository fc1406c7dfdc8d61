// OpenGL copies of buffers and textures.
#include "platform/GLResources.h"

#include <epoxy/gl.h>

#include "platform/TexelDecode.h"

// Keeps a GL object beside each memory-backed buffer and texture. The base classes own the bytes;
// constructors and Create make the GL copy, and the unlock hooks send changed bytes to it. GL
// calls need the device's context, so hooks and destructors make none once Device() is null.
// Textures also carry their sampler settings and, for render targets, a frame buffer made on first
// use.
bool GLHasCompressedTextures() {
    // Asked once and kept, so the first call must come while a GL context is current.
    static const bool has = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    return has;
}

// Targets get eight bits a channel even for 16-bit formats: A4R4G4B4 is stored as GL_RGBA8 and
// R5G6B5 as GL_RGB8.
unsigned GLTargetStorage(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: return GL_RGBA8;
        default: return GL_RGB8;
    }
}

// ---- vertex buffers ----

GLVertexBuffer::GLVertexBuffer(std::shared_ptr<DeviceTracker> tracker, UINT length, DWORD usage, DWORD fvf,
                               D3DPOOL pool)
    : MemoryVertexBuffer(std::move(tracker), length, usage, fvf, pool) {
    glGenBuffers(1, &name_);
    glBindBuffer(GL_ARRAY_BUFFER, name_);
    // Allocates the full length at once. OnUnlocked relies on this, as glBufferSubData can only
    // write inside existing storage.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Bytes().size()), Bytes().data(),
                 (usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
}

GLVertexBuffer::~GLVertexBuffer() {
    Unbind(static_cast<IDirect3DVertexBuffer8*>(this));
    if (Device() && name_) glDeleteBuffers(1, &name_);
}

void GLVertexBuffer::OnUnlocked(UINT offset, UINT size, DWORD flags) {
    if (!Device()) return;
    glBindBuffer(GL_ARRAY_BUFFER, name_);
    // In a 4096-byte buffer, unlocking bytes 0 to 4096 replaces the storage, while 1024 bytes from
    // offset 512 are patched in place unless the lock was a discard.
    if ((flags & D3DLOCK_DISCARD) || (offset == 0 && size == Bytes().size())) {
        // Fresh storage: the GL may keep drawing from the old one.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Bytes().size()), Bytes().data(),
                     (Usage() & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(size), Bytes().data() + offset);
    }
}

// ---- index buffers ----

GLIndexBuffer::GLIndexBuffer(std::shared_ptr<DeviceTracker> tracker, UINT length, DWORD usage, D3DFORMAT format,
                             D3DPOOL pool)
    : MemoryIndexBuffer(std::move(tracker), length, usage, format, pool) {
    glGenBuffers(1, &name_);
    // A virtual call in a constructor runs this class's version, which here creates the storage.
    OnUnlocked();
}

GLIndexBuffer::~GLIndexBuffer() {
    Unbind(static_cast<IDirect3DIndexBuffer8*>(this));
    if (Device() && name_) glDeleteBuffers(1, &name_);
}

void GLIndexBuffer::OnUnlocked() {
    if (!Device()) return;
    // The element binding belongs to the vertex array, which only draws bind.
    glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    // This hook is given no range, so each unlock sends the whole buffer.
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(Bytes().size()), Bytes().data(), GL_STATIC_DRAW);
}

// ---- textures ----

namespace {
// For compressed formats format and type stay 0, as glCompressedTexImage2D takes neither.
// opaqueAlpha marks formats whose top bits are padding, which must not be sampled as alpha.
struct GLFormat {
    GLenum internal, format, type;
    bool opaqueAlpha;
};

// The packed types read each texel as one integer, matching Direct3D's layout: 0xFF102030 gives
// alpha FF, red 10, green 20, blue 30. DXT2 and DXT4 share the block layouts of DXT3 and DXT5;
// they differ only in premultiplied colour. On false, out is left unset.
bool FormatFor(D3DFORMAT f, GLFormat* out) {
    switch (f) {
        case D3DFMT_A8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false}; return true;
        case D3DFMT_X8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true}; return true;
        case D3DFMT_R5G6B5: *out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false}; return true;
        case D3DFMT_A1R5G5B5: *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
        case D3DFMT_X1R5G5B5: *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true}; return true;
        case D3DFMT_A4R4G4B4: *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false}; return true;
        case D3DFMT_X4R4G4B4: *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, true}; return true;
        case D3DFMT_DXT1: *out = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, false}; return true;
        case D3DFMT_DXT2: case D3DFMT_DXT3: *out = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, false}; return true;
        case D3DFMT_DXT4: case D3DFMT_DXT5: *out = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, false}; return true;
        default: return false;
    }
}

GLint AddressMode(DWORD a) {
    switch (a) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        default: return GL_REPEAT;
    }
}
}  // namespace

GLTexture::GLTexture(std::shared_ptr<DeviceTracker> tracker, DWORD usage, D3DPOOL pool)
    : MemoryTexture(std::move(tracker), usage, pool) {}

GLTexture::~GLTexture() {
    Unbind(static_cast<IDirect3DBaseTexture8*>(this));
    if (Device()) {
        // Both names can still be 0: Create may have failed, and the frame buffer exists only if
        // it was asked for.
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (name_) glDeleteTextures(1, &name_);
    }
}

// The checks that can fail come before glGenTextures, so a false return leaves no GL name behind.
bool GLTexture::Create(D3DFORMAT format, UINT width, UINT height, UINT levels) {
    GLFormat gl;
    if (!FormatFor(format, &gl)) return false;
    if (IsRenderTarget() && format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return false;
    if (!Init(format, width, height, levels)) return false;
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    // Only level 0 of a render target is ever drawn into: sampling stays on it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, IsRenderTarget() ? 0 : GLint(Levels().LevelCount() - 1));
    // Makes sampling return alpha 1 whatever the padding bits hold.
    if (gl.opaqueAlpha) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    for (UINT i = 0; i < Levels().LevelCount(); ++i) Upload(i);
    return true;
}

// Respecifies one whole level and leaves the texture bound on the active unit, which is why
// OnLevelUnlocked saves and restores the binding.
void GLTexture::Upload(UINT level) {
    GLFormat gl;
    FormatFor(Levels().Format(), &gl);
    if (IsRenderTarget()) gl.internal = GLTargetStorage(Levels().Format());
    glBindTexture(GL_TEXTURE_2D, name_);
    // Rows follow each other without padding. GL's default alignment of 4 would misread a
    // one-texel-wide R5G6B5 level, whose rows are 2 bytes long.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLsizei w = GLsizei(Levels().Width(level)), h = GLsizei(Levels().Height(level));
    if (IsCompressedFormat(Levels().Format())) {
        if (GLHasCompressedTextures()) {
            glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), gl.internal, w, h, 0, GLsizei(Levels().Size(level)),
                                   Levels().Data(level));
            return;
        }
        // Without S3TC in the driver: decode to 32-bit ARGB here.
        std::vector<uint32_t> argb;
        DecodeLevelToArgb(Levels().Format(), UINT(w), UINT(h), Levels().Data(level), Levels().Size(level),
                          Levels().Pitch(level), &argb);
        // Guarantees the w * h texels that GL reads, even if decoding yields fewer; added ones are
        // zero.
        argb.resize(size_t(w) * h);
        glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     argb.data());
        return;
    }
    glTexImage2D(GL_TEXTURE_2D, GLint(level), GLint(gl.internal), w, h, 0, gl.format, gl.type, Levels().Data(level));
}

void GLTexture::OnLevelUnlocked(UINT level) {
    if (!Device()) return;
    // The device keeps track of what each unit holds: the upload leaves it.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    Upload(level);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

// Made on first use. Only that first call leaves the frame buffer bound, so a caller about to draw
// must bind the returned name itself.
unsigned GLTexture::FrameBuffer() {
    if (!IsRenderTarget()) return 0;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, 0);
    }
    return fbo_;
}

void GLTexture::ApplySampler(const Sampler& s) {
    // samplerSet_ matters for the first call: all-zero settings equal the default sampler_ and
    // would otherwise be skipped, leaving GL's own defaults in force.
    if (samplerSet_ && s == sampler_) return;
    sampler_ = s;
    samplerSet_ = true;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, AddressMode(s.addressU));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, AddressMode(s.addressV));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, s.mag >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    const bool linear = s.min >= D3DTEXF_LINEAR;
    GLint min = linear ? GL_LINEAR : GL_NEAREST;
    const bool mips = Levels().LevelCount() > 1 && !IsRenderTarget();
    // Without a mip filter, min stays a plain filter and only level 0 is read. Linear min with
    // point mip gives GL_LINEAR_MIPMAP_NEAREST: smooth within a level, with the nearest level
    // chosen.
    if (mips && s.mip == D3DTEXF_POINT)
        min = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mips && s.mip >= D3DTEXF_LINEAR)
        min = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    // Direct3D passes the bias as the bits of a float, so a numeric cast would give a wrong value.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, DwordToFloat(s.bias));
    const float border[4] = {float((s.border >> 16) & 0xFF) / 255.0f, float((s.border >> 8) & 0xFF) / 255.0f,
                             float(s.border & 0xFF) / 255.0f, float(s.border >> 24) / 255.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
}
