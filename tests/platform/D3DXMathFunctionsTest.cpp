// The math functions against hand-computed values in the left-handed,
// row-vector convention.
#include "platform/D3DXMathFunctions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs the math functions on small inputs and compares the results with numbers worked out by
// hand, or with a second route to the same result. Matrix tests mainly build a matrix, send a
// point through it with Transform and check where it lands with ExpectVec, while ExpectMatrixNear
// compares two matrices built in different ways. Vectors are rows, so in a product a * b the
// matrix a acts first. The tests share these helpers but no state, so their order does not matter.
constexpr float kTol = 1e-5f;

// Uses EXPECT, so a wrong x does not hide the results for y and z. A tolerance of 0 demands exact
// equality, which the tests use to show that an output was not touched.
void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z, float tol = kTol) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// The row and column go into the message because sixteen comparisons share one source line.
void ExpectMatrixNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float tol = kTol) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tol) << "at " << r << "," << c;
}

// Goes through the function that divides by w, so projected points come back already divided.
// Returning by value lets calls nest, as the inverse test does.
D3DXVECTOR3 Transform(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

}  // namespace

TEST(D3DXMath, TranslationRowAndMultiplyOrder) {
    D3DXMATRIX s, t, st, ts;
    D3DXMatrixScaling(&s, 2, 3, 4);
    D3DXMatrixTranslation(&t, 10, 20, 30);
    // With row vectors the translation sits in the fourth row, not in the fourth column.
    EXPECT_EQ(t._41, 10.0f);
    EXPECT_EQ(t._43, 30.0f);
    st = s * t;  // scale first, then move
    D3DXMatrixMultiply(&ts, &t, &s);
    ExpectVec(Transform({1, 1, 1}, st), 12, 23, 34);
    // The reverse order moves first, to (11, 21, 31), and the scale then multiplies the offset
    // too: 11 * 2 = 22, 21 * 3 = 63, 31 * 4 = 124.
    ExpectVec(Transform({1, 1, 1}, ts), 22, 63, 124);
    // Output may alias an input.
    D3DXMatrixMultiply(&s, &s, &t);
    // s is input and output at once here, so a product written straight into it would read
    // elements that had already changed.
    ExpectMatrixNear(s, st);
}

TEST(D3DXMath, RotationsAreLeftHanded) {
    D3DXMATRIX m;
    const float h = D3DX_PI / 2;
    D3DXMatrixRotationY(&m, h);
    ExpectVec(Transform({0, 0, 1}, m), 1, 0, 0);  // heading pi/2 points along +x
    ExpectVec(Transform({1, 0, 0}, m), 0, 0, -1);
    D3DXMatrixRotationX(&m, h);
    ExpectVec(Transform({0, 1, 0}, m), 0, 0, 1);
    D3DXMatrixRotationZ(&m, h);
    ExpectVec(Transform({1, 0, 0}, m), 0, 1, 0);
    // At a quarter turn the cosine is 0, so the checks above say little about the cosine terms. A
    // general angle pins these and the signs of both sines.
    D3DXMatrixRotationY(&m, 0.3f);
    EXPECT_NEAR(m._11, std::cos(0.3f), kTol);
    EXPECT_NEAR(m._13, -std::sin(0.3f), kTol);
    EXPECT_NEAR(m._31, std::sin(0.3f), kTol);
}

TEST(D3DXMath, AxisAndYawPitchRollAgreeWithAxisRotations) {
    D3DXMATRIX a, b;
    // The axis has length 2 on purpose: the result equals a plain Y rotation only if the axis is
    // normalised first.
    const D3DXVECTOR3 y2(0, 2, 0);
    D3DXMatrixRotationAxis(&a, &y2, 0.7f);
    D3DXMatrixRotationY(&b, 0.7f);
    ExpectMatrixNear(a, b);

    D3DXMATRIX rz, rx, ry, ypr;
    D3DXMatrixRotationZ(&rz, 0.3f);
    D3DXMatrixRotationX(&rx, -0.4f);
    D3DXMatrixRotationY(&ry, 1.1f);
    // The arguments run yaw, pitch, roll, but the rotations apply in the order roll (Z), pitch
    // (X), yaw (Y), as the product below spells out.
    D3DXMatrixRotationYawPitchRoll(&ypr, 1.1f, -0.4f, 0.3f);
    ExpectMatrixNear(ypr, rz * rx * ry);

    // A zero axis has no direction to normalise. The expected answer is the identity, even with an
    // angle of 1.
    const D3DXVECTOR3 zero(0, 0, 0);
    D3DXMatrixRotationAxis(&a, &zero, 1.0f);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&a));
}

