// The lightning bolt: its path, its texture and its drawing.
#include "effects/CLightning.h"

#include <cmath>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "core/Random.h"
#include "effects/EffectsCamera.h"
#include "platform/D3D8Interfaces.h"
#include "platform/D3DXMathFunctions.h"
#include "resources/CManager.h"
#include "resources/CResourceTex.h"
#include "resources/RenderStates.h"
#include "resources/ResourceType.h"

namespace {

constexpr float kPi = 3.1415927f;

struct BeamVertex {
    float x, y, z, u, v;
};

bool IsFinite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float Length(const D3DXVECTOR3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The negated comparison sends a NaN length to the minimum as well. The upper limit is checked
// before the cast, so a huge or infinite length never reaches the int conversion. The default ends
// are 55 apart, which gives 55 * 0.4 = 22 points.
int PointCount(float length) {
    const float n = length * 0.4f;
    if (!(n >= CLightning::kMinPoints)) return CLightning::kMinPoints;
    if (n >= CLightning::kMaxPoints) return CLightning::kMaxPoints;
    return static_cast<int>(n);
}

}  // namespace

// The path is built here from the default ends, so a bolt has points to draw before SetEnds is
// called.
CLightning::CLightning() {
    SetTexture(kTextureFile);
    GeneratePath();
    m_timer.SetInterval(kRegenerateMs);
}

CLightning::~CLightning() {
    if (g_engine.resourceManager != nullptr && m_textureId > 0) g_engine.resourceManager->Release(m_textureId);
}

void CLightning::SetTexture(const char* file) {
    CManager* manager = g_engine.resourceManager;
    if (manager != nullptr && m_textureId > 0) manager->Release(m_textureId);
    // An id of 0 stands for no texture. Clearing the cached pointer makes ResolveTexture look up
    // the new file at the next draw.
    m_textureId = manager != nullptr ? manager->LoadResource(kResourceTexture, file) : 0;
    m_texture = nullptr;
}

void CLightning::ResolveTexture() {
    CManager* manager = g_engine.resourceManager;
    // Runs on every draw, so it leaves at once when the pointer is cached. Until the engine runs
    // it leaves the pointer null and a later draw tries again.
    if (m_texture != nullptr || !g_engine.engineRunning || manager == nullptr || m_textureId <= 0) return;
    auto* texture = dynamic_cast<CResourceTex*>(manager->Get(m_textureId));
    if (texture == nullptr) return;
    manager->EnsureLoaded(m_textureId);
    m_texture = texture->GetTexture();
}

bool CLightning::EndsAreValid(const D3DXVECTOR3& start, const D3DXVECTOR3& end) {
    // The distance is tested too, because finite coordinates can still overflow when squared: ends
    // 1e20 apart give an infinite length.
    return IsFinite(start) && IsFinite(end) && std::isfinite(Length(end - start));
}

bool CLightning::SetEnds(const D3DXVECTOR3& start, const D3DXVECTOR3& end) {
    if (!EndsAreValid(start, end)) {
        LogErrorMessage("CreateLightning> the end points must be finite numbers.");
        return false;
    }
    m_start = start;
    m_end = end;
    return true;
}

void CLightning::GeneratePath() {
    const D3DXVECTOR3 span = m_end - m_start;
    const float length = Length(span);
    const int n = PointCount(length);
    // Every point begins as the start, which leaves the first one exact. The last is set to the
    // end, and both loops below skip these two.
    m_points.assign(static_cast<size_t>(n), m_start);
    m_points[static_cast<size_t>(n - 1)] = m_end;
    // Sideways jitter is a thirtieth of the length, about 1.83 either way for a bolt of 55. With
    // 22 points, a segment is 2.5.
    const float jitter = length * 0.033333335f;
    const float segment = length / static_cast<float>(n);
    for (int i = 1; i < n - 1; ++i) {
        D3DXVECTOR3& p = m_points[static_cast<size_t>(i)];
        p = m_start + span * (static_cast<float>(i) / static_cast<float>(n));
        // Only draws with remainder 1 out of 3 lift a point, so most stay unkinked. The lift
        // starts from half a segment and is added to y alone.
        const float kink = RandomDraw() % 3 == 1 ? RandomFloat(segment * 0.5f) + segment * 0.5f : 0.0f;
        p.x += RandomFloatRange(-jitter, jitter);
        p.y += kink;
        p.z += RandomFloatRange(-jitter, jitter);
    }
    const float f = RandomFloatRange(0.7f, 0.13f);
    const float bendAngle = RandomFloat(6.2831855f);
    const float bend = length * 0.33333334f * f;
    const float bx = std::cos(bendAngle) * bend, bz = std::sin(bendAngle) * bend;
    // One half sine wave bows the whole bolt in a single horizontal direction. Its weight is 1 in
    // the middle (j = 11 of 22) and falls towards both ends, so the bow joins the fixed end points
    // without a jump.
    for (int j = 1; j < n - 1; ++j) {
        const float m = std::sin(static_cast<float>(j) / static_cast<float>(n) * kPi);
        m_points[static_cast<size_t>(j)].x += m * bx;
        m_points[static_cast<size_t>(j)].z += m * bz;
    }
}

void CLightning::Render() {
    ResolveTexture();
    // The path changes only while the bolt is being drawn. This comes before the device check, so
    // it also happens without a device.
    if (m_timer.IsReady()) GeneratePath();
    IDirect3DDevice8* d = g_engine.device;
    if (d == nullptr || m_points.size() < 2) return;
    D3DXMATRIX view, identity;
    d->GetTransform(D3DTS_VIEW, &view);
    D3DXMatrixIdentity(&identity);
    // The points are already world positions, so a world matrix left by an earlier draw would
    // displace the bolt.
    d->SetTransform(D3DTS_WORLD, &identity);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetTexture(0, m_texture);
    rstate::BlendOn(d);
    rstate::AlphaTestOn(d, D3DCMP_GREATEREQUAL, 8);
    const D3DXMATRIX basis = CameraBasis();
    // Texture coordinates stay the same for each segment: u runs along it and v across it, so
    // every band shows the full texture. Only the positions are rewritten in the loop.
    BeamVertex quad[4] = {{0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 1}, {0, 0, 0, 1, 0}};
    for (size_t i = 0; i + 1 < m_points.size(); ++i) {
        D3DXVECTOR3 corners[4];
        BuildBeamQuad(basis, view, m_points[i], m_points[i + 1], kHalfWidth, corners);
        for (int k = 0; k < 4; ++k) {
            quad[k].x = corners[k].x;
            quad[k].y = corners[k].y;
            quad[k].z = corners[k].z;
        }
        d->SetVertexShader(D3DFVF_XYZ | D3DFVF_TEX1);
        // DrawPrimitiveUP is done with the caller's vertices when it returns, so the same four can
        // be refilled for the next segment.
        d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(BeamVertex));
    }
    // Lighting and blending go to fixed values here, not to what they were before the draw.
    d->SetRenderState(D3DRS_LIGHTING, 1);
    rstate::BlendAndTestOff(d);
}

