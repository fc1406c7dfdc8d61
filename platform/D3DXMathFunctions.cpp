// Matrix, vector, plane, quaternion and colour functions of the graphics layer
// (left-handed, row vectors: p' = p * M).
#include "platform/D3DXMathFunctions.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds and combines the transforms, planes, quaternions and colours used by the graphics layer.
// Small value helpers do the shared arithmetic: matrices are assembled row by row, vectors go
// through one row-times-matrix product, and determinant and inverse share one cofactor expansion.
// Functions with an out pointer finish reading their inputs before they write it, so out may be
// one of the inputs. They return out so that calls can be chained, except that the inverse and the
// plane-line intersection return null when there is no answer. Combined rotations read left to
// right, the first factor being applied first.
D3DXMATRIX MakeRows(float a11, float a12, float a13, float a14, float a21, float a22, float a23, float a24,
                    float a31, float a32, float a33, float a34, float a41, float a42, float a43, float a44) {
    D3DXMATRIX m;
    m._11 = a11; m._12 = a12; m._13 = a13; m._14 = a14;
    m._21 = a21; m._22 = a22; m._23 = a23; m._24 = a24;
    m._31 = a31; m._32 = a32; m._33 = a33; m._34 = a34;
    m._41 = a41; m._42 = a42; m._43 = a43; m._44 = a44;
    return m;
}

// By-value form of D3DXVec3Normalize; a zero vector comes back as zero, which the axis rotation
// tests for.
D3DXVECTOR3 Normalized(const D3DXVECTOR3& v) {
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

// Argument order sets the sign: x cross y gives +z, y cross x gives -z. The view matrix, planes
// from points and the quaternion product depend on it.
D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Row vector (x, y, z, w) times m.
D3DXVECTOR4 RowTimes(float x, float y, float z, float w, const D3DXMATRIX& m) {
    // The w passed in decides whether the fourth row counts. With a translation of (5, 0, 0), the
    // point (1, 2, 3) becomes (6, 2, 3) for w = 1 and stays put for w = 0.
    return {x * m._11 + y * m._21 + z * m._31 + w * m._41, x * m._12 + y * m._22 + z * m._32 + w * m._42,
            x * m._13 + y * m._23 + z * m._33 + w * m._43, x * m._14 + y * m._24 + z * m._34 + w * m._44};
}

// The 4x4 cofactor expansion, in double for accuracy: adjugate (transposed
// cofactors) into adj, returns the determinant.
double Adjugate(const D3DXMATRIX& src, double adj[4][4]) {
    double a[16];
    // Flat index is 4 * row + column, so a[6] is _23.
    for (int i = 0; i < 16; ++i) a[i] = src.m[i / 4][i % 4];
    double inv[16];
    // Each entry is a signed 3x3 determinant that leaves out one row and one column. The entries
    // are stored already transposed: inv[4], at row 1 column 0, is the cofactor of a[1]. A changed
    // sign or index here corrupts both the inverse and, for the first column, the determinant.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    for (int i = 0; i < 16; ++i) adj[i / 4][i % 4] = inv[i];
    // Expansion along the first source row, whose cofactors lie in the first column of the
    // adjugate: entries 0, 4, 8 and 12.
    return a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}

}  // namespace

// --- Matrices ---------------------------------------------------------------

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    *out = MakeRows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// Exact comparison without tolerance, so a matrix that is off by rounding, such as a rotation
// multiplied by its inverse, may answer false.
bool D3DXMatrixIsIdentity(const D3DXMATRIX* m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m->m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}

// With row vectors the product applies a first and then b.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    // Collected in a local because out may be a or b; writing directly would change elements that
    // later sums still read.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

D3DXMATRIX operator*(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, &a, &b);
    return r;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
    // A local is needed for transposing in place, where the first writes would destroy elements
    // still to be read.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[j][i];
    *out = r;
    return out;
}

float D3DXMatrixDeterminant(const D3DXMATRIX* m) {
    double adj[4][4];
    return static_cast<float>(Adjugate(*m, adj));
}

// The determinant is reported even when there is no inverse; in that case out is left untouched
// and null is returned.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
    double adj[4][4];
    const double det = Adjugate(*m, adj);
    if (determinant) *determinant = static_cast<float>(det);
    // Only an exact zero or a non-finite value is refused, so nearly singular matrices are still
    // inverted, with large entries. Test the returned pointer and not the float determinant: a
    // uniform scale of 1e-16 has determinant 1e-48, which is nonzero here but becomes 0 as a
    // float.
    if (det == 0.0 || !std::isfinite(det)) return nullptr;
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(adj[i][j] / det);
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
    *out = MakeRows(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
    *out = MakeRows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
}

