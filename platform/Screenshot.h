// A picture of what the device has drawn, for the program's test runs.
#pragma once

#include <string>

class IDirect3DDevice8;

// Writes the device's current render target (the back buffer between
// drawing and presenting) as an opaque PNG file at the real path. False when
// the device is not the OpenGL device or the file cannot be written.
bool SaveRenderTargetPng(IDirect3DDevice8* device, const std::string& path);