TEST(D3DXMath, InverseAndDeterminant) {
    D3DXMATRIX s, r, t, m, inv, prod, id;
    D3DXMatrixScaling(&s, 2, 2, 2);
    D3DXMatrixRotationY(&r, 0.5f);
    D3DXMatrixTranslation(&t, 1, -2, 3);
    m = s * r * t;
    float det = 0;
    ASSERT_NE(D3DXMatrixInverse(&inv, &det, &m), nullptr);
    // Scaling by 2 on three axes gives 2 * 2 * 2 = 8; the rotation and the translation leave the
    // determinant alone.
    EXPECT_NEAR(det, 8.0f, 1e-4f);
    prod = m * inv;
    ExpectMatrixNear(prod, *D3DXMatrixIdentity(&id));
    ExpectVec(Transform(Transform({4, 5, 6}, m), inv), 4, 5, 6, 1e-4f);

    // Singular: null, output untouched, determinant still reported.
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 1, 0, 1);
    D3DXMATRIX keep;
    // A marker value: if the failed inverse wrote to its output, 42 would be gone. In the same way
    // det starts at 5 so that the 0 must come from the call.
    keep._11 = 42;
    det = 5;
    EXPECT_EQ(D3DXMatrixInverse(&keep, &det, &flat), nullptr);
    EXPECT_EQ(keep._11, 42.0f);
    EXPECT_EQ(det, 0.0f);
    // The determinant pointer is optional, on the failing path too.
    EXPECT_EQ(D3DXMatrixInverse(&keep, nullptr, &flat), nullptr);
}

TEST(D3DXMath, TransposeSwapsRowsAndColumns) {
    D3DXMATRIX t, tt;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    D3DXMatrixTranspose(&tt, &t);
    EXPECT_EQ(tt._14, 1.0f);
    EXPECT_EQ(tt._34, 3.0f);
    EXPECT_EQ(tt._41, 0.0f);
    // Transposing in place must swap pairs without losing one half. Doing it twice returns the
    // start exactly, since values are moved and not computed, hence the tolerance of 0 below.
    D3DXMatrixTranspose(&tt, &tt);
    ExpectMatrixNear(tt, t, 0);
}

TEST(D3DXMath, PerspectiveFovMapsDepthZeroToOne) {
    D3DXMATRIX p;
    const float fov = D3DX_PI / 4, aspect = 800.0f / 600.0f;
    D3DXMatrixPerspectiveFovLH(&p, fov, aspect, 0.1f, 1000.0f);
    const float ys = 1.0f / std::tan(fov / 2);
    EXPECT_NEAR(p._22, ys, kTol);
    EXPECT_NEAR(p._11, ys / aspect, kTol);
    // This 1 copies the view depth into w, and the 0 in _44 adds nothing to it, so the later
    // divide by w is a divide by depth.
    EXPECT_EQ(p._34, 1.0f);
    EXPECT_EQ(p._44, 0.0f);
    EXPECT_NEAR(Transform({0, 0, 0.1f}, p).z, 0.0f, kTol);
    EXPECT_NEAR(Transform({0, 0, 1000.0f}, p).z, 1.0f, kTol);
    // A point on the top edge of the view cone lands at y = 1.
    const float z = 10.0f;
    EXPECT_NEAR(Transform({0, z * std::tan(fov / 2), z}, p).y, 1.0f, kTol);
    // At depth 10 the half height is 10 * tan(22.5 degrees), about 4.14, and the half width is 4/3
    // of that, about 5.52. Both land on the edge value 1.
    EXPECT_NEAR(Transform({z * std::tan(fov / 2) * aspect, 0, z}, p).x, 1.0f, kTol);
}

TEST(D3DXMath, OrthoProjections) {
    D3DXMATRIX o;
    D3DXMatrixOrthoLH(&o, 800, 600, 1, 11);
    // The volume is centred, so x runs from -400 to 400 and y from -300 to 300. This point is the
    // lower right corner on the near plane.
    ExpectVec(Transform({400, -300, 1}, o), 1, -1, 0);
    ExpectVec(Transform({0, 0, 11}, o), 0, 0, 1);
    // The bounds are left, right, bottom, top. Giving 600 as bottom and 0 as top turns y
    // downwards, so (0, 0) becomes the upper left corner (-1, 1), as with pixel coordinates.
    D3DXMatrixOrthoOffCenterLH(&o, 0, 800, 600, 0, 0, 1);
    ExpectVec(Transform({0, 0, 0}, o), -1, 1, 0);
    ExpectVec(Transform({800, 600, 1}, o), 1, -1, 1);
}