// A positive angle turns +y towards +z: at 90 degrees (0, 1, 0) becomes (0, 0, 1). Angles are in
// radians.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    *out = MakeRows(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +z towards +x, which is why the minus sign sits in the first row here and
// not in a later one.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    *out = MakeRows(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +x towards +y.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    *out = MakeRows(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) {
    const D3DXVECTOR3 v = Normalized(*axis);
    // Without this exit a zero axis would leave cos(angle) on the diagonal, which scales and does
    // not rotate.
    if (v.x == 0 && v.y == 0 && v.z == 0) return D3DXMatrixIdentity(out);
    // Here t weights the part along the axis. For the axis (0, 0, 1) the rows reduce to those of
    // D3DXMatrixRotationZ, since t + c is 1.
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    *out = MakeRows(t * v.x * v.x + c, t * v.x * v.y + s * v.z, t * v.x * v.z - s * v.y, 0,
                    t * v.x * v.y - s * v.z, t * v.y * v.y + c, t * v.y * v.z + s * v.x, 0,
                    t * v.x * v.z + s * v.y, t * v.y * v.z - s * v.x, t * v.z * v.z + c, 0, 0, 0, 0, 1);
    return out;
}

// Roll is applied first, then pitch, then yaw, whatever the parameter order suggests.
// D3DXQuaternionRotationYawPitchRoll must keep the same order for the two to agree.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
    D3DXMATRIX rz, rx, ry;
    D3DXMatrixRotationZ(&rz, roll);
    D3DXMatrixRotationX(&rx, pitch);
    D3DXMatrixRotationY(&ry, yaw);
    *out = rz * rx * ry;
    return out;
}

// Expects a unit quaternion and does not normalize. (0, 0, 0.7071, 0.7071) gives a first row of
// about (0, 1, 0), the same as a 90 degree turn about z.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q) {
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = MakeRows(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
                    2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
                    2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
    const D3DXVECTOR3 zaxis = Normalized(*at - *eye);
    // Up cross forward gives the right-hand axis in a left-handed system: (0, 1, 0) cross (0, 0,
    // 1) is (1, 0, 0). An up vector parallel to the view direction makes this axis zero, and equal
    // eye and target make all three zero.
    const D3DXVECTOR3 xaxis = Normalized(Cross(*up, zaxis));
    // Needs no normalizing, being the product of two perpendicular unit vectors. The axes then go
    // into columns, because the view is the inverse of the camera's placement and a rotation's
    // inverse is its transpose.
    const D3DXVECTOR3 yaxis = Cross(zaxis, xaxis);
    *out = MakeRows(xaxis.x, yaxis.x, zaxis.x, 0, xaxis.y, yaxis.y, zaxis.y, 0, xaxis.z, yaxis.z, zaxis.z, 0,
                    -Dot(xaxis, *eye), -Dot(yaxis, *eye), -Dot(zaxis, *eye), 1);
    return out;
}

// The vertical angle, in radians, sets the y scale, and aspect is width over height. The 1 in the
// third row copies view depth into w for the later divide.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf) {
    const float ys = 1.0f / std::tan(fovy * 0.5f);
    const float xs = ys / aspect;
    // Maps depth to 0 at zn and 1 at zf after the divide. With zn = 1 and zf = 101, q is 1.01:
    // depth 1 gives 0, and depth 101 gives 101 / 101 = 1. The two distances must differ.
    const float q = zf / (zf - zn);
    *out = MakeRows(xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return out;
}

// Here w and h measure the view volume at the near plane, so x = w / 2 at depth zn lands on 1.
D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    const float q = zf / (zf - zn);
    *out = MakeRows(2 * zn / w, 0, 0, 0, 0, 2 * zn / h, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return out;
}

// Output w stays 1, so size does not shrink with distance and depth runs linearly from 0 at zn to
// 1 at zf.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    *out = MakeRows(2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
    return out;
}

// Maps l to -1 and r to 1, likewise b and t. For pixel coordinates with y pointing down, l = 0, r
// = 640, b = 480 and t = 0 put (0, 0) at (-1, 1).
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                       float zf) {
    *out = MakeRows(2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 1 / (zf - zn), 0, (l + r) / (l - r),
                    (t + b) / (b - t), zn / (zn - zf), 1);
    return out;
}

