// GLSL text for the fixed-function pipeline states.
#include "platform/GLShaderGen.h"

#include <cstring>

// Turns a pipeline key into the text of a matching GLSL vertex and fragment shader, without
// calling GL. Keys are compared and hashed as raw bytes, padding included, so a key must be
// cleared before its fields are set or equal states will look different. Both generators must be
// given the same key, since the outputs of one are the inputs of the other by name, type and
// interpolation. The vertex side places and lights the vertex; the fragment side runs the texture
// stages, then specular, fog and the alpha test.
bool PipelineKey::operator==(const PipelineKey& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }

// Covers exactly the bytes that operator== compares, so equal keys hash alike. Multiplying after
// each byte makes the byte order count.
size_t PipelineKey::Hash() const {
    const auto* p = reinterpret_cast<const uint8_t*>(this);
    size_t h = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof *this; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

namespace {
std::string N(int i) { return std::to_string(i); }

// One argument of a stage: its source, then complement and alpha replicate.
std::string Arg(uint8_t arg, int stage, bool alpha) {
    // Stage 1 reading the texture with complement and alpha replicate gives "(vec4(1.0) -
    // tex1).aaaa.rgb" for colour, and "(vec4(1.0) - tex1).a" for alpha, where the replicate would
    // add nothing.
    std::string src;
    switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE: src = "diffuse"; break;
        case D3DTA_CURRENT: src = "current"; break;
        case D3DTA_TEXTURE: src = "tex" + N(stage); break;
        case D3DTA_TFACTOR: src = "uTFactor"; break;
        case D3DTA_SPECULAR: src = "vSpecular"; break;
        default: src = "current"; break;
    }
    if (arg & D3DTA_COMPLEMENT) src = "(vec4(1.0) - " + src + ")";
    if ((arg & D3DTA_ALPHAREPLICATE) && !alpha) src = src + ".aaaa";
    return src + (alpha ? ".a" : ".rgb");
}

// Builds the right-hand side for one channel group: a vec3 for colour, a float for alpha. Results
// may exceed 0..1 and are clamped once at the end of the stage, so 0.75 * 0.75 * 2 = 1.125 becomes
// 1. An operation not listed passes the current value through.
std::string Op(uint8_t op, const std::string& a1, const std::string& a2, int stage, bool alpha) {
    const std::string t = alpha ? "float" : "vec3";
    // mix returns its second argument at factor 1, so a1 goes second: a factor of 1 must give the
    // first argument.
    auto blend = [&](const std::string& f) { return "mix(" + a2 + ", " + a1 + ", " + f + ")"; };
    switch (op) {
        case D3DTOP_SELECTARG1: return a1;
        case D3DTOP_SELECTARG2: return a2;
        case D3DTOP_MODULATE: return a1 + " * " + a2;
        case D3DTOP_MODULATE2X: return "(" + a1 + " * " + a2 + ") * 2.0";
        case D3DTOP_MODULATE4X: return "(" + a1 + " * " + a2 + ") * 4.0";
        case D3DTOP_ADD: return a1 + " + " + a2;
        case D3DTOP_ADDSIGNED: return a1 + " + " + a2 + " - " + t + "(0.5)";
        case D3DTOP_SUBTRACT: return a1 + " - " + a2;
        case D3DTOP_BLENDDIFFUSEALPHA: return blend("diffuse.a");
        case D3DTOP_BLENDTEXTUREALPHA: return blend("tex" + N(stage) + ".a");
        case D3DTOP_BLENDFACTORALPHA: return blend("uTFactor.a");
        case D3DTOP_BLENDCURRENTALPHA: return blend("current.a");
        default: return alpha ? "current.a" : "current.rgb";
    }
}

// Gives the condition for keeping a fragment. a8 is a whole number from 0 to 255, so uAlphaRef has
// to be on that scale too.
const char* CompareExpr(uint8_t func) {
    switch (func) {
        case D3DCMP_NEVER: return "false";
        case D3DCMP_LESS: return "a8 < uAlphaRef";
        case D3DCMP_EQUAL: return "a8 == uAlphaRef";
        case D3DCMP_LESSEQUAL: return "a8 <= uAlphaRef";
        case D3DCMP_GREATER: return "a8 > uAlphaRef";
        case D3DCMP_NOTEQUAL: return "a8 != uAlphaRef";
        case D3DCMP_GREATEREQUAL: return "a8 >= uAlphaRef";
        default: return "true";
    }
}

// The arrays hold eight lights, so uLightCount must not exceed 8. A light beyond its range adds
// nothing, not even ambient. With attenuation 1, 0, 0.25 at distance 2 the divisor is 2 and the
// light is halved. In a cone from 0.5 to 0.9, rho 0.7 is halfway, and falloff 2 makes that 0.25. A
// material power of 0 turns highlights off. Output alpha comes from the diffuse and specular
// sources, not from the lights.
const char* kLighting = R"(
uniform int uLightCount;
uniform vec4 uLightPos[8];      // view space; w 0: directional (xyz toward the light)
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightSpecular[8];
uniform vec4 uLightAmbient[8];
uniform vec4 uLightAtt[8];      // a0, a1, a2, range
uniform vec4 uLightSpotDir[8];  // spot lights: direction shone (view space), falloff
uniform vec4 uLightSpotCone[8]; // cos(phi / 2), cos(theta / 2), 1 for a spot light
uniform vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive;
uniform float uMatPower;
uniform vec4 uGlobalAmbient;
uniform ivec4 uMatSource;       // diffuse, ambient, specular, emissive: 0 material, 1 colour 1, 2 colour 2
uniform int uLocalViewer;
uniform int uNormalize;
vec4 Source(int which, vec4 material, vec4 c1, vec4 c2) {
    return which == 1 ? c1 : which == 2 ? c2 : material;
}
void Light(vec3 P, vec3 N, vec4 c1, vec4 c2, out vec4 diffuseOut, out vec4 specularOut) {
    vec4 md = Source(uMatSource.x, uMatDiffuse, c1, c2);
    vec4 ma = Source(uMatSource.y, uMatAmbient, c1, c2);
    vec4 ms = Source(uMatSource.z, uMatSpecular, c1, c2);
    vec4 me = Source(uMatSource.w, uMatEmissive, c1, c2);
    vec3 amb = vec3(0.0), dif = vec3(0.0), spe = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 L;
        float att = 1.0;
        if (uLightPos[i].w == 0.0) {
            L = uLightPos[i].xyz;
        } else {
            vec3 d = uLightPos[i].xyz - P;
            float dist = length(d);
            if (dist > uLightAtt[i].w) continue;
            L = dist > 0.0 ? d / dist : vec3(0.0, 0.0, -1.0);
            float den = uLightAtt[i].x + uLightAtt[i].y * dist + uLightAtt[i].z * dist * dist;
            att = den > 0.0 ? 1.0 / den : 1.0;
            vec4 cone = uLightSpotCone[i];
            if (cone.z > 0.0) {
                float rho = dot(-L, uLightSpotDir[i].xyz);
                float spot = rho > cone.y ? 1.0 : rho <= cone.x ? 0.0
                           : pow((rho - cone.x) / max(cone.y - cone.x, 1e-6), uLightSpotDir[i].w);
                att *= spot;
            }
        }
        amb += att * uLightAmbient[i].rgb;
        float ndl = max(dot(N, L), 0.0);
        dif += att * ndl * uLightDiffuse[i].rgb;
        if (ndl > 0.0 && uMatPower > 0.0) {
            vec3 V = uLocalViewer != 0 ? normalize(-P) : vec3(0.0, 0.0, -1.0);
            vec3 H = normalize(V + L);
            spe += att * pow(max(dot(N, H), 0.0), uMatPower) * uLightSpecular[i].rgb;
        }
    }
    diffuseOut = vec4(clamp(me.rgb + ma.rgb * (uGlobalAmbient.rgb + amb) + md.rgb * dif, 0.0, 1.0), md.a);
    specularOut = vec4(clamp(ms.rgb * spe, 0.0, 1.0), ms.a);
}
)";
}  // namespace

