// The OpenGL device's fixed-function pipeline: the program key from the
// device state, program building and caching, uniforms, the fixed GL state,
// texture binding and vertex layouts.
#include <epoxy/gl.h>

#include <cmath>
#include <string>

#include "platform/GLProgram.h"
#include "platform/GLResources.h"

namespace {
// Returns 0 on failure, a name GL never gives a shader, so ProgramFor can test the result
// directly. The failed shader is deleted here, which leaves the caller only names that are not
// zero to clean up.
GLuint Compile(GLenum type, const std::string& text) {
    GLuint s = glCreateShader(type);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The src flag says which side of the blend is asked for, because two values mean different things
// on each side: D3DBLEND_BOTHSRCALPHA gives source alpha as the source factor and one minus source
// alpha as the destination factor. A value outside the list gives ONE and ZERO, which amounts to
// drawing without blending.
GLenum BlendFactor(DWORD b, bool src) {
    switch (b) {
        case D3DBLEND_ZERO: return GL_ZERO;
        case D3DBLEND_ONE: return GL_ONE;
        case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
        case D3DBLEND_BOTHSRCALPHA: return src ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_BOTHINVSRCALPHA: return src ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
        default: return src ? GL_ONE : GL_ZERO;
    }
}

// A value outside the D3DCMP range, zero included, counts as "always pass".
GLenum CompareFunc(DWORD f) {
    switch (f) {
        case D3DCMP_NEVER: return GL_NEVER;
        case D3DCMP_LESS: return GL_LESS;
        case D3DCMP_EQUAL: return GL_EQUAL;
        case D3DCMP_LESSEQUAL: return GL_LEQUAL;
        case D3DCMP_GREATER: return GL_GREATER;
        case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
        default: return GL_ALWAYS;
    }
}


// Vectors are rows here, so the product applies a first and b second: v * (a * b) equals (v * a) *
// b. Swapping the arguments in UploadTransforms would apply the view before the world.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

// Normals go to view space by the inverse transpose of the upper 3x3: for a
// row vector n' = n * inverse(M3)^T, which as a column vector is
// inverse(M3) * n. GLSL's mat3 is column-major, so out takes inverse(M3)
// column by column.
void NormalMatrix(const D3DMATRIX& m, float out[9]) {
    const float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31, h = m._32, i = m._33;
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A matrix that squashes space flat has no inverse. The factor 0 then makes the whole result
    // zero, so no infinities or NaNs reach the shader. The limit is low enough for small scales: a
    // uniform scale of 0.001 has a determinant of about 1e-9 and is still inverted.
    const float inv = std::fabs(det) > 1e-20f ? 1.0f / det : 0.0f;
    // inverse(M3), row by row
    const float r[9] = {(e * i - f * h) * inv, (c * h - b * i) * inv, (b * f - c * e) * inv,
                        (f * g - d * i) * inv, (a * i - c * g) * inv, (c * d - a * f) * inv,
                        (d * h - e * g) * inv, (b * g - a * h) * inv, (a * e - b * d) * inv};
    // Turns the row-by-row inverse into column order. For a scale of 2 along x alone the
    // determinant is 2, so out[0] is 0.5 while out[4] and out[8] stay 1: normals shrink along the
    // axis in which the surface was stretched.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) out[column * 3 + row] = r[row * 3 + column];
}
}  // namespace

// Reduces the device state to the part that decides shader code. Whatever is read here must also
// raise kDirtyProgram in BeforeStateChange or RenderStateEffect, or PrepareDraw goes on using the
// program built for the old value. Values that can be uniforms stay out of the key, since each
// distinct key costs a compiled program.
PipelineKey GLDevice::BuildKey() const {
    PipelineKey k;
    const DWORD fvf = state_.fvf;
    const DWORD* rs = state_.rs;
    k.rhw = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    k.hasNormal = (fvf & D3DFVF_NORMAL) != 0;
    k.hasDiffuse = (fvf & D3DFVF_DIFFUSE) != 0;
    k.hasSpecular = (fvf & D3DFVF_SPECULAR) != 0;
    const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    k.texSets = uint8_t(sets > kMaxTexSets ? kMaxTexSets : sets);
    // Vertices that arrive already transformed (XYZRHW) are never lit, whatever the render state
    // says.
    k.lighting = !k.rhw && rs[D3DRS_LIGHTING];
    k.specular = rs[D3DRS_SPECULARENABLE] != 0;
    if (rs[D3DRS_FOGENABLE]) {
        // Table fog wins over vertex fog when both are set; with the table mode NONE and the
        // vertex mode LINEAR the result is LINEAR. A mode beyond LINEAR turns fog off.
        const DWORD mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
        k.fogMode = uint8_t(mode <= D3DFOG_LINEAR ? mode : 0);
    }
    // A test that always passes is left out of the key, so it shares a program with the test
    // switched off.
    if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS) k.alphaFunc = uint8_t(rs[D3DRS_ALPHAFUNC]);
    k.flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    for (DWORD s = 0; s < D3DMAXDRAWSTAGES; ++s) {
        const DWORD* t = state_.tss[s];
        // The first stage that is disabled, or whose operation lies past BLENDCURRENTALPHA, ends
        // the chain. Later stages keep their default key values, so leftover settings in them do
        // not create further programs.
        if (t[D3DTSS_COLOROP] == D3DTOP_DISABLE || t[D3DTSS_COLOROP] > D3DTOP_BLENDCURRENTALPHA) break;
        StageKey& st = k.stages[s];
        st.colorOp = uint8_t(t[D3DTSS_COLOROP]);
        st.colorArg1 = uint8_t(t[D3DTSS_COLORARG1]);
        st.colorArg2 = uint8_t(t[D3DTSS_COLORARG2]);
        // An alpha operation out of range only disables alpha for this stage, whereas a colour
        // operation out of range ends the chain above.
        st.alphaOp = uint8_t(t[D3DTSS_ALPHAOP] <= D3DTOP_BLENDCURRENTALPHA ? t[D3DTSS_ALPHAOP] : D3DTOP_DISABLE);
        st.alphaArg1 = uint8_t(t[D3DTSS_ALPHAARG1]);
        st.alphaArg2 = uint8_t(t[D3DTSS_ALPHAARG2]);
        const DWORD set = t[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        // 0xFF marks a coordinate set that the vertex does not carry: with one set in the format,
        // index 0 is kept and index 1 becomes 0xFF.
        st.texCoordSet = uint8_t(set < k.texSets ? set : 0xFF);
        // An empty slot, or an object that is not a GLTexture, counts as no texture. BindTextures
        // makes the same cast, so the key and the binding agree.
        st.hasTexture = dynamic_cast<GLTexture*>(state_.textures[s]) != nullptr;
        k.stageCount = uint8_t(s + 1);
    }
    return k;
}

// Looks the key up and builds the program on a miss. The map owns the program; the returned
// pointer stays valid when the map grows, because the entries hold pointers to separately
// allocated objects. Null means that compiling or linking failed; nothing is stored then, and the
// caller must not draw.
GLDevice::Program* GLDevice::ProgramFor(const PipelineKey& key) {
    auto it = programs_.find(key);
    if (it != programs_.end()) return it->second.get();
    auto p = std::make_unique<Program>();
    const GLuint vs = Compile(GL_VERTEX_SHADER, GenerateVertexShader(key));
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, GenerateFragmentShader(key));
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return nullptr;
    }
    p->name = glCreateProgram();
    glAttachShader(p->name, vs);
    glAttachShader(p->name, fs);
    glLinkProgram(p->name);
    // Deleting an attached shader only flags it: GL keeps it until the program itself is deleted,
    // so nothing has to remember the two names.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p->name, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p->name);
        return nullptr;
    }
    const GLuint n = p->name;
    // A uniform the program does not use has location -1. GL silently ignores writes to -1, so
    // most uploads need no test; where one is made, as for lightCount and normalMat, it saves the
    // work of computing the values.
    auto loc = [n](const char* name) { return glGetUniformLocation(n, name); };
    p->worldView = loc("uWorldView");
    p->proj = loc("uProj");
    p->normalMat = loc("uNormalMat");
    p->viewport = loc("uViewport");
    p->tfactor = loc("uTFactor");
    p->fogColor = loc("uFogColor");
    p->fog = loc("uFog");
    p->alphaRef = loc("uAlphaRef");
    p->lightCount = loc("uLightCount");
    p->lightPos = loc("uLightPos");
    p->lightDiffuse = loc("uLightDiffuse");
    p->lightSpecular = loc("uLightSpecular");
    p->lightAmbient = loc("uLightAmbient");
    p->lightAtt = loc("uLightAtt");
    p->lightSpotDir = loc("uLightSpotDir");
    p->lightSpotCone = loc("uLightSpotCone");
    p->matDiffuse = loc("uMatDiffuse");
    p->matAmbient = loc("uMatAmbient");
    p->matSpecular = loc("uMatSpecular");
    p->matEmissive = loc("uMatEmissive");
    p->matPower = loc("uMatPower");
    p->globalAmbient = loc("uGlobalAmbient");
    p->matSource = loc("uMatSource");
    p->localViewer = loc("uLocalViewer");
    p->normalize = loc("uNormalize");
    // glUniform1i writes to the program in use, so the new one must be bound before its samplers
    // are set.
    glUseProgram(n);
    for (int s = 0; s < int(D3DMAXDRAWSTAGES); ++s) {
        const std::string name = "uTex" + std::to_string(s);
        p->tex[s] = loc(name.c_str());
        // Stage s always samples from texture unit s, the unit BindTextures fills for it. The
        // setting is kept in the program, so once is enough.
        if (p->tex[s] >= 0) glUniform1i(p->tex[s], s);
    }
    p->stageCount = key.stageCount;
    // Taken before the move below, which leaves p empty.
    Program* raw = p.get();
    programs_.emplace(key, std::move(p));
    return raw;
}

