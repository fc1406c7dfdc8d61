// The data kit's skies: sky box faces and sky dome textures painted from a
// short description (a colour for every direction: zenith to horizon
// gradient, ground below, clouds and a sun), and the dome mesh the engine
// draws them on ("texture\skydome\skydome.x", its own texture
// "skydome6.bmp" beside it).
//
// Description lines (UTF-8, '#' starts a comment line):
//   name|size|zenith|horizon|ground|cloud|cover|sun direction|sun colour
// e.g. "fair|128|FF3F74C8|FFBFD5EC|FF7A8A66|FFFFFFFF|0.35|0.5,-0.45,0.75|FFFFF2D0".
// Colours are ARGB in hex; cover (0 to 1) is how much of the sky the
// clouds take; the sun direction is the light's direction (from the sun
// into the scene), "0,0,0" for none. A sky named N is written as
// "texture\sky\N_top.dds", "_bottom", "_west" (x-), "_east" (x+), "_north"
// (z+), "_south" (z-) (DDS) and the dome texture "texture\sky\N_dome.bmp"
// (24-bit, no alpha).
#pragma once

#include <string>
#include <vector>

#include "platform/D3DXMath.h"
#include "tools/KitImage.h"
#include "tools/XFileWriter.h"

namespace datakit {

constexpr const char* kSkyDomeMesh = "texture\\skydome\\skydome.x";
constexpr const char* kSkyDomeOwnTexture = "texture\\skydome\\skydome6.bmp";
// The dome is a whole sphere, so nothing behind it is ever left undrawn:
// texture v runs from 0 at the zenith to 1 at the nadir, u once round.
constexpr float kSkyDomeLowestAngle = 3.14159265f;

struct SkyRecipe {
    std::string name;
    int size = 128;
    uint32_t zenith = 0xFF3F74C8, horizon = 0xFFBFD5EC, ground = 0xFF7A8A66, cloud = 0xFFFFFFFF;
    float cover = 0;
    D3DXVECTOR3 sun;  // the light's direction; zero: no sun
    uint32_t sunColour = 0xFFFFF2D0;
};

bool ParseSkyRecipes(const std::string& text, std::vector<SkyRecipe>* recipes, std::string* error);

// The sky's colour seen along the (unit) direction.
uint32_t SkyColour(const SkyRecipe& sky, const D3DXVECTOR3& direction);
// One face of the sky box (slot as the engine numbers them), painted so
// neighbouring faces meet.
KitImage MakeSkyBoxFace(const SkyRecipe& sky, int slot);
// The dome's texture: u round the dome, v from the zenith down.
KitImage MakeSkyDomeTexture(const SkyRecipe& sky);
// The dome: a unit sphere, `segments` round and `rings` from the zenith
// to the nadir, with texture coordinates, one white material using
// "skydome6.bmp".
XFileMesh MakeSkyDomeMesh(int segments = 32, int rings = 16);

// The six faces and the dome texture of every sky, the dome mesh and its
// own texture (the first sky's dome) under the real folder `out`.
bool WriteSkies(const std::string& out, const std::vector<SkyRecipe>& skies, std::string* error);

}  // namespace datakit