void BuildBeamQuad(const D3DXMATRIX& basis, const D3DXMATRIX& view, const D3DXVECTOR3& p0, const D3DXVECTOR3& p1,
                   float halfWidth, D3DXVECTOR3 corners[4]) {
    const D3DXVECTOR3 d = p1 - p0;
    // Projects the segment on the view's x and y axes. Depth is left out, because only the
    // direction on the screen decides how the band is turned.
    const float sx = d.x * view._11 + d.y * view._21 + d.z * view._31;
    const float sy = d.x * view._12 + d.y * view._22 + d.z * view._32;
    const D3DXVECTOR3 right(basis._11, basis._12, basis._13);
    const D3DXVECTOR3 up(basis._21, basis._22, basis._23);
    // For a segment pointing straight up the screen, the sine is about 0 and the cosine -1, so
    // corner 0 lies halfWidth to the left of p0 and corner 1 to the right. A segment with no
    // extent on the screen still gets a finite angle from atan2.
    const float a = std::atan2(-sx, -sy);
    const float o0 = halfWidth * std::sin(a), c0 = halfWidth * std::cos(a);
    corners[0] = p0 - up * o0 + right * c0;
    corners[1] = p0 + up * o0 - right * c0;
    // This angle is half a turn from the first, and the signs below are swapped to match. Corners
    // 2 and 3 thus fall on the same sides as 0 and 1; changing just one of the two would twist the
    // strip.
    const float b = std::atan2(sx, sy);
    const float o1 = halfWidth * std::sin(b), c1 = halfWidth * std::cos(b);
    corners[2] = p1 + up * o1 - right * c1;
    corners[3] = p1 - up * o1 + right * c1;
}