TEST(D3DXMath, LookAtPutsTargetOnPositiveZ) {
    D3DXMATRIX v;
    const D3DXVECTOR3 eye(150, 1, 150), at(150, 1, 160), up(0, 1, 0);
    D3DXMatrixLookAtLH(&v, &eye, &at, &up);
    ExpectVec(Transform(at, v), 0, 0, 10);
    ExpectVec(Transform({151, 1, 150}, v), 1, 0, 0);  // +x stays to the right
    ExpectVec(Transform({150, 3, 150}, v), 0, 2, 0);

    const D3DXVECTOR3 eye2(0, 0, 0), at2(1, 0, 0);
    D3DXMatrixLookAtLH(&v, &eye2, &at2, &up);
    ExpectVec(Transform({5, 0, 0}, v), 0, 0, 5);
    // Looking along +x, the right-hand side is up x forward = (0,1,0) x (1,0,0) = (0,0,-1), so a
    // point at z = -1 gets view x = 1.
    ExpectVec(Transform({0, 0, -1}, v), 1, 0, 0);

    // Degenerate: up along the view gives no NaN.
    const D3DXVECTOR3 above(0, 5, 0);
    D3DXMatrixLookAtLH(&v, &eye2, &above, &up);
    // up x forward is zero here and cannot be normalised. The test asks just for the absence of
    // NaN and does not fix which orientation comes out.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FALSE(std::isnan(v.m[r][c]));
}

TEST(D3DXMath, TransformCoordDividesByW) {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    m._44 = 2;
    m._14 = 1;  // w = x + 2
    // w = 2 + 2 = 4, so (2, 4, 6) becomes (0.5, 1, 1.5).
    ExpectVec(Transform({2, 4, 6}, m), 0.5f, 1, 1.5f);
    D3DXVECTOR4 full;
    const D3DXVECTOR3 p(2, 4, 6);
    // The four-component version leaves the divide to the caller: x stays 2 and w is reported as
    // 4.
    D3DXVec3Transform(&full, &p, &m);
    EXPECT_FLOAT_EQ(full.w, 4);
    EXPECT_FLOAT_EQ(full.x, 2);
    // w == 0 (a point at infinity): undivided, never inf.
    ExpectVec(Transform({-2, 4, 6}, m), -2, 4, 6);
}

TEST(D3DXMath, TransformNormalIgnoresTranslation) {
    D3DXMATRIX t, r, m;
    D3DXMatrixTranslation(&t, 100, 100, 100);
    D3DXMatrixRotationY(&r, D3DX_PI / 2);
    m = r * t;
    D3DXVECTOR3 n;
    const D3DXVECTOR3 z(0, 0, 1);
    // A direction takes the rotation but not the fourth row. Treated as a point, (0, 0, 1) would
    // end at (101, 100, 100).
    D3DXVec3TransformNormal(&n, &z, &m);
    ExpectVec(n, 1, 0, 0);
}

TEST(D3DXMath, VectorBasics) {
    // zero gets no values, so the test counts on the default constructor clearing the vector.
    const D3DXVECTOR3 a(3, 4, 0), b(0, 0, 2), zero;
    EXPECT_FLOAT_EQ(D3DXVec3Length(&a), 5);
    EXPECT_FLOAT_EQ(D3DXVec3LengthSq(&a), 25);
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&a, &b), 0);
    D3DXVECTOR3 out;
    ExpectVec(*D3DXVec3Cross(&out, &a, &b), 8, -6, 0);
    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
    ExpectVec(*D3DXVec3Cross(&out, &x, &y), 0, 0, 1);
    ExpectVec(*D3DXVec3Normalize(&out, &a), 0.6f, 0.8f, 0);
    // A vector of length 0 must come back as zero rather than as a division by zero.
    ExpectVec(*D3DXVec3Normalize(&out, &zero), 0, 0, 0);
    ExpectVec(*D3DXVec3Lerp(&out, &a, &b, 0.25f), 2.25f, 3, 0.5f);
    // The factor is not clamped: a + 2 * (b - a) = 2b - a = (-3, -4, 4), a point beyond b.
    ExpectVec(*D3DXVec3Lerp(&out, &a, &b, 2.0f), -3, -4, 4);
    ExpectVec(*D3DXVec3Minimize(&out, &a, &b), 0, 0, 0);
    ExpectVec(*D3DXVec3Maximize(&out, &a, &b), 3, 4, 2);
    D3DXVECTOR3 self = a;
    // In place, the length has to be taken before the first component is overwritten.
    D3DXVec3Normalize(&self, &self);
    ExpectVec(self, 0.6f, 0.8f, 0);
}