// --- Vectors ----------------------------------------------------------------

float D3DXVec2Length(const D3DXVECTOR2* v) { return std::sqrt(v->x * v->x + v->y * v->y); }
float D3DXVec2Dot(const D3DXVECTOR2* a, const D3DXVECTOR2* b) { return a->x * b->x + a->y * b->y; }

D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v) {
    // The length test below also fails for a NaN length, so such a vector becomes zero just as a
    // zero one does.
    const float len = D3DXVec2Length(v);
    *out = len > 0 ? D3DXVECTOR2(v->x / len, v->y / len) : D3DXVECTOR2();
    return out;
}

float D3DXVec3Length(const D3DXVECTOR3* v) { return std::sqrt(Dot(*v, *v)); }
// Saves the square root; compare it with a squared distance.
float D3DXVec3LengthSq(const D3DXVECTOR3* v) { return Dot(*v, *v); }
float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) { return Dot(*a, *b); }

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = Cross(*a, *b);
    return out;
}

D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = *a + *b;
    return out;
}

D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = *a - *b;
    return out;
}

D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s) {
    *out = *v * s;
    return out;
}

// The factor is not clamped: 0 gives a, and 1.5 goes half the span past b.
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float t) {
    *out = *a + (*b - *a) * t;
    return out;
}

D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = {std::min(a->x, b->x), std::min(a->y, b->y), std::min(a->z, b->z)};
    return out;
}

D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = {std::max(a->x, b->x), std::max(a->y, b->y), std::max(a->z, b->z)};
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
    // Vectors so short that their squares underflow to zero are treated as zero, as are those with
    // a NaN length; no division happens then.
    const float len = D3DXVec3Length(v);
    *out = len > 0 ? *v / len : D3DXVECTOR3();
    return out;
}

// For points. The divide by w matters for projections; for a plain affine matrix w is 1. A w of
// zero skips the divide and returns the undivided x, y and z.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    const D3DXVECTOR4 r = RowTimes(v->x, v->y, v->z, 1, *m);
    *out = r.w != 0 ? D3DXVECTOR3(r.x / r.w, r.y / r.w, r.z / r.w) : D3DXVECTOR3(r.x, r.y, r.z);
    return out;
}

// For directions: w = 0 ignores translation. The result is not renormalized, and surface normals
// under uneven scaling need the inverse transpose passed as m.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    const D3DXVECTOR4 r = RowTimes(v->x, v->y, v->z, 0, *m);
    *out = {r.x, r.y, r.z};
    return out;
}

// Keeps w undivided, unlike D3DXVec3TransformCoord, so the caller can still clip or divide.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    *out = RowTimes(v->x, v->y, v->z, 1, *m);
    return out;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
    *out = RowTimes(v->x, v->y, v->z, v->w, *m);
    return out;
}

// --- Planes -----------------------------------------------------------------

float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) {
    // The signed distance when the plane's normal has unit length, positive on the side the normal
    // points to; otherwise it is scaled by the normal's length.
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}

float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z;
}

// Agrees with D3DXPlaneDotCoord for w = 1 and with D3DXPlaneDotNormal for w = 0.
float D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w;
}

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p) {
    // Only the normal sets the length, but d is divided too, which keeps the plane in place: (0,
    // 2, 0, -6) becomes (0, 1, 0, -3).
    const float len = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    *out = len > 0 ? D3DXPLANE(p->a / len, p->b / len, p->c / len, p->d / len) : D3DXPLANE();
    return out;
}

// Choosing d as the negated dot product makes the given point evaluate to zero. The normal is used
// at the length it comes with.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal) {
    *out = D3DXPLANE(normal->x, normal->y, normal->z, -Dot(*point, *normal));
    return out;
}

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                               const D3DXVECTOR3* p3) {
    // Point order decides the facing: (0, 0, 0), (1, 0, 0), (0, 1, 0) give +z, and swapping the
    // last two gives -z. Points on one line give a zero normal and so a plane of zeros.
    const D3DXVECTOR3 n = Normalized(Cross(*p2 - *p1, *p3 - *p1));
    return D3DXPlaneFromPointNormal(out, p1, &n);
}