namespace {
// A world direction in view space, normalised (zero stays zero).
void ViewDirection(const D3DVECTOR& d, const D3DMATRIX& view, float out[3]) {
    // The view's translation row is left out because a direction has no position.
    out[0] = d.x * view._11 + d.y * view._21 + d.z * view._31;
    out[1] = d.x * view._12 + d.y * view._22 + d.z * view._32;
    out[2] = d.x * view._13 + d.y * view._23 + d.z * view._33;
    const float len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (len > 0)
        for (int k = 0; k < 3; ++k) out[k] /= len;
}

void Store(float out[4], const D3DCOLORVALUE& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}
}  // namespace

// The enabled lights (at most kMaxLights, in index order) in view space.
void GLDevice::UploadLights(Program& p) {
    const D3DMATRIX& view = state_.transforms[D3DTS_VIEW];
    // Position, spot direction and cone start at zero, which is what lights that are not spots
    // keep in the last two. The other arrays need no start value: the loop fills them for each
    // light it counts, and only that many entries are sent.
    float pos[kMaxLights][4] = {}, dif[kMaxLights][4], spe[kMaxLights][4], amb[kMaxLights][4], att[kMaxLights][4],
          dir[kMaxLights][4] = {}, cone[kMaxLights][4] = {};
    int count = 0;
    for (const auto& [index, slot] : state_.lights) {
        // Disabled lights take up no slot: if lights 0, 5 and 9 are enabled, they land in array
        // entries 0, 1 and 2.
        if (!slot.enabled || count >= kMaxLights) continue;
        const D3DLIGHT8& l = slot.light;
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            ViewDirection(-l.Direction, view, pos[count]);  // toward the light
            // The fourth component tells the two kinds apart: 0 means the first three are a
            // direction, 1 means they are a position.
            pos[count][3] = 0;
        } else {
            const D3DVECTOR& q = l.Position;
            // A position, unlike a direction, also takes the view's translation row.
            pos[count][0] = q.x * view._11 + q.y * view._21 + q.z * view._31 + view._41;
            pos[count][1] = q.x * view._12 + q.y * view._22 + q.z * view._32 + view._42;
            pos[count][2] = q.x * view._13 + q.y * view._23 + q.z * view._33 + view._43;
            pos[count][3] = 1;
        }
        if (l.Type == D3DLIGHT_SPOT) {
            ViewDirection(l.Direction, view, dir[count]);
            dir[count][3] = l.Falloff;
            // Phi and Theta are full cone angles, so each is halved before the cosine: a Phi of 60
            // degrees gives cos 30, about 0.866. Phi is the outer cone and Theta the inner one.
            // The 1 in the third component marks the entry as a spot.
            cone[count][0] = std::cos(l.Phi * 0.5f);
            cone[count][1] = std::cos(l.Theta * 0.5f);
            cone[count][2] = 1;
        }
        Store(dif[count], l.Diffuse);
        Store(spe[count], l.Specular);
        Store(amb[count], l.Ambient);
        att[count][0] = l.Attenuation0;
        att[count][1] = l.Attenuation1;
        att[count][2] = l.Attenuation2;
        // A directional light has no distance to cut off at, so it gets a range that is endless in
        // practice.
        att[count][3] = l.Type == D3DLIGHT_DIRECTIONAL ? 1e30f : l.Range;
        ++count;
    }
    // The count is sent even when it is zero; otherwise the program would keep the number of
    // lights from its last upload. The arrays may then stay stale.
    glUniform1i(p.lightCount, count);
    if (!count) return;
    glUniform4fv(p.lightPos, count, &pos[0][0]);
    glUniform4fv(p.lightDiffuse, count, &dif[0][0]);
    glUniform4fv(p.lightSpecular, count, &spe[0][0]);
    glUniform4fv(p.lightAmbient, count, &amb[0][0]);
    glUniform4fv(p.lightAtt, count, &att[0][0]);
    glUniform4fv(p.lightSpotDir, count, &dir[0][0]);
    glUniform4fv(p.lightSpotCone, count, &cone[0][0]);
}