std::string GenerateVertexShader(const PipelineKey& key) {
    // The fragment shader builds the same prefix; the two programs do not link if the qualifiers
    // differ.
    const std::string interp = key.flat ? "flat " : "";
    std::string s = "#version 330 core\n";
    s += "layout(location = 0) in vec4 aPos;\n";
    if (key.hasNormal) s += "layout(location = 1) in vec3 aNormal;\n";
    if (key.hasDiffuse) s += "layout(location = 2) in vec4 aDiffuse;\n";
    if (key.hasSpecular) s += "layout(location = 3) in vec4 aSpecular;\n";
    for (int i = 0; i < key.texSets; ++i) s += "layout(location = " + N(kAttrTex0 + i) + ") in vec2 aTex" + N(i) + ";\n";
    // Declared for every key. GL drops those a shader does not use and ignores writes to location
    // -1, the default in GLDevice::Program.
    s += "uniform mat4 uWorldView;\nuniform mat4 uProj;\nuniform mat3 uNormalMat;\nuniform vec4 uViewport;\n";
    s += interp + "out vec4 vDiffuse;\n" + interp + "out vec4 vSpecular;\nout float vFogDist;\n";
    for (int i = 0; i < key.stageCount; ++i) s += "out vec2 vTex" + N(i) + ";\n";
    // Same condition as the call to Light in main: transformed vertices arrive with their final
    // colours.
    if (key.lighting && !key.rhw) s += kLighting;
    s += "void main() {\n";
    // A vertex without colours counts as white diffuse and black specular.
    s += std::string("    vec4 c1 = ") + (key.hasDiffuse ? "aDiffuse" : "vec4(1.0)") + ";\n";
    s += std::string("    vec4 c2 = ") + (key.hasSpecular ? "aSpecular" : "vec4(0.0)") + ";\n";
    // aPos.w holds 1/w, with 0 read as w = 1. Multiplying by w cancels GL's division while keeping
    // interpolation perspective-correct. In a 640-wide viewport at 0, x = 319.5 gives 320 / 640 *
    // 2 - 1 = 0, the centre. Y is not negated, so the picture's top lies at -1.
    if (key.rhw) {
        // Screen vertices: pixel centres sit on whole coordinates.
        s += "    float w = aPos.w != 0.0 ? 1.0 / aPos.w : 1.0;\n"
             "    vec2 ndc = ((aPos.xy + 0.5) - uViewport.xy) / uViewport.zw * 2.0 - 1.0;\n"
             "    gl_Position = vec4(ndc * w, (aPos.z * 2.0 - 1.0) * w, w);\n"
             "    vFogDist = w;\n"
             "    vDiffuse = c1;\n    vSpecular = c2;\n";
    } else {
        // Negating y puts the top at -1 as in the screen-vertex branch, and also reverses triangle
        // winding, which culling must allow for. Depth goes from Direct3D's 0..w to GL's -w..w: z
        // = 0 gives -w and z = w gives w.
        s += "    vec4 P = uWorldView * vec4(aPos.xyz, 1.0);\n"
             "    vec4 clip = uProj * P;\n"
             "    gl_Position = vec4(clip.x, -clip.y, clip.z * 2.0 - clip.w, clip.w);\n"
             "    vFogDist = P.z;\n";
        if (key.lighting) {
            // The length test avoids normalizing a zero vector, which is undefined. Without
            // normals N is zero, so only ambient and emissive light remain.
            s += key.hasNormal ? "    vec3 N = uNormalMat * aNormal;\n    if (uNormalize != 0 && dot(N, N) > 0.0) N = normalize(N);\n"
                               : "    vec3 N = vec3(0.0);\n";
            s += "    Light(P.xyz, N, c1, c2, vDiffuse, vSpecular);\n";
        } else {
            s += "    vDiffuse = c1;\n    vSpecular = c2;\n";
        }
    }
    for (int i = 0; i < key.stageCount; ++i) {
        // Stages choose their coordinate set freely, so two may share one. A set the vertex lacks
        // reads as (0, 0).
        const uint8_t set = key.stages[i].texCoordSet;
        s += "    vTex" + N(i) + " = " + (set < key.texSets ? "aTex" + N(set) : std::string("vec2(0.0)")) + ";\n";
    }
    s += "}\n";
    return s;
}

