// The sky box: six textured squares round the viewer, drawn first, without
// depth writes and with the view's translation removed, so the camera
// never comes closer to them.
#pragma once

#include "resources/CVisual.h"

class IDirect3DDevice8;
class IDirect3DTexture8;

// The faces in drawing order: each face slot and its four corners (triangle
// strip order) as multiples of half the size. Corner 0 has texture
// coordinates (0, 0), corner 1 (0, 1), corner 2 (1, 0) and corner 3 (1, 1),
// less the half-texel inset; the data kit's sky writer paints faces by it.
struct SkyBoxFaceCorners {
    int slot;
    float corner[4][3];
};
extern const SkyBoxFaceCorners kSkyBoxFaceOrder[6];

class CSkyBox : public CVisual {
public:
    // Face slots.
    enum Face { kTop = 0, kBottom = 1, kXMinus = 2, kXPlus = 3, kZPlus = 4, kZMinus = 5, kFaceCount = 6 };
    static constexpr int kSortLevel = -10;

    // Logs "Initting skybox."; no textures, size 10, sort level -10.
    CSkyBox();
    // Releases the face textures, except while the scene list deletes all
    // its things.
    ~CSkyBox() override;

    void Render() override;

    // Takes a texture id for each named file (the order is face slot 2, 3,
    // 5, 4, 0, 1); the ids held before are released. An empty name leaves
    // its face without a texture.
    void SetTextures(const char* xMinus, const char* xPlus, const char* zMinus, const char* zPlus, const char* top,
                     const char* bottom);
    void ReleaseTextures();

    int TextureId(int face) const { return m_ids[face]; }
    IDirect3DTexture8* CachedTexture(int face) const { return m_cached[face]; }

    float size = 10.0f;
    // Width in texels of face 0's texture; 0 while it has none (no inset).
    int textureWidth = 0;

private:
    void ResolveTextures();
    void DrawFaces(IDirect3DDevice8* device);

    int m_ids[kFaceCount] = {};  // 0: none
    IDirect3DTexture8* m_cached[kFaceCount] = {};
};