TEST(D3DXMath, PlaneFromPointsAndDot) {
    // Counter-clockwise seen from +y ... (p2 - p1) x (p3 - p1) = (0,0,1) x (1,0,0) = (0,1,0).
    const D3DXVECTOR3 p1(0, 2, 0), p2(0, 2, 1), p3(1, 2, 0);
    D3DXPLANE pl;
    D3DXPlaneFromPoints(&pl, &p1, &p2, &p3);
    EXPECT_NEAR(pl.a, 0, kTol);
    EXPECT_NEAR(pl.b, 1, kTol);
    EXPECT_NEAR(pl.c, 0, kTol);
    // d is minus the dot product of the normal and a point of the plane: -(1 * 2) = -2.
    EXPECT_NEAR(pl.d, -2, kTol);
    const D3DXVECTOR3 q(5, 7, -3);
    // A point counts d, giving 7 - 2 = 5, the signed distance above the plane. A direction leaves
    // d out, giving 7.
    EXPECT_NEAR(D3DXPlaneDotCoord(&pl, &q), 5, kTol);
    EXPECT_NEAR(D3DXPlaneDotNormal(&pl, &q), 7, kTol);

    // Collinear points: the empty plane, which no line meets.
    const D3DXVECTOR3 c3(0, 2, 5);
    D3DXPlaneFromPoints(&pl, &p1, &p2, &c3);
    EXPECT_EQ(pl.a, 0);
    EXPECT_EQ(pl.b, 0);
    EXPECT_EQ(pl.c, 0);
    D3DXVECTOR3 hit;
    const D3DXVECTOR3 l1(0, 0, 0), l2(1, 1, 1);
    EXPECT_EQ(D3DXPlaneIntersectLine(&hit, &pl, &l1, &l2), nullptr);
}

TEST(D3DXMath, PlaneIntersectLineUsesWholeLine) {
    const D3DXPLANE ground(0, 1, 0, -2);  // y = 2
    struct Case {
        D3DXVECTOR3 p1, p2;
        bool hits;
        // Read for hits alone, so the rows that miss leave it empty.
        D3DXVECTOR3 at;
    };
    // The hit is p1 + t * (p2 - p1) for any real t. In the second row y falls from 4 to 3, so y =
    // 2 needs t = 2 and x = 2; in the third t is -1.
    const Case cases[] = {
        {{1, 5, 1}, {1, -5, 1}, true, {1, 2, 1}},  // segment crosses
        {{0, 4, 0}, {1, 3, 0}, true, {2, 2, 0}},   // beyond p2
        {{0, 3, 0}, {0, 4, 0}, true, {0, 2, 0}},   // behind p1
        {{0, 3, 0}, {5, 3, 1}, false, {}},         // parallel
        {{0, 2, 0}, {5, 2, 1}, false, {}},         // in the plane
        {{1, 1, 1}, {1, 1, 1}, false, {}},         // no line at all
    };
    for (const Case& c : cases) {
        // A miss must leave this marker unchanged, which is checked below with tolerance 0.
        D3DXVECTOR3 out(9, 9, 9);
        const D3DXVECTOR3* r = D3DXPlaneIntersectLine(&out, &ground, &c.p1, &c.p2);
        if (c.hits) {
            ASSERT_EQ(r, &out);
            ExpectVec(out, c.at.x, c.at.y, c.at.z);
        } else {
            EXPECT_EQ(r, nullptr);
            ExpectVec(out, 9, 9, 9, 0);
        }
    }
}

