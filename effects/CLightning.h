// A flickering lightning bolt between two points: a jagged polyline, built
// again with new random kinks and a new random bend at the first draw after
// each 150 ms, drawn as a chain of textured, alpha-blended bands that face
// the camera. Its points are world positions.
#pragma once

#include <vector>

#include "core/CThing.h"
#include "core/CTickTimer.h"
#include "platform/D3DXMath.h"

class IDirect3DTexture8;

class CLightning : public CThing {
public:
    static constexpr int kMinPoints = 2;
    static constexpr int kMaxPoints = 1000;
    static constexpr int kRegenerateMs = 150;
    static constexpr float kHalfWidth = 0.7f;
    static constexpr const char* kTextureFile = "model\\lightning.dds";

    CLightning();
    // Releases the texture id while the resource manager exists.
    ~CLightning() override;

    void Render() override;
    // Forgets the cached device texture; the next draw looks it up again.
    void RestoreDeviceObjects() override { m_texture = nullptr; }

    // Releases the current texture id and takes one for the file.
    void SetTexture(const char* file);
    // Caches the texture's device texture once the engine runs.
    void ResolveTexture();
    // Rebuilds the points from the end points: n = 0.4 L of them (at least
    // 2, at most 1000), the ends exact, inner points jittered, kinked up and
    // bowed sideways.
    void GeneratePath();
    // Sets the end points; refused (false, logged) when a coordinate or
    // their distance is not finite. The drawing shows them from the next
    // regeneration on.
    bool SetEnds(const D3DXVECTOR3& start, const D3DXVECTOR3& end);
    // Whether SetEnds takes these end points.
    static bool EndsAreValid(const D3DXVECTOR3& start, const D3DXVECTOR3& end);

    const D3DXVECTOR3& Start() const { return m_start; }
    const D3DXVECTOR3& End() const { return m_end; }
    const std::vector<D3DXVECTOR3>& Points() const { return m_points; }
    int TextureId() const { return m_textureId; }
    IDirect3DTexture8* CachedTexture() const { return m_texture; }

private:
    D3DXVECTOR3 m_start{0, 60, 0};
    D3DXVECTOR3 m_end{0, 5, 0};
    IDirect3DTexture8* m_texture = nullptr;
    int m_textureId = 0;
    std::vector<D3DXVECTOR3> m_points;
    CTickTimer m_timer;
};

// The band of half-width w around the segment p0..p1 as seen on the
// screen, as four corners of a triangle strip: 0 and 2 on one side, 1 and 3
// on the other. basis is the camera's transform (rows: right, up), view the
// view matrix.
void BuildBeamQuad(const D3DXMATRIX& basis, const D3DXMATRIX& view, const D3DXVECTOR3& p0, const D3DXVECTOR3& p1,
                   float halfWidth, D3DXVECTOR3 corners[4]);