std::string GenerateFragmentShader(const PipelineKey& key) {
    const std::string interp = key.flat ? "flat " : "";
    std::string s = "#version 330 core\n";
    s += interp + "in vec4 vDiffuse;\n" + interp + "in vec4 vSpecular;\nin float vFogDist;\n";
    for (int i = 0; i < key.stageCount; ++i) s += "in vec2 vTex" + N(i) + ";\nuniform sampler2D uTex" + N(i) + ";\n";
    s += "uniform vec4 uTFactor;\nuniform vec4 uFogColor;\nuniform vec3 uFog;\nuniform float uAlphaRef;\n";
    s += "out vec4 oColor;\nvoid main() {\n";
    // The first stage therefore sees the diffuse colour as its current value, and with no stages
    // the diffuse colour goes straight on.
    s += "    vec4 diffuse = vDiffuse;\n    vec4 current = diffuse;\n";
    for (int i = 0; i < key.stageCount; ++i) {
        const StageKey& st = key.stages[i];
        const std::string n = N(i);
        // A stage without a texture reads opaque white.
        s += "    vec4 tex" + n + " = " + (st.hasTexture ? "texture(uTex" + n + ", vTex" + n + ")" : std::string("vec4(1.0)")) + ";\n";
        const std::string rgb = Op(st.colorOp, Arg(st.colorArg1, i, false), Arg(st.colorArg2, i, false), i, false);
        const std::string a = st.alphaOp == D3DTOP_DISABLE
                                  ? std::string("current.a")
                                  : Op(st.alphaOp, Arg(st.alphaArg1, i, true), Arg(st.alphaArg2, i, true), i, true);
        // Colour and alpha are both worked out from the old current before it is replaced, so
        // neither sees the other's result. The braces let each stage declare rgb and a again.
        s += "    {\n        vec3 rgb = " + rgb + ";\n        float a = " + a + ";\n";
        s += "        current = clamp(vec4(rgb, a), 0.0, 1.0);\n    }\n";
    }
    // Added after the last stage and before fog, so highlights fade with distance too.
    if (key.specular) s += "    current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);\n";
    // uFog holds start, end and density. Linear fog from 10 to 50 at distance 20 gives f = 30 / 40
    // = 0.75: three quarters picture, one quarter fog. Equal start and end would divide by zero
    // and give no fog instead. Alpha is left alone.
    if (key.fogMode) {
        s += "    float d = abs(vFogDist);\n    float f;\n";
        if (key.fogMode == D3DFOG_LINEAR) s += "    f = uFog.y != uFog.x ? (uFog.y - d) / (uFog.y - uFog.x) : 1.0;\n";
        else if (key.fogMode == D3DFOG_EXP) s += "    f = exp(-uFog.z * d);\n";
        else s += "    f = exp(-(uFog.z * d) * (uFog.z * d));\n";
        s += "    current.rgb = mix(uFogColor.rgb, current.rgb, clamp(f, 0.0, 1.0));\n";
    }
    if (key.alphaFunc) {
        // Rounds to the nearest of 256 steps so that equality tests work: alpha 0.5 becomes 128.
        s += "    float a8 = floor(clamp(current.a, 0.0, 1.0) * 255.0 + 0.5);\n";
        s += std::string("    if (!(") + CompareExpr(key.alphaFunc) + ")) discard;\n";
    }
    s += "    oColor = current;\n}\n";
    return s;
}
