// The light-record helper.
#include "core/InitLight.h"

#include <gtest/gtest.h>

namespace {

// The helper overwrites a whole light record from a type and three floats, which serve both as the
// position and, scaled to unit length, as the direction. A null record is accepted and ignored.
TEST(InitLightTest, FillsTypeColourPositionDirectionAndRange) {
  D3DLIGHT8 light;
  light.Ambient.r = 5.0f;  // stale values are cleared
  InitLight(&light, D3DLIGHT_DIRECTIONAL, 0.0f, -3.0f, 4.0f);
  EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_FLOAT_EQ(light.Diffuse.r, 1.0f);
  EXPECT_FLOAT_EQ(light.Diffuse.b, 1.0f);
  EXPECT_FLOAT_EQ(light.Ambient.r, 0.0f);
  EXPECT_FLOAT_EQ(light.Position.z, 4.0f);
  // The vector (0, -3, 4) has length 5, giving -3/5 and 4/5.
  EXPECT_NEAR(light.Direction.y, -0.6f, 1e-6f);
  EXPECT_NEAR(light.Direction.z, 0.8f, 1e-6f);
  EXPECT_FLOAT_EQ(light.Range, 1000.0f);
  InitLight(&light, D3DLIGHT_POINT, 0.0f, 0.0f, 0.0f);
  // A zero vector has no direction; it must stay zero, not become a division by zero.
  EXPECT_FLOAT_EQ(light.Direction.x, 0.0f);
  InitLight(nullptr, D3DLIGHT_POINT, 1.0f, 1.0f, 1.0f);
}

}  // namespace
