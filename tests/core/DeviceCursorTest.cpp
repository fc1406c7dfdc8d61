// The device cursor built from a window cursor.
#include "core/DeviceCursor.h"

#include <gtest/gtest.h>

#include "platform/RecordingDevice.h"

namespace {

// Turns window cursor bitmaps into 32-bit pixels with BuildCursorPixels and hands them to a
// recording device through SetDeviceCursor, counting the device calls that result. A set mask
// pixel becomes 0 whatever its colour, so 0x777777 disappears. A clear one keeps its colour and
// gains alpha 0xFF, so black becomes 0xFF000000 and stays visible. The recording device is
// reference counted and is given up with Release.
TEST(DeviceCursorTest, MaskedPixelsAreTransparentOthersOpaque) {
  RecordingDevice* device = new RecordingDevice();
  WindowCursorImage cursor;
  cursor.width = 2;
  cursor.height = 2;
  cursor.mask = {0xFFFFFFFF, 0, 0, 0xFFFFFFFF};
  cursor.colour = {0x123456, 0xABCDEF, 0x000000, 0x777777};
  cursor.hotX = 1;
  std::vector<uint32_t> pixels;
  UINT height = 0;
  ASSERT_TRUE(BuildCursorPixels(cursor, &pixels, &height));
  EXPECT_EQ(height, 2u);
  EXPECT_EQ(pixels, (std::vector<uint32_t>{0u, 0xFFABCDEFu, 0xFF000000u, 0u}));
  ASSERT_EQ(SetDeviceCursor(device, cursor), S_OK);
  ASSERT_EQ(device->CountCalls(DeviceCall::SetCursorProperties), 1u);
  EXPECT_EQ(device->CountCalls(DeviceCall::CreateImageSurface), 1u);
  device->Release();
}

TEST(DeviceCursorTest, BadCursorsAreRefused) {
  RecordingDevice* device = new RecordingDevice();
  WindowCursorImage empty;
  EXPECT_EQ(SetDeviceCursor(device, empty), E_INVALIDARG);
  WindowCursorImage odd;
  odd.width = 2;
  odd.height = 2;
  odd.mask = {0, 0, 0};  // too short
  EXPECT_EQ(SetDeviceCursor(device, odd), E_INVALIDARG);
  EXPECT_EQ(SetDeviceCursor(nullptr, ArrowCursorImage()), E_INVALIDARG);
  // Without a colour bitmap the lower half of the mask gives the colours.
  WindowCursorImage mono;
  mono.width = 1;
  mono.height = 2;
  // The height of 2 covers both halves, so the cursor is one pixel high. The upper entry 0 makes
  // that pixel opaque and the lower 0xFFFFFF makes it white, which gives 0xFFFFFFFF.
  mono.mask = {0, 0xFFFFFF};
  std::vector<uint32_t> pixels;
  UINT height = 0;
  ASSERT_TRUE(BuildCursorPixels(mono, &pixels, &height));
  EXPECT_EQ(height, 1u);
  EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFFFFFFFFu}));
  EXPECT_EQ(SetDeviceCursor(device, mono), S_OK);
  EXPECT_EQ(SetDeviceCursor(device, ArrowCursorImage()), S_OK);
  device->Release();
}

}  // namespace