TEST(D3DXMath, PlaneNormalizeAndFromPointNormal) {
    D3DXPLANE pl;
    const D3DXVECTOR3 pt(0, 0, 3), n(0, 0, 2);
    D3DXPlaneFromPointNormal(&pl, &pt, &n);
    // The normal is taken as given, with its length of 2: d = -(2 * 3) = -6. Normalising then
    // divides d along with the normal, giving -3.
    EXPECT_FLOAT_EQ(pl.d, -6);
    D3DXPlaneNormalize(&pl, &pl);
    EXPECT_FLOAT_EQ(pl.c, 1);
    EXPECT_FLOAT_EQ(pl.d, -3);
}

TEST(D3DXMath, QuaternionsMatchMatrices) {
    D3DXQUATERNION qa, qb, qab, q;
    const D3DXVECTOR3 axisA(1, 2, 3), axisB(0, 1, -1);
    D3DXQuaternionRotationAxis(&qa, &axisA, 0.8f);
    D3DXQuaternionRotationAxis(&qb, &axisB, -1.3f);
    D3DXMATRIX ma, mb, mq, m;
    D3DXMatrixRotationAxis(&ma, &axisA, 0.8f);
    D3DXMatrixRotationAxis(&mb, &axisB, -1.3f);
    ExpectMatrixNear(*D3DXMatrixRotationQuaternion(&mq, &qa), ma);
    // The operand order matches that of matrices: qa * qb corresponds to ma * mb. The results are
    // compared as matrices because q and -q describe the same rotation.
    D3DXQuaternionMultiply(&qab, &qa, &qb);  // a first, then b
    ExpectMatrixNear(*D3DXMatrixRotationQuaternion(&mq, &qab), ma * mb);

    D3DXQuaternionRotationYawPitchRoll(&q, 1.1f, -0.4f, 0.3f);
    D3DXMatrixRotationYawPitchRoll(&m, 1.1f, -0.4f, 0.3f);
    ExpectMatrixNear(*D3DXMatrixRotationQuaternion(&mq, &q), m);
}

TEST(D3DXMath, SlerpTakesTheShortWay) {
    const D3DXVECTOR3 y(0, 1, 0);
    D3DXQUATERNION a, b, half, out;
    D3DXQuaternionRotationAxis(&a, &y, 0.2f);
    D3DXQuaternionRotationAxis(&b, &y, 1.0f);
    D3DXQuaternionRotationAxis(&half, &y, 0.6f);
    D3DXQuaternionSlerp(&out, &a, &b, 0.5f);
    // Both ends turn about the same axis, so halfway between 0.2 and 1.0 is a turn of 0.6.
    EXPECT_NEAR(out.y, half.y, kTol);
    EXPECT_NEAR(out.w, half.w, kTol);
    // The same rotation with the opposite sign interpolates the same way.
    const D3DXQUATERNION negB(-b.x, -b.y, -b.z, -b.w);
    // The dot product of a and negB is negative. Unless one sign is flipped, the path would run
    // the long way round.
    D3DXQuaternionSlerp(&out, &a, &negB, 0.5f);
    D3DXMATRIX m1, m2;
    D3DXMatrixRotationQuaternion(&m1, &out);
    D3DXMatrixRotationQuaternion(&m2, &half);
    ExpectMatrixNear(m1, m2);
    // Equal ends have an angle of 0 between them, where the usual division by its sine would fail.
    D3DXQuaternionSlerp(&out, &a, &a, 0.3f);
    EXPECT_NEAR(out.w, a.w, kTol);
}

TEST(D3DXMath, ColoursPackAndLerp) {
    const D3DXCOLOR c(0x80FF0000u);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(c.ToArgb(), 0x80FF0000u);
    // Channels are clamped before packing: 2 becomes FF and -1 becomes 00. 0.5 * 255 = 127.5
    // rounds to 80, where cutting off would give 7F.
    EXPECT_EQ(D3DXCOLOR(2.0f, -1.0f, 0.5f, 1.0f).ToArgb(), 0xFFFF0080u);
    D3DXCOLOR a(0, 0, 0, 0), b(1, 1, 1, 1), out;
    EXPECT_EQ(D3DXColorLerp(&out, &a, &b, 0.5f)->ToArgb(), 0x80808080u);
    D3DXCOLOR m(0.5f, 1, 0, 1);
    EXPECT_EQ(D3DXColorModulate(&out, &m, &b)->ToArgb(), 0xFF80FF00u);
    // Scaling covers alpha as well, so a factor of 0 gives 0 and not opaque black.
    EXPECT_EQ(D3DXColorScale(&out, &b, 0.0f)->ToArgb(), 0u);
}
