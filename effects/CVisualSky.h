// The sky dome: a dome mesh that follows the camera, drawn first and
// without depth writes, whose sky texture the weather chooses.
#pragma once

#include "resources/CVisualMulti.h"

class CVisualSky : public CVisualMulti {
public:
    static constexpr const char* kMeshFile = "texture\\skydome\\skydome.x";
    static constexpr int kSortLevel = -10;

    // Follows the engine's camera, unlit, named "Sky Sphere", sort level -20.
    CVisualSky();
    ~CVisualSky() override = default;

    // Shows the dome mesh with the file in place of its texture "skydome6"
    // (texture set "Sky"); sort level -10.
    void Setup(const char* textureFile);
    // Depth writes, alpha test and blending off around the mesh's draw;
    // stage 0 back to modulate and depth writes on afterwards.
    void Render() override;
};