void GLDevice::UploadTransforms(Program& p) {
    const D3DMATRIX wv = Multiply(state_.transforms[D3DTS_WORLD], state_.transforms[D3DTS_VIEW]);
    // Direct3D stores matrices by rows and multiplies row vectors; GL reads memory by columns and
    // multiplies column vectors. The two differences cancel, so the matrix goes over as it lies,
    // without the transpose flag.
    glUniformMatrix4fv(p.worldView, 1, GL_FALSE, &wv.m[0][0]);
    glUniformMatrix4fv(p.proj, 1, GL_FALSE, &state_.transforms[D3DTS_PROJECTION].m[0][0]);
    // Programs that do not use normals have no such uniform, which spares them the matrix inverse.
    if (p.normalMat < 0) return;
    float nm[9];
    NormalMatrix(wv, nm);
    glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, nm);
}

void GLDevice::UploadViewport(Program& p) {
    const D3DVIEWPORT8& vp = state_.viewport;
    // A zero width or height is sent as 1, so the shader never receives an empty extent.
    glUniform4f(p.viewport, float(vp.X), float(vp.Y), float(vp.Width ? vp.Width : 1), float(vp.Height ? vp.Height : 1));
}

void GLDevice::UploadMisc(Program& p) {
    const DWORD* rs = state_.rs;
    float c[4];
    ColorToFloats(rs[D3DRS_TEXTUREFACTOR], c);
    glUniform4fv(p.tfactor, 1, c);
    ColorToFloats(rs[D3DRS_FOGCOLOR], c);
    glUniform4fv(p.fogColor, 1, c);
    // These three render states hold the bits of a float in a DWORD, so they are reinterpreted and
    // not converted: 0x3F800000 means 1.0.
    glUniform3f(p.fog, DwordToFloat(rs[D3DRS_FOGSTART]), DwordToFloat(rs[D3DRS_FOGEND]), DwordToFloat(rs[D3DRS_FOGDENSITY]));
    // The reference stays on the 0 to 255 scale: 128 is sent as 128.0, not as 0.5.
    glUniform1f(p.alphaRef, float(rs[D3DRS_ALPHAREF] & 0xFF));
}