D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* p1,
                                    const D3DXVECTOR3* p2) {
    const D3DXVECTOR3 dir = *p2 - *p1;
    const float denom = D3DXPlaneDotNormal(p, &dir);
    // A line parallel to the plane, even one lying in it, has no single hit; out is then left
    // untouched.
    if (denom == 0 || !std::isfinite(denom)) return nullptr;
    // The start's distance over the change in distance along the line. For the plane (0, 1, 0, -3)
    // from the origin to (0, 2, 0), t is 3 / 2 and the hit is (0, 3, 0). Since t is not limited to
    // 0..1, hits beyond either point count.
    const float t = -D3DXPlaneDotCoord(p, p1) / denom;
    *out = *p1 + dir * t;
    return out;
}

// --- Quaternions ------------------------------------------------------------

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out) {
    *out = D3DXQUATERNION(0, 0, 0, 1);
    return out;
}

// A zero quaternion stays zero and does not become the identity.
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    const float len = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
    *out = len > 0 ? D3DXQUATERNION(q->x / len, q->y / len, q->z / len, q->w / len) : D3DXQUATERNION(0, 0, 0, 0);
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle) {
    const D3DXVECTOR3 v = Normalized(*axis);
    // Quaternions carry half the angle, so a unit axis yields a unit quaternion. A zero axis
    // leaves only w, which D3DXMatrixRotationQuaternion turns into the identity.
    const float s = std::sin(angle * 0.5f);
    *out = D3DXQUATERNION(v.x * s, v.y * s, v.z * s, std::cos(angle * 0.5f));
    return out;
}

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b) {
    // The product b (x) a: rotating by a, then by b.
    const D3DXVECTOR3 av(a->x, a->y, a->z), bv(b->x, b->y, b->z);
    // The cross product is the only term that depends on order; swapping its arguments would
    // rotate by b first. As written, the order matches the matrix product a * b.
    const D3DXVECTOR3 v = av * b->w + bv * a->w + Cross(bv, av);
    *out = D3DXQUATERNION(v.x, v.y, v.z, a->w * b->w - Dot(av, bv));
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll) {
    const D3DXVECTOR3 xAxis(1, 0, 0), yAxis(0, 1, 0), zAxis(0, 0, 1);
    D3DXQUATERNION qr, qp, qy, t;
    D3DXQuaternionRotationAxis(&qr, &zAxis, roll);
    D3DXQuaternionRotationAxis(&qp, &xAxis, pitch);
    D3DXQuaternionRotationAxis(&qy, &yAxis, yaw);
    // Roll, then pitch, then yaw, as in the matrix version.
    D3DXQuaternionMultiply(&t, &qr, &qp);
    return D3DXQuaternionMultiply(out, &t, &qy);
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b,
                                    float t) {
    float cosom = a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
    // A quaternion and its negation are the same rotation, so a negative dot product flips b to
    // take the shorter arc.
    const float sign = cosom < 0 ? -1.0f : 1.0f;
    cosom *= sign;
    float wa = 1 - t, wb = t;
    // Near-equal inputs keep the linear weights, because sinom approaches zero and the divisions
    // would blow up. Otherwise, at 90 degrees between the inputs and t = 0.5, both weights are
    // 0.7071.
    if (cosom < 0.9999f) {
        const float omega = std::acos(cosom);
        const float sinom = std::sin(omega);
        wa = std::sin((1 - t) * omega) / sinom;
        wb = std::sin(t * omega) / sinom;
    }
    // The flip goes into the weight, so b itself is not modified; at t = 1 the result may
    // therefore be -b.
    wb *= sign;
    *out = D3DXQUATERNION(wa * a->x + wb * b->x, wa * a->y + wb * b->y, wa * a->z + wb * b->z,
                          wa * a->w + wb * b->w);
    return out;
}

// --- Colours ----------------------------------------------------------------

D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b, float t) {
    *out = *a + (*b - *a) * t;
    // Alpha is blended like the other channels, and t is not clamped; values outside 0..1 are cut
    // only when the colour is packed.
    return out;
}

D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b) {
    *out = D3DXCOLOR(a->r * b->r, a->g * b->g, a->b * b->b, a->a * b->a);
    return out;
}

// Scales alpha as well, so halving a colour's brightness this way also halves its opacity.
D3DXCOLOR* D3DXColorScale(D3DXCOLOR* out, const D3DXCOLOR* c, float s) {
    *out = *c * s;
    return out;
}
