// The device cursor.
#include "core/DeviceCursor.h"

#include <cstring>

namespace {

// Draws the built-in arrow from rows of characters, turns a cursor's mask and colours into ARGB
// pixels, and copies these into an image surface for the device. SetDeviceCursor builds the pixels
// first, so an inconsistent cursor fails before a surface is made. The arrow starts fully
// transparent and each character other than a space makes its pixel opaque, so rows may differ in
// length. It is built at the first request and shared afterwards.
WindowCursorImage MakeArrow() {
  // '#' black outline, '.' white inside, ' ' transparent.
  static const char* const kRows[] = {
      "#", "##", "#.#", "#..#", "#...#", "#....#", "#.....#", "#......#", "#.......#", "#........#",
      "#.....#####", "#..#..#", "#.# #..#", "##  #..#", "#    #..#", "     #..#", "      ##",
  };
  WindowCursorImage image;
  image.width = 32;
  image.height = 32;
  image.mask.assign(32 * 32, 0xFFFFFFFF);
  image.colour.assign(32 * 32, 0);
  for (UINT y = 0; y < sizeof kRows / sizeof kRows[0]; ++y) {
    for (UINT x = 0; kRows[y][x] != '\0'; ++x) {
      const char c = kRows[y][x];
      if (c == ' ') continue;
      image.mask[y * 32 + x] = 0;
      image.colour[y * 32 + x] = c == '#' ? 0x000000 : 0xFFFFFF;
    }
  }
  return image;
}

}  // namespace

const WindowCursorImage& ArrowCursorImage() {
  static const WindowCursorImage arrow = MakeArrow();
  return arrow;
}

bool BuildCursorPixels(const WindowCursorImage& cursor, std::vector<uint32_t>* pixels, UINT* height) {
  if (cursor.width == 0 || cursor.height == 0 ||
      cursor.mask.size() != static_cast<size_t>(cursor.width) * cursor.height) {
    return false;
  }
  const bool hasColour = !cursor.colour.empty();
  *height = hasColour ? cursor.height : cursor.height / 2;
  // Halving a mask of height 1 gives 0, which is refused here.
  if (*height == 0 || (hasColour && cursor.colour.size() != cursor.mask.size())) {
    return false;
  }
  const size_t count = static_cast<size_t>(cursor.width) * *height;
  pixels->assign(count, 0);
  for (size_t at = 0; at < count; ++at) {
    // Without a colour bitmap the lower half begins count pixels further on: a 32 by 64 mask has a
    // count of 1024, so pixel 0 takes its colour from entry 1024.
    const uint32_t colour = hasColour ? cursor.colour[at] : cursor.mask[at + count];
    (*pixels)[at] = cursor.mask[at] != 0 ? 0u : (0xFF000000u | (colour & 0x00FFFFFFu));
  }
  return true;
}

HRESULT SetDeviceCursor(IDirect3DDevice8* device, const WindowCursorImage& cursor) {
  std::vector<uint32_t> pixels;
  UINT height = 0;
  if (device == nullptr || !BuildCursorPixels(cursor, &pixels, &height)) {
    return E_INVALIDARG;
  }
  IDirect3DSurface8* surface = nullptr;
  HRESULT hr = device->CreateImageSurface(cursor.width, height, D3DFMT_A8R8G8B8, &surface);
  if (FAILED(hr) || surface == nullptr) {
    // A success code without a surface becomes E_FAIL, so the caller does not take it for success.
    return FAILED(hr) ? hr : E_FAIL;
  }
  D3DLOCKED_RECT locked;
  hr = surface->LockRect(&locked, nullptr, 0);
  if (SUCCEEDED(hr)) {
    for (UINT y = 0; y < height; ++y) {
      // Rows are copied singly because the surface's pitch may be larger than the width times 4
      // bytes.
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                  &pixels[static_cast<size_t>(y) * cursor.width], cursor.width * 4u);
    }
    surface->UnlockRect();
    hr = device->SetCursorProperties(cursor.hotX, cursor.hotY, surface);
  }
  // This function's own reference is given up whether or not the lock succeeded.
  surface->Release();
  return hr;
}