void GLDevice::UploadMaterial(Program& p) {
    const DWORD* rs = state_.rs;
    const D3DMATERIAL8& m = state_.material;
    glUniform4f(p.matDiffuse, m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a);
    glUniform4f(p.matAmbient, m.Ambient.r, m.Ambient.g, m.Ambient.b, m.Ambient.a);
    glUniform4f(p.matSpecular, m.Specular.r, m.Specular.g, m.Specular.b, m.Specular.a);
    glUniform4f(p.matEmissive, m.Emissive.r, m.Emissive.g, m.Emissive.b, m.Emissive.a);
    glUniform1f(p.matPower, m.Power);
    float c[4];
    ColorToFloats(rs[D3DRS_AMBIENT], c);
    glUniform4fv(p.globalAmbient, 1, c);
    // A colour source the vertex does not carry falls back to the material.
    auto source = [&](DWORD s) -> int {
        // The result is 0 for the material, 1 for the vertex's diffuse colour and 2 for its
        // specular colour. With COLORVERTEX off, all four sources use the material. The answer
        // also depends on the vertex format, which is why a format change bumps the kMaterial
        // group.
        if (!rs[D3DRS_COLORVERTEX]) return 0;
        if (s == D3DMCS_COLOR1 && (state_.fvf & D3DFVF_DIFFUSE)) return 1;
        if (s == D3DMCS_COLOR2 && (state_.fvf & D3DFVF_SPECULAR)) return 2;
        return 0;
    };
    glUniform4i(p.matSource, source(rs[D3DRS_DIFFUSEMATERIALSOURCE]), source(rs[D3DRS_AMBIENTMATERIALSOURCE]),
                source(rs[D3DRS_SPECULARMATERIALSOURCE]), source(rs[D3DRS_EMISSIVEMATERIALSOURCE]));
    glUniform1i(p.localViewer, rs[D3DRS_LOCALVIEWER] ? 1 : 0);
    glUniform1i(p.normalize, rs[D3DRS_NORMALIZENORMALS] ? 1 : 0);
}

