// The state sequences of the resource drawers.
#include "resources/RenderStates.h"

#include "platform/D3D8Interfaces.h"

namespace rstate {

// These sequences change device state that lasts until something else sets it, so a drawer pairs
// ApplyTint with RestoreTint, and BlendOn or AlphaTestOn with BlendAndTestOff. Nothing saves the
// earlier state: the undoing functions write fixed values. The tint functions choose stage 0
// arguments but not its operations, so the multiplication depends on modulate being set there, as
// Stage0Modulate does. Each function needs a non-null device.
void ApplyTint(IDirect3DDevice8* d, uint32_t tint) {
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    d->SetRenderState(D3DRS_TEXTUREFACTOR, tint);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
}

void RestoreTint(IDirect3DDevice8* d) {
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Disabling the colour operation ends the texture cascade here, so stage 0 gives the final
    // result.
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
}

void BlendOn(IDirect3DDevice8* d) {
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

bool CanAlphaTest(IDirect3DDevice8* d) {
    D3DCAPS8 caps;
    // The capabilities are read only once the query has succeeded, since a failed one may leave
    // them unset.
    return SUCCEEDED(d->GetDeviceCaps(&caps)) && (caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL) != 0;
}

void AlphaTestOn(IDirect3DDevice8* d, uint32_t function, uint32_t reference) {
    // Without the capability no state changes, whichever compare function was asked for, and
    // drawing goes on without the test.
    if (!CanAlphaTest(d)) return;
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    d->SetRenderState(D3DRS_ALPHAFUNC, function);
    d->SetRenderState(D3DRS_ALPHAREF, reference);
}

void BlendAndTestOff(IDirect3DDevice8* d) {
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

void Stage0Modulate(IDirect3DDevice8* d) {
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

}  // namespace rstate
