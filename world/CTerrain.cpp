// The terrain mesh, its ground queries, device objects and drawing.
#include "world/CTerrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "platform/D3DXMathFunctions.h"
#include "world/CZone.h"

namespace {

// Turns the zone's block grid into a triangle mesh and answers height queries from it. Init copies
// the grid's dimensions and has BuildBlock write six vertices per block; only then can the queries
// and texture setters find a block. FindBlock maps a point to its block, and BlockHeight meets a
// vertical line with one of that block's two triangles. Texture pointers live in separate
// per-block arrays, which start empty and are filled by the setters through ResolveTexture.
float Fraction(float v) { return v - std::floor(v); }

D3DXVECTOR3 Position(const TerrainVertex& v) { return {v.x, v.y, v.z}; }

// Whether the point lies inside the triangle (a, b, c) or on one of its
// edges or corners, seen from above (x and z only): the point is on the same
// side of all three edges. False when a coordinate is NaN.
bool InsideFromAbove(const D3DXVECTOR3& p, const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c) {
    // A cross product in x and z whose sign tells the side of the edge. For corners (0,0), (0,1),
    // (1,1) and point (0.25,0.75) the results are -0.25, -0.25 and -0.5: one sign, so inside.
    // Doubles limit rounding near edges.
    auto side = [&p](const D3DXVECTOR3& from, const D3DXVECTOR3& to) {
        return (double(to.x) - from.x) * (double(p.z) - from.z) - (double(to.z) - from.z) * (double(p.x) - from.x);
    };
    const double d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

}  // namespace

// Adds the angles at which the point sees the three sides. Inside the triangle and in its plane
// they make a full turn, 2 pi; outside or off the plane they make less. The 0.005 tolerance
// absorbs float error.
bool PointInTriangle(const D3DXVECTOR3& p, const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c) {
    D3DXVECTOR3 va = a - p, vb = b - p, vc = c - p;
    D3DXVec3Normalize(&va, &va);
    D3DXVec3Normalize(&vb, &vb);
    D3DXVec3Normalize(&vc, &vc);
    auto angle = [](const D3DXVECTOR3& u, const D3DXVECTOR3& v) {
        // Rounding can push the dot product of two unit vectors just past 1, where acos would give
        // NaN.
        return std::acos(std::clamp(D3DXVec3Dot(&u, &v), -1.0f, 1.0f));
    };
    const float sum = angle(va, vb) + angle(vb, vc) + angle(va, vc);
    return std::fabs(sum - 6.2831855f) <= 0.005f;
}

CTerrain::CTerrain() {
    SetName("Terrain");
    SetSortLevel(-5);
}

CTerrain::~CTerrain() {
    InvalidateDeviceObjects();
    if (g_engine.terrain == this) g_engine.terrain = nullptr;
}

// Without a zone or grid all sizes become 0, so the arrays are empty and each height query answers
// 0.
void CTerrain::Init(const CZone* zone) {
    InvalidateDeviceObjects();
    m_textureRefs.ReleaseAll();
    m_zone = zone;
    const bool grid = zone != nullptr && zone->HasGrid();
    m_width = grid ? zone->Width() : 0;
    m_depth = grid ? zone->Depth() : 0;
    m_blockSize = grid ? zone->BlockSize() : 0.0f;
    const size_t blocks = static_cast<size_t>(m_width) * static_cast<size_t>(m_depth);
    m_vertices.assign(blocks * 6, TerrainVertex{});
    m_baseIds.assign(blocks, 1);
    m_overlayIds.assign(blocks, 0);
    for (int bz = 0; bz < m_depth; ++bz) {
        for (int bx = 0; bx < m_width; ++bx) BuildBlock(bx, bz);
    }
    // The setters check block numbers against these arrays, so they must match the new block
    // count.
    m_baseTextures.assign(blocks, nullptr);
    m_overlayTextures.assign(blocks, nullptr);
}

int CTerrain::TruncatedHeight(int cx, int cz) const {
    const float h = m_zone->CornerHeight(cx, cz);
    // Converting an out-of-range float to int is undefined, so such heights and NaN count as 0.
    // Otherwise the fraction is dropped: 3.9 gives 3 and -0.9 gives 0.
    return std::fabs(h) < 2.0e9f ? static_cast<int>(h) : 0;
}

D3DXVECTOR3 CTerrain::CornerNormal(int cx, int cz) const {
    const int here = TruncatedHeight(cx, cz);
    // Corners run from 0 to m_width and m_depth inclusive. On the border the missing neighbour is
    // replaced by the corner itself, so no height is read from outside the grid.
    const int e = cz > 0 ? TruncatedHeight(cx, cz - 1) : here;
    const int f = cz < m_depth ? TruncatedHeight(cx, cz + 1) : here;
    const int g = cx > 0 ? TruncatedHeight(cx - 1, cz) : here;
    const int k = cx < m_width ? TruncatedHeight(cx + 1, cz) : here;
    const float half = m_blockSize / 2.0f;
    // Exact integer differences: heights of opposite sign near the int range
    // would overflow an int difference.
    const int64_t alongZ = int64_t{f} - e, alongX = int64_t{k} - g;
    D3DXVECTOR3 n(-static_cast<float>(alongZ) / half, 1.0f, -static_cast<float>(alongX) / half);
    D3DXVec3Normalize(&n, &n);
    return n;
}

void CTerrain::BuildBlock(int bx, int bz) {
    const size_t block = static_cast<size_t>(bx + bz * m_width);
    const world::BlockInfo& info = m_zone->Block(bx, bz);
    m_baseIds[block] = info.baseTexture;
    m_overlayIds[block] = info.overlayTexture;
    TerrainVertex* v = &m_vertices[block * 6];
    const int corners[4][2] = {{bx, bz}, {bx, bz + 1}, {bx + 1, bz + 1}, {bx + 1, bz}};
    // The four distinct corners go to slots 0, 1, 2 and 5; slots 3 and 4 repeat 0 and 2. The
    // triangles are 0-1-2 and 0-2-5, and BlockHeight depends on this layout.
    const int slots[4] = {0, 1, 2, 5};
    for (int i = 0; i < 4; ++i) {
        TerrainVertex& out = v[slots[i]];
        const int cx = corners[i][0], cz = corners[i][1];
        out.x = cx * m_blockSize;
        out.z = cz * m_blockSize;
        out.y = m_zone->CornerHeight(cx, cz);
        out.diffuse = 0xFFFFFFFF;
    }
    const float span = static_cast<float>(kTerrainTextureSpan);
    // One texture stretches over kTerrainTextureSpan blocks, and each block takes its share. With
    // a span of 4, bz 5 would start at u 0.25 and end at 0.5.
    const float baseU = Fraction(bz / span), baseV = Fraction(bx / span);
    auto coords = [&](int uBit, int vBit, float TerrainVertex::*u, float TerrainVertex::*vv) {
        float U = baseU, V = baseV, dU = 1.0f / span, dV = 1.0f / span;
        // Mirroring flips the start and reverses the step, so neighbouring blocks still join: 0.25
        // to 0.5 becomes 0.75 to 0.5.
        if (info.mirror & uBit) { U = 1.0f - U; dU = -dU; }
        if (info.mirror & vBit) { V = 1.0f - V; dV = -dV; }
        v[0].*u = U;      v[0].*vv = V;
        v[1].*u = U + dU; v[1].*vv = V;
        v[2].*u = U + dU; v[2].*vv = V + dV;
        v[5].*u = U;      v[5].*vv = V + dV;
    };
    coords(1, 2, &TerrainVertex::u0, &TerrainVertex::v0);
    coords(4, 8, &TerrainVertex::u1, &TerrainVertex::v1);
    for (int i = 0; i < 4; ++i) {
        const D3DXVECTOR3 n = CornerNormal(corners[i][0], corners[i][1]);
        v[slots[i]].nx = n.x;
        v[slots[i]].ny = n.y;
        v[slots[i]].nz = n.z;
    }
    // Copied last, once position, colour, texture coordinates and normal are all set, so the
    // shared corners match exactly.
    v[3] = v[0];
    v[4] = v[2];
}

bool CTerrain::FindBlock(float x, float z, bool clampFarEdge, int* block) const {
    // The block size is cut to a whole number, and a size below 1 ends the search. The negated
    // comparisons also turn away NaN coordinates.
    const int s = std::fabs(m_blockSize) < 2.0e9f ? static_cast<int>(m_blockSize) : 0;
    if (s <= 0 || !(std::fabs(x) < 2.0e9f) || !(std::fabs(z) < 2.0e9f)) return false;
    // Truncation would turn -0.5 into 0 and place the point in the first block, so negatives are
    // sent to -1 and refused.
    int bx = x < 0 ? -1 : static_cast<int>(x / static_cast<float>(s));
    int bz = z < 0 ? -1 : static_cast<int>(z / static_cast<float>(s));
    // With 8 blocks of size 10, x = 80 gives block 8 and is moved back to 7. The same holds for
    // any x below 90, which then gets a height from the last block's plane.
    if (clampFarEdge && bx == m_width) bx = m_width - 1;
    if (clampFarEdge && bz == m_depth) bz = m_depth - 1;
    if (bx < 0 || bz < 0 || bx >= m_width || bz >= m_depth) return false;
    *block = bx + bz * m_width;
    return true;
}

float CTerrain::GetGroundHeight(float x, float z) const {
    int block = 0;
    if (!FindBlock(x, z, true, &block)) return 0.0f;
    return BlockHeight(block, x, z, -200.0f, nullptr);
}

// Unlike GetGroundHeight, this refuses points on the far edge. The normal is left unwritten for a
// point outside, so the caller must give it a starting value.
float CTerrain::GetHeightAndNormal(float x, float z, D3DXVECTOR3* normal) const {
    int block = 0;
    if (!FindBlock(x, z, false, &block)) return 0.0f;
    return BlockHeight(block, x, z, -1.0f, normal);
}

float CTerrain::BlockHeight(int block, float x, float z, float bottomY, D3DXVECTOR3* normal) const {
    const TerrainVertex* v = &m_vertices[static_cast<size_t>(block) * 6];
    const D3DXVECTOR3 top(x, 200.0f, z), bottom(x, bottomY, z);
    const D3DXVECTOR3 a = Position(v[0]), b = Position(v[1]), c = Position(v[2]), d = Position(v[5]);
    D3DXPLANE plane;
    D3DXVECTOR3 hit;
    // Triangle A's plane is only made for a point inside A from above.
    if (InsideFromAbove(top, a, b, c)) {
        D3DXPlaneFromPoints(&plane, &a, &b, &c);
        // The hit is tested again, because rounding can move it across an edge; the second
        // triangle then takes over.
        if (D3DXPlaneIntersectLine(&hit, &plane, &top, &bottom) != nullptr && InsideFromAbove(hit, a, b, c)) {
            if (normal != nullptr) *normal = D3DXVECTOR3(plane.a, plane.b, plane.c);
            return hit.y;
        }
    }
    // The second triangle is used without an inside test, so it serves as the answer for
    // everything the first one did not take.
    D3DXPlaneFromPoints(&plane, &a, &c, &d);
    if (normal != nullptr) *normal = D3DXVECTOR3(plane.a, plane.b, plane.c);
    // Null means the plane is parallel to the vertical line, so no height can be found.
    if (D3DXPlaneIntersectLine(&hit, &plane, &top, &bottom) == nullptr) return 0.0f;
    return hit.y;
}

IDirect3DTexture8* CTerrain::BlockTexture(int block) const {
    return block >= 0 && static_cast<size_t>(block) < m_baseTextures.size() ? m_baseTextures[block] : nullptr;
}

IDirect3DTexture8* CTerrain::BlockOverlay(int block) const {
    return block >= 0 && static_cast<size_t>(block) < m_overlayTextures.size() ? m_overlayTextures[block] : nullptr;
}

// Each missing id is logged once per device pass; a missing id 1 (the
// fallback) leaves the block without a texture.
IDirect3DTexture8* CTerrain::ResolveTexture(int id, const char* which) {
    bool missing = false;
    IDirect3DTexture8* texture = m_textureRefs.Get(id, &missing);
    if (!missing) return texture;
    if (std::find(m_missingLogged.begin(), m_missingLogged.end(), id) == m_missingLogged.end()) {
        m_missingLogged.push_back(id);
        LogErrorMessage("%s id %d does not exist.  Check your .ini files.", which, id);
    }
    if (id == 1) return nullptr;
    // The recursion goes one level at most, since id 1 returns above.
    return ResolveTexture(1, "Texture");
}

void CTerrain::SetBlockTexture(int block, int id) {
    if (block < 0 || static_cast<size_t>(block) >= m_baseTextures.size()) return;
    // Only the texture pointer changes; m_baseIds keeps the id read from the zone.
    m_baseTextures[block] = ResolveTexture(id, "Texture");
}

void CTerrain::SetBlockOverlay(int block, int id) {
    if (block < 0 || static_cast<size_t>(block) >= m_overlayTextures.size()) return;
    // An overlay id of 0 means none was chosen, so the default overlay is looked up instead.
    m_overlayTextures[block] = ResolveTexture(id == 0 ? kDefaultOverlayTexture : id, "Overlay texture");
}