// Brings one program up to date by comparing versions. The program must already be in use, because
// the upload functions write to whichever program is current.
void GLDevice::UploadUniforms(Program& p) {
    // Lights and material only exist in lit programs.
    const bool lit = p.lightCount >= 0;
    for (int g = 0; g < kUniformGroups; ++g) {
        // Suppose a program last got lights version 3, and the lights move to 4 while another
        // program is drawing. When the first one returns, 3 differs from 4 and its lights are sent
        // again; groups that did not move cost one comparison.
        if (p.uploaded[g] == groupVersion_[g]) continue;
        // Recorded even when the program lacks the group and the upload below is skipped. That
        // holds good because a program's uniforms do not change after linking.
        p.uploaded[g] = groupVersion_[g];
        switch (g) {
            case kTransforms: UploadTransforms(p); break;
            case kViewportUniform: if (p.viewport >= 0) UploadViewport(p); break;
            case kLights: if (lit) UploadLights(p); break;
            case kMaterial: if (lit) UploadMaterial(p); break;
            default: UploadMisc(p); break;
        }
    }
}

void GLDevice::ApplyFixedState() {
    const DWORD* rs = state_.rs;
    const D3DVIEWPORT8& vp = state_.viewport;
    // The y value needs no flip, since the target keeps its top row first.
    glViewport(GLint(vp.X), GLint(vp.Y), GLsizei(vp.Width), GLsizei(vp.Height));
    glDepthRange(vp.MinZ, vp.MaxZ);
    // Any depth mode other than FALSE switches the test on.
    const bool depth = rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    if (depth) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
    glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        // The "both" source factors also choose the destination factor.
        const DWORD src = rs[D3DRS_SRCBLEND];
        const bool both = src == D3DBLEND_BOTHSRCALPHA || src == D3DBLEND_BOTHINVSRCALPHA;
        // With a "both" source factor the same value is passed for each side, and D3DRS_DESTBLEND
        // is ignored.
        glBlendFunc(BlendFactor(src, true), BlendFactor(both ? src : rs[D3DRS_DESTBLEND], false));
    } else {
        glDisable(GL_BLEND);
    }
    // Rows are stored top first, so what the screen shows clockwise is
    // counter-clockwise to GL.
    if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        // Triangles that are clockwise on screen are front faces under this winding, so culling
        // the counter-clockwise ones removes the back and culling the clockwise ones removes the
        // front.
        glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_BACK : GL_FRONT);
    }
    const DWORD fill = rs[D3DRS_FILLMODE];
    glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_WIREFRAME ? GL_LINE : fill == D3DFILL_POINT ? GL_POINT : GL_FILL);
    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    // Bits 0 to 3 are red, green, blue and alpha, so a mask of 7 leaves alpha alone. Alpha writes
    // are also held back when the target's format stores no alpha. The result therefore depends on
    // the target as well as the render state and must be set again when the target changes.
    glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, ((mask >> 3) & 1) && TargetHasAlpha());
}

