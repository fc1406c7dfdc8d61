// Painting skies and making the dome.
#include "tools/SkyTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "effects/CSkyBox.h"
#include "tools/BmpWriter.h"
#include "tools/GeneratedTextures.h"
#include "tools/KitFiles.h"
#include "tools/KitRecipeLines.h"

namespace datakit {
namespace {

// Paints skies from text recipes and builds the dome mesh that carries one of them. SkyColour
// gives the colour for a unit direction, and Paint calls it for each pixel, with FaceDirection or
// DomeDirection turning the pixel's place into a direction. Box faces and dome thus show the same
// sky. The mesh takes its vertices from DomeDirection as well, so picture and geometry agree on
// where each texture coordinate points.
constexpr float kPi = 3.14159265f;

// Channels run from 0 to 1 but may go above 1 while light is added; ToArgb clamps them.
struct Rgb {
    float r, g, b;
};

Rgb ToRgb(uint32_t argb) {
    return {float((argb >> 16) & 0xFF) / 255, float((argb >> 8) & 0xFF) / 255, float(argb & 0xFF) / 255};
}
Rgb Mix(const Rgb& a, const Rgb& b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
uint32_t ToArgb(const Rgb& c) {
    // Adding 0.5 rounds to the nearest step instead of cutting down.
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return 0xFF000000u | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}
float SmoothStep(float a, float b, float x) {
    // The limits must differ, since their distance is the divisor.
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back unchanged, which SkyColour uses to recognise a sky without a sun.
    return length > 0 ? v / length : v;
}

// Value noise on the integer lattice, smoothly interpolated; the same on
// every run.
float Lattice(int x, int y, int z) {
    // The arithmetic is unsigned, so negative coordinates and overflow wrap in a defined way.
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(z) * 83492791u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}
float Noise(float x, float y, float z) {
    // floor, unlike a plain cast, puts -0.5 in cell -1 with fraction 0.5, so the noise runs on
    // evenly through zero.
    const int ix = int(std::floor(x)), iy = int(std::floor(y)), iz = int(std::floor(z));
    const float fx = SmoothStep(0, 1, x - float(ix)), fy = SmoothStep(0, 1, y - float(iy)), fz = SmoothStep(0, 1, z - float(iz));
    float c[2][2];
    for (int j = 0; j < 2; ++j) {
        for (int k = 0; k < 2; ++k) {
            // Blends along x on the four edges of the cell; y and z follow below.
            c[j][k] = Lattice(ix, iy + j, iz + k) + (Lattice(ix + 1, iy + j, iz + k) - Lattice(ix, iy + j, iz + k)) * fx;
        }
    }
    const float a = c[0][0] + (c[1][0] - c[0][0]) * fy, b = c[0][1] + (c[1][1] - c[0][1]) * fy;
    return a + (b - a) * fz;
}
float Clouds(const D3DXVECTOR3& d) {
    float sum = 0, weight = 0.5f, scale = 3.0f;
    for (int octave = 0; octave < 4; ++octave) {
        sum += weight * Noise(d.x * scale, d.y * scale, d.z * scale);
        weight *= 0.5f;
        scale *= 2.0f;
    }
    // The divisor is the sum of the weights 0.5, 0.25, 0.125 and 0.0625, which brings the result
    // back to 0 to 1.
    return sum / 0.9375f;
}

bool ParseColour(const std::string& field, uint32_t* out) {
    long long v = 0;
    if (!ParseWholeNumber(field, 16, &v)) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

bool ParseSkyLine(const std::vector<std::string>& f, SkyRecipe* sky) {
    long long size = 0;
    // The field count is tested first, so the indexes up to 8 below are valid.
    if (f.size() != 9 || f[0].empty() || !ParseWholeNumber(f[1], 10, &size) || size < 4 || size > 2048) return false;
    sky->name = f[0];
    sky->size = static_cast<int>(size);
    // Text that is not a number reads as 0, which means no clouds.
    sky->cover = std::strtof(f[6].c_str(), nullptr);
    float v[3] = {};
    if (std::sscanf(f[7].c_str(), "%f,%f,%f", &v[0], &v[1], &v[2]) != 3) return false;
    sky->sun = D3DXVECTOR3(v[0], v[1], v[2]);
    return ParseColour(f[2], &sky->zenith) && ParseColour(f[3], &sky->horizon) && ParseColour(f[4], &sky->ground) &&
           ParseColour(f[5], &sky->cloud) && ParseColour(f[8], &sky->sunColour);
}

// Samples at pixel centres, so a width of 4 gives u = 0.125, 0.375, 0.625 and 0.875. The context
// goes to the direction function untouched and must be of the type that function expects.
KitImage Paint(const SkyRecipe& sky, int width, int height, D3DXVECTOR3 (*direction)(const void*, float, float),
               const void* context) {
    KitImage image;
    image.width = width;
    image.height = height;
    image.argb.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = (float(x) + 0.5f) / float(width), v = (float(y) + 0.5f) / float(height);
            // Points on a flat box face lie farther away toward its corners, so they are brought
            // to length 1 before SkyColour takes the arcsine of y.
            image.argb[size_t(y) * size_t(width) + size_t(x)] = SkyColour(sky, Unit(direction(context, u, v)));
        }
    }
    return image;
}

// Corner 0 is the picture's top left; u runs toward corner 2 and v toward corner 1.
D3DXVECTOR3 FaceDirection(const void* context, float u, float v) {
    const auto& c = static_cast<const SkyBoxFaceCorners*>(context)->corner;
    const D3DXVECTOR3 c0(c[0][0], c[0][1], c[0][2]), c1(c[1][0], c[1][1], c[1][2]), c2(c[2][0], c[2][1], c[2][2]);
    return c0 + (c2 - c0) * u + (c1 - c0) * v;
}

// v = 0 is straight up and v = 1 the dome's lowest angle; below the top, u = 0 faces +z and u =
// 0.25 faces +x.
D3DXVECTOR3 DomeDirection(const void*, float u, float v) {
    const float around = u * 2 * kPi, down = v * kSkyDomeLowestAngle;
    return {std::sin(down) * std::sin(around), std::cos(down), std::sin(down) * std::cos(around)};
}

std::string SkyFile(const SkyRecipe& sky, const char* suffix) { return "texture\\sky\\" + sky.name + suffix; }

// Box faces as DDS; dome textures as 24-bit BMP, without alpha, so the dome
// mesh draws them opaque.
bool WriteImage(const std::string& out, const std::string& file, const KitImage& image, std::string* error) {
    // The length test comes first because the subtraction would wrap for a shorter name.
    const bool bmp = file.size() > 4 && file.compare(file.size() - 4, 4, ".bmp") == 0;
    if (WriteWholeFile(out + "/" + ToRealRelative(file), bmp ? EncodeBmp24(image) : EncodeDdsImage(image))) return true;
    *error = "cannot write " + file;
    return false;
}

}  // namespace

bool ParseSkyRecipes(const std::string& text, std::vector<SkyRecipe>* recipes, std::string* error) {
    recipes->clear();
    for (const KitRecipeLine& line : ReadRecipeLines(text)) {
        SkyRecipe sky;
        if (!ParseSkyLine(line.fields, &sky)) {
            *error = BadRecipeLine("sky", line);
            // The recipes read before the bad line stay in the list.
            return false;
        }
        recipes->push_back(sky);
    }
    return true;
}

// Works in layers: the gradient by height, then clouds, then the sun's light added on top, so the
// glow also shows over clouds. The direction must have length 1.
uint32_t SkyColour(const SkyRecipe& sky, const D3DXVECTOR3& d) {
    const float elevation = std::asin(std::clamp(d.y, -1.0f, 1.0f));
    const Rgb horizon = ToRgb(sky.horizon);
    // The square root makes the horizon colour give way quickly: a quarter of the way up, the mix
    // is already half zenith. Below the horizon, the ground colour is complete at 0.15 radians.
    Rgb c = elevation >= 0 ? Mix(horizon, ToRgb(sky.zenith), std::sqrt(elevation / (kPi / 2)))
                           : Mix(horizon, ToRgb(sky.ground), std::min(1.0f, -elevation / 0.15f));
    if (sky.cover > 0) {
        // More cover lowers the threshold: at 0.4, clouds start where the noise passes 0.6 and are
        // full at 0.85. The second factor fades them out toward the horizon.
        const float amount = SmoothStep(1 - sky.cover, 1 - sky.cover + 0.25f, Clouds(d)) *
                             SmoothStep(-0.05f, 0.25f, elevation);
        c = Mix(c, ToRgb(sky.cloud), 0.85f * amount);
    }
    // The recipe holds the direction in which the light travels, so (0, -1, 0) puts the sun at the
    // zenith.
    const D3DXVECTOR3 sun = Unit(-sky.sun);
    if (sun != D3DXVECTOR3(0, 0, 0)) {
        const float s = std::max(0.0f, d.x * sun.x + d.y * sun.y + d.z * sun.z);
        // The low power makes a wide halo and the high one a small disc: at s = 0.99 the first is
        // still about 0.89, the second about 0.002.
        const float glow = 0.35f * std::pow(s, 12.0f) + 1.5f * std::pow(s, 600.0f);
        const Rgb light = ToRgb(sky.sunColour);
        c = {c.r + light.r * glow, c.g + light.g * glow, c.b + light.b * glow};
    }
    return ToArgb(c);
}

KitImage MakeSkyBoxFace(const SkyRecipe& sky, int slot) {
    // Faces are found by their slot and not by table position; an unknown slot gives an empty
    // image.
    for (const SkyBoxFaceCorners& face : kSkyBoxFaceOrder) {
        if (face.slot == slot) return Paint(sky, sky.size, sky.size, &FaceDirection, &face);
    }
    return {};
}

KitImage MakeSkyDomeTexture(const SkyRecipe& sky) { return Paint(sky, sky.size * 2, sky.size, &DomeDirection, nullptr); }

// Both counts must be at least 1, as they are divisors. Each ring has one vertex more than it has
// segments, because the seam needs the same position with both u = 0 and u = 1.
XFileMesh MakeSkyDomeMesh(int segments, int rings) {
    XFileMesh mesh;
    for (int r = 0; r <= rings; ++r) {
        for (int s = 0; s <= segments; ++s) {
            const float u = float(s) / float(segments), v = float(r) / float(rings);
            const D3DXVECTOR3 p = DomeDirection(nullptr, u, v);
            mesh.positions.push_back({p.x, p.y, p.z});
            // Normals point inward, toward a viewer inside the dome.
            mesh.normals.push_back({-p.x, -p.y, -p.z});
            mesh.texCoords.push_back({u, v});
        }
    }
    const unsigned row = unsigned(segments) + 1;
    for (unsigned r = 0; r < unsigned(rings); ++r) {
        for (unsigned s = 0; s < unsigned(segments); ++s) {
            // b is the next vertex on the ring, and c and d lie one ring lower. With 4 segments, r
            // = 1 and s = 2 give 7, 8, 12 and 13.
            const unsigned a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            mesh.faces.push_back({a, c, b});
            mesh.faces.push_back({b, c, d});
        }
    }
    XFileMaterial material;
    material.texture = "skydome6.bmp";
    mesh.materials.push_back(material);
    // Each face needs an entry; all of them use material 0.
    mesh.faceMaterials.assign(mesh.faces.size(), 0);
    return mesh;
}

bool WriteSkies(const std::string& out, const std::vector<SkyRecipe>& skies, std::string* error) {
    // The position in this list is the slot number handed to MakeSkyBoxFace, so the order must
    // match the slots.
    const char* suffixes[6] = {"_top.dds", "_bottom.dds", "_west.dds", "_east.dds", "_north.dds", "_south.dds"};
    for (const SkyRecipe& sky : skies) {
        for (int slot = 0; slot < 6; ++slot) {
            // A failure ends the run, and files written before it remain.
            if (!WriteImage(out, SkyFile(sky, suffixes[slot]), MakeSkyBoxFace(sky, slot), error)) return false;
        }
        if (!WriteImage(out, SkyFile(sky, "_dome.bmp"), MakeSkyDomeTexture(sky), error)) return false;
    }
    // Without this return, front() below would be called on an empty list.
    if (skies.empty()) return true;
    // The first recipe also supplies the dome's own texture, so the order of the recipes matters.
    if (!WriteImage(out, kSkyDomeOwnTexture, MakeSkyDomeTexture(skies.front()), error)) return false;
    if (!WriteWholeFile(out + "/" + ToRealRelative(kSkyDomeMesh), FormatXFileText(MakeSkyDomeMesh()))) {
        *error = std::string("cannot write ") + kSkyDomeMesh;
        return false;
    }
    return true;
}

}  // namespace datakit
