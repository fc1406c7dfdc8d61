// Device textures of texture-list ids for the world's drawers (terrain,
// buildings). A holder adds one reference to a resource the first time it
// asks for its id, however often its device objects are remade, and gives
// every reference back when it is cleared or destroyed.
#pragma once

#include <set>

class CManager;
class IDirect3DTexture8;

class TextureRefs {
public:
    TextureRefs() = default;
    ~TextureRefs();
    TextureRefs(const TextureRefs&) = delete;
    TextureRefs& operator=(const TextureRefs&) = delete;

    // The device texture of the resource under the id, loading it when it
    // has none yet. *missing becomes true when no resource has the id (the
    // caller logs and falls back); null when the resource has no texture.
    IDirect3DTexture8* Get(int id, bool* missing);
    // Gives back every reference taken (to the manager they came from, when
    // it is still the published one).
    void ReleaseAll();

private:
    std::set<int> m_held;
    CManager* m_manager = nullptr;
};