// The textures of the stages the program reads, each bound to its unit
// with its stage's sampler settings; units already holding the texture
// are left alone.
void GLDevice::BindTextures() {
    bool switched = false;
    // Reads the stage count of the current program, so PrepareDraw has to choose the program
    // first.
    for (DWORD s = 0; s < current_->stageCount; ++s) {
        auto* tex = dynamic_cast<GLTexture*>(state_.textures[s]);
        const unsigned name = tex ? tex->Name() : 0;
        const DWORD* t = state_.tss[s];
        const GLTexture::Sampler sampler{t[D3DTSS_ADDRESSU], t[D3DTSS_ADDRESSV], t[D3DTSS_MAGFILTER],
                                         t[D3DTSS_MINFILTER], t[D3DTSS_MIPFILTER], t[D3DTSS_MIPMAPLODBIAS],
                                         t[D3DTSS_BORDERCOLOR]};
        // Two separate reasons to touch a unit: another texture belongs there, or the texture is
        // right but its sampler settings differ. A unit marked ~0u matches no texture name and is
        // bound again.
        const bool bind = boundTexture_[s] != name, resample = tex && !tex->HasSampler(sampler);
        if (!bind && !resample) continue;
        glActiveTexture(GL_TEXTURE0 + s);
        switched = true;
        // Comes before ApplySampler, so that the texture is on the active unit when its settings
        // are changed. Name 0 leaves the unit empty.
        if (bind) glBindTexture(GL_TEXTURE_2D, name);
        boundTexture_[s] = name;
        if (resample) tex->ApplySampler(sampler);
    }
    // Uploads bind on unit 0.
    if (switched) glActiveTexture(GL_TEXTURE0);
}

