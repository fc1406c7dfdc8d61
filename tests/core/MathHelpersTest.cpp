// Interpolation, headings, fast distances, the vector text and the
// ray/triangle test, with the edge values the callers depend on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/MathHelpers.h"

namespace {

// Small numeric helpers are checked against tables of inputs and expected values, mostly at the
// edges: the seam of the circle, the axes, overflow, NaN and null. Exact comparison is used where
// a helper must land on a given value, and a tolerance where rounding is expected. Headings are in
// radians, measured from +z towards +x.
TEST(MathHelpers, LerpAndLerpVector) {
    EXPECT_FLOAT_EQ(Lerp(2, 6, 0), 2);
    EXPECT_FLOAT_EQ(Lerp(2, 6, 1), 6);
    EXPECT_FLOAT_EQ(Lerp(2, 6, 0.25f), 3);
    EXPECT_FLOAT_EQ(Lerp(2, 6, 2), 10);  // not clamped
    const D3DXVECTOR3 a(0, 10, -4), b(2, 20, 4);
    D3DXVECTOR3 out;
    EXPECT_EQ(LerpVector3(&out, &a, &b, 0.5f), &out);
    EXPECT_EQ(out, D3DXVECTOR3(1, 15, 0));
}

TEST(MathHelpers, LerpAngleTakesTheShortWay) {
    struct Case {
        float a, b, t, expected;
    };
    const Case cases[] = {
        {6.0f, 0.2f, 0.5f, (6.0f + 0.2f + 6.2831855f) / 2},  // across the seam, about 6.2416
        {0.2f, 6.0f, 0.5f, (0.2f + 6.2831855f + 6.0f) / 2},  // the other way round
        {1.0f, 2.0f, 0.5f, 1.5f},
        {2.0f, 1.0f, 0.5f, 1.5f},
        {0.0f, 3.1415927f, 0.5f, 1.5707964f},               // exactly pi: the direct way
        {1.0f, 1.0f, 0.7f, 1.0f},
    };
    // For 6.0 and 0.2 the direct gap is 5.8, more than pi, so a full turn is added to the smaller
    // angle: (6.0 + 6.4832) / 2 is about 6.2416.
    for (const Case& c : cases) EXPECT_NEAR(LerpAngle(c.a, c.b, c.t), c.expected, 1e-5f) << c.a << " " << c.b;
    EXPECT_NEAR(LerpAngle(6.0f, 0.2f, 0.5f), 6.2416f, 1e-3f);
    // At t = 1 the result is about 6.4832, the target plus a full turn, not 0.2. Callers that need
    // an angle below a full turn have to reduce it themselves.
    EXPECT_GT(LerpAngle(6.0f, 0.2f, 1.0f), 6.2831f);  // not wrapped back
}

TEST(MathHelpers, StepTowardNeverPasses) {
    struct Case {
        float value, target, step, expected;
    };
    const Case cases[] = {
        {1.0f, 1.05f, 0.1f, 1.05f}, {1.0f, 0.95f, 0.1f, 0.95f}, {1.0f, 2.0f, 0.25f, 1.25f},
        {1.0f, 0.0f, 0.25f, 0.75f}, {3.0f, 3.0f, 1.0f, 3.0f},
    };
    for (const Case& c : cases) {
        float v = c.value;
        StepToward(v, c.target, c.step);
        // Equality is exact because a step that would pass the target lands on it: 1.0 plus 0.1
        // would pass 1.05, so the value becomes 1.05 itself.
        EXPECT_EQ(v, c.expected) << c.value << " -> " << c.target;
    }
}

TEST(MathHelpers, AngleFromXZQuadrantsAndAxes) {
    struct Case {
        float x, z, expected;
    };
    const Case cases[] = {
        {1, 0, 1.57f},   {-1, 0, 4.71f},        {0, 1, 0.0f},      {0, -1, 3.1415925f}, {0, 0, 0.0f},
        {1, 1, 0.7853982f}, {1, -1, 3.1415925f - 0.7853982f}, {-1, -1, 3.1415925f + 0.7853982f},
        {-1, 1, 6.28f - 0.7853982f},
    };
    for (const Case& c : cases) EXPECT_NEAR(AngleFromXZ(c.x, c.z), c.expected, 1e-6f) << c.x << "," << c.z;
    // On the axes a rounded constant is returned, 1.57 and not pi/2, so this comparison is exact.
    // The last row of the table likewise starts from 6.28.
    EXPECT_EQ(AngleFromXZ(1, 0), 1.57f);
    EXPECT_EQ(AngleFromXZ(0, -1), 3.1415925f);
    // x = sin(h), z = cos(h) in the quadrants.
    const float h = AngleFromXZ(std::sin(2.0f), std::cos(2.0f));
    EXPECT_NEAR(h, 2.0f, 1e-5f);
}

TEST(MathHelpers, FastDistances) {
    EXPECT_EQ(FastDistance2D(3, 4), 6);
    EXPECT_EQ(FastDistance2D(-3, -4), 6);
    EXPECT_EQ(FastDistance2D(0, 7), 7);
    // The sum is reduced by a half and a quarter of the smaller side and raised by a sixteenth, in
    // whole numbers: 131 here, where the true distance is about 141. For 3 and 4 this is 7 - 1 - 0
    // + 0 = 6.
    EXPECT_EQ(FastDistance2D(100, 100), 100 + 100 - 50 - 25 + 6);
    EXPECT_EQ(FastDistance2D(std::numeric_limits<int>::min(), std::numeric_limits<int>::min()),
              std::numeric_limits<int>::max());  // saturates, no overflow
    EXPECT_EQ(FastDistance3D(3, 4, 0), 5.0f);
    EXPECT_EQ(FastDistance3D(0.5f, 0, 0), 0.0f);
    EXPECT_EQ(FastDistance3D(0, -4, 3), 5.0f);
    // The result is a whole number held in a float; fractions are dropped, as 0.5 gave 0 above.
    EXPECT_EQ(FastDistance3D(10, 10, 10), std::floor(FastDistance3D(10, 10, 10)));
    EXPECT_GT(FastDistance3D(1e30f, 1e30f, 1e30f), 0.0f);
    EXPECT_EQ(FastDistance3D(std::nanf(""), 0, 0), 0.0f);
}

TEST(MathHelpers, VectorTextAndAngleVector) {
    EXPECT_STREQ(VectorToString(1, -2.5f, 0.125f), "X: 1.0000 Y: -2.5000 Z: 0.1250");
    D3DXVECTOR3 v(9, 7, 9);
    VectorFromAngle(&v, 0);
    // Angle 0 points along +x here, while AngleFromXZ gives 0 for +z, so the two functions are not
    // inverses of each other.
    EXPECT_FLOAT_EQ(v.x, 1);
    EXPECT_FLOAT_EQ(v.y, 7);  // left alone
    EXPECT_NEAR(v.z, 0, 1e-7f);
}

TEST(MathHelpers, RayTriangleBothSidesParallelAndBehind) {
    const D3DXVECTOR3 p0(-1, -1, 5), p1(1, -1, 5), p2(0, 1, 5);
    const D3DXVECTOR3 origin(0, 0, 0), forward(0, 0, 1), backward(0, 0, -1), sideways(1, 0, 0);
    float distance = -1;
    EXPECT_TRUE(RayTriangleIntersect(&origin, &forward, &p0, &p1, &p2, 1e9f, &distance));
    EXPECT_NEAR(distance, 5, 1e-5f);
    // From the other side (the winding seen reversed).
    const D3DXVECTOR3 beyond(0, 0, 10);
    EXPECT_TRUE(RayTriangleIntersect(&beyond, &backward, &p0, &p1, &p2, 1e9f, &distance));
    EXPECT_NEAR(distance, 5, 1e-5f);
    // The ray runs parallel to the triangle's plane. This call also leaves out the length limit
    // and the distance output, which are both optional.
    EXPECT_FALSE(RayTriangleIntersect(&origin, &sideways, &p0, &p1, &p2));
    // Behind the origin and beyond the segment's end: no hit.
    EXPECT_FALSE(RayTriangleIntersect(&origin, &backward, &p0, &p1, &p2));
    // The triangle lies 5 units away, so a limit of 4.9 misses it and 5.1 reaches it.
    EXPECT_FALSE(RayTriangleIntersect(&origin, &forward, &p0, &p1, &p2, 4.9f));
    EXPECT_TRUE(RayTriangleIntersect(&origin, &forward, &p0, &p1, &p2, 5.1f));
    const D3DXVECTOR3 outside(3, 0, 0);
    // The ray meets the triangle's plane at x = 3, beyond its edge.
    EXPECT_FALSE(RayTriangleIntersect(&outside, &forward, &p0, &p1, &p2));
    EXPECT_FALSE(RayTriangleIntersect(nullptr, &forward, &p0, &p1, &p2));
}

}  // namespace
