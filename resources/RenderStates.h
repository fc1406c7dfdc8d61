// Device state sequences shared by the resource drawers: the tint set-up on
// texture stages 0 and 1 and its restore, alpha blending and alpha testing.
#pragma once

#include <cstdint>

class IDirect3DDevice8;

namespace rstate {

// Stage 0 colour = texture x texture factor, alpha = texture factor x
// texture, texture factor = tint; stage 1 colour = current x diffuse.
void ApplyTint(IDirect3DDevice8* device, uint32_t tint);
// Stage 0 arguments back to texture and diffuse, stage 1 disabled, texture
// factor back to white.
void RestoreTint(IDirect3DDevice8* device);
// Blending source alpha / inverse source alpha on.
void BlendOn(IDirect3DDevice8* device);
// When the device can compare greater-or-equal: alpha test on with the
// function and reference.
void AlphaTestOn(IDirect3DDevice8* device, uint32_t function, uint32_t reference);
// True when the device reports greater-or-equal alpha compares.
bool CanAlphaTest(IDirect3DDevice8* device);
// Alpha test and blending off.
void BlendAndTestOff(IDirect3DDevice8* device);
// Stage 0 colour and alpha operations back to modulate.
void Stage0Modulate(IDirect3DDevice8* device);

}  // namespace rstate