void GLDevice::SetVertexLayout(unsigned vbo, DWORD fvf, UINT stride, size_t offset) {
    // Draws that repeat the last buffer, format, stride and offset stop here. Code that changes
    // the attribute setup elsewhere must also reset these remembered values, or the old layout is
    // taken as still set.
    if (vbo == layoutVbo_ && fvf == layoutFvf_ && stride == layoutStride_ && offset == layoutOffset_) return;
    layoutVbo_ = vbo;
    layoutFvf_ = fvf;
    layoutStride_ = stride;
    layoutOffset_ = offset;
    // glVertexAttribPointer records the buffer bound at the time of the call, so the binding must
    // come before the attributes.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The previous format may have used attributes that this one lacks; left enabled, they would
    // still be read from their old place.
    for (int i = 0; i < kAttrTex0 + kMaxTexSets; ++i) glDisableVertexAttribArray(GLuint(i));
    // Walks through the vertex in the fixed order of Direct3D's format flags. For position,
    // normal, diffuse and one texture set the parts begin at 0, 12, 24 and 28 bytes past the
    // offset, 36 bytes in all. Changing the order of the calls below would shift every later part.
    size_t at = offset;
    auto attr = [&](int loc, GLint size, GLenum type, GLboolean norm, size_t bytes) {
        glEnableVertexAttribArray(GLuint(loc));
        glVertexAttribPointer(GLuint(loc), size, type, norm, GLsizei(stride), reinterpret_cast<const void*>(at));
        at += bytes;
    };
    if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW) attr(kAttrPosition, 4, GL_FLOAT, GL_FALSE, 16);
    else attr(kAttrPosition, 3, GL_FLOAT, GL_FALSE, 12);
    if (fvf & D3DFVF_NORMAL) attr(kAttrNormal, 3, GL_FLOAT, GL_FALSE, 12);
    // Point size is not passed to the shader, but its four bytes must be stepped over to reach the
    // colours.
    if (fvf & D3DFVF_PSIZE) at += 4;
    // A D3DCOLOR lies in memory as blue, green, red, alpha. GL_BGRA in place of a component count
    // puts them in order, and GL accepts it here only with normalised values.
    if (fvf & D3DFVF_DIFFUSE) attr(kAttrDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
    if (fvf & D3DFVF_SPECULAR) attr(kAttrSpecular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
    const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (DWORD i = 0; i < sets && i < DWORD(kMaxTexSets); ++i) attr(kAttrTex0 + int(i), 2, GL_FLOAT, GL_FALSE, 8);
}

// The steps depend on each other: the program is chosen first, since uniforms go to the program in
// use and textures follow its stage count. On false nothing may be drawn; the stale bits remain
// set, so the next draw tries again.
bool GLDevice::PrepareDraw(UINT stride, unsigned vbo, size_t offset) {
    const DWORD pos = state_.fvf & D3DFVF_POSITION_MASK;
    if (pos != D3DFVF_XYZ && pos != D3DFVF_XYZRHW) return false;
    // A stride shorter than the vertex would make one vertex's attributes run into the next.
    if (FvfVertexSize(state_.fvf) > stride) return false;
    if ((dirty_ & kDirtyProgram) || !current_) {
        Program* p = ProgramFor(BuildKey());
        if (!p) return false;
        if (p != current_) {
            glUseProgram(p->name);
            current_ = p;
            dirty_ |= kDirtyTextures;  // it may read other stages
        }
    }
    UploadUniforms(*current_);
    // The target's binding only moves with the fixed state.
    if (dirty_ & kDirtyFixed) {
        BindTarget();
        ApplyFixedState();
    }
    if (dirty_ & kDirtyTextures) BindTextures();
    // Cleared only after each kind of stale state has been dealt with. The uniforms are not part
    // of these bits; they have versions of their own.
    dirty_ = 0;
    // Runs for every draw because the buffer, stride and offset come from the caller and raise no
    // stale bit; the function itself skips repeats.
    SetVertexLayout(vbo, state_.fvf, stride, offset);
    return true;
}

// ---- what a state change makes stale ----

namespace {
constexpr uint32_t Group(int g) { return 1u << g; }

// What a render state feeds: the program's code, a uniform group or the
// GL's own state. A state the device does not read marks everything.
void RenderStateEffect(DWORD state, uint32_t* dirty, uint32_t* groups, uint32_t program, uint32_t fixed) {
    // Outputs that a case does not set keep the caller's zeros. The stale bits are private to
    // GLDevice, so the caller passes them in.
    switch (state) {
        // These are the render states that BuildKey reads; the two lists must stay in step.
        case D3DRS_LIGHTING: case D3DRS_SPECULARENABLE: case D3DRS_FOGENABLE: case D3DRS_FOGTABLEMODE:
        case D3DRS_FOGVERTEXMODE: case D3DRS_ALPHATESTENABLE: case D3DRS_ALPHAFUNC: case D3DRS_SHADEMODE:
            *dirty = program;
            return;
        case D3DRS_AMBIENT: case D3DRS_COLORVERTEX: case D3DRS_DIFFUSEMATERIALSOURCE:
        case D3DRS_AMBIENTMATERIALSOURCE: case D3DRS_SPECULARMATERIALSOURCE: case D3DRS_EMISSIVEMATERIALSOURCE:
        case D3DRS_LOCALVIEWER: case D3DRS_NORMALIZENORMALS:
            *groups = Group(GLDevice::kMaterial);
            return;
        case D3DRS_TEXTUREFACTOR: case D3DRS_FOGCOLOR: case D3DRS_FOGSTART: case D3DRS_FOGEND: case D3DRS_FOGDENSITY:
        case D3DRS_ALPHAREF:
            *groups = Group(GLDevice::kMisc);
            return;
        // The states ApplyFixedState reads. One missing from every case would still work through
        // the default, only at a higher cost.
        case D3DRS_ZENABLE: case D3DRS_ZFUNC: case D3DRS_ZWRITEENABLE: case D3DRS_ALPHABLENDENABLE:
        case D3DRS_SRCBLEND: case D3DRS_DESTBLEND: case D3DRS_CULLMODE: case D3DRS_FILLMODE:
        case D3DRS_COLORWRITEENABLE:
            *dirty = fixed;
            return;
        default:
            *dirty = program | fixed;
            *groups = ~0u;
            return;
    }
}
}  // namespace

void GLDevice::BeforeStateChange(StateChange what, DWORD index) {
    MakeCurrent();
    // The waiting draw was asked for under the old state, so it must go out before the new value
    // is stored. Its GL calls need this device's context, hence MakeCurrent first.
    Flush();
    uint32_t dirty = 0, groups = 0;
    switch (what) {
        case StateChange::Render: RenderStateEffect(index, &dirty, &groups, kDirtyProgram, kDirtyFixed); break;
        case StateChange::TextureStage:
        // A texture or stage setting can alter the shader (the operation, or whether a texture is
        // present) as well as the binding and sampler, so both are checked again. If the key comes
        // out the same, the program is simply found in the cache.
        case StateChange::Texture: dirty = kDirtyProgram | kDirtyTextures; break;
        case StateChange::Transform:
            // Lights are sent in view space, so a new view moves them too; a new world or
            // projection matrix does not.
            groups = index == D3DTS_VIEW ? Group(kTransforms) | Group(kLights) : Group(kTransforms);
            break;
        case StateChange::Viewport:
            dirty = kDirtyFixed;
            groups = Group(kViewportUniform);
            break;
        case StateChange::Material: groups = Group(kMaterial); break;
        case StateChange::Light: groups = Group(kLights); break;
        case StateChange::VertexShader:
            dirty = kDirtyProgram;
            // The colour sources in UploadMaterial depend on which colours the vertex format
            // carries.
            groups = Group(kMaterial);
            break;
        case StateChange::Stream:
        // Sending the waiting draw is enough: SetVertexLayout compares the buffer at each draw.
        case StateChange::Indices: break;
        case StateChange::All:
            dirty = kDirtyAll;
            groups = ~0u;
            break;
    }
    // Sets the bits directly and not through MarkDirty, because the units still hold what
    // boundTexture_ says; BindTextures can then skip those that did not change.
    dirty_ |= dirty;
    BumpUniforms(groups);
}

// For when the context itself can no longer be relied on. Forgetting the texture names forces
// BindTextures to bind each unit that the program reads, even if the device's own state is
// unchanged.
void GLDevice::MarkDirty(uint32_t bits) {
    dirty_ |= bits;
    if (bits & kDirtyTextures)
        for (unsigned& name : boundTexture_) name = ~0u;
}

void GLDevice::BumpUniforms(uint32_t groups) {
    // Bits beyond the last group are ignored, which lets callers pass ~0u for all of them. No GL
    // call is made here: each program catches up when it next draws.
    for (int g = 0; g < kUniformGroups; ++g)
        if (groups & Group(g)) ++groupVersion_[g];
}
