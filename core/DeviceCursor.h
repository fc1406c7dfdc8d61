// SetDeviceCursor: the device cursor of full screen, made from a window
// cursor's mask and colour bitmaps.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/D3D8Interfaces.h"

// A window cursor as two bitmaps read as 32-bit pixels, top row first: the
// mask (a set pixel is transparent) and the colour. A cursor without a
// colour bitmap has a mask twice its height, whose lower half gives the
// colours.
struct WindowCursorImage {
  UINT width = 0;
  UINT height = 0;  // of the mask
  std::vector<uint32_t> mask;
  std::vector<uint32_t> colour;  // empty for a cursor without colour
  UINT hotX = 0;
  UINT hotY = 0;
};

// The arrow cursor the window shows (32 by 32, hot spot at the tip).
const WindowCursorImage& ArrowCursorImage();

// The cursor's ARGB pixels, top row first (what SetDeviceCursor uploads);
// false for an empty or inconsistent cursor.
bool BuildCursorPixels(const WindowCursorImage& cursor, std::vector<uint32_t>* pixels, UINT* height);

// Builds a 32-bit ARGB image surface of the cursor's size (half the mask's
// height without a colour bitmap): a masked pixel becomes 0, any other its
// colour with alpha 255; the device takes it with the hot spot. A null
// device or an empty or inconsistent cursor gives E_INVALIDARG.
HRESULT SetDeviceCursor(IDirect3DDevice8* device, const WindowCursorImage& cursor);
