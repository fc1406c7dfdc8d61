// Fuzzes texture creation from file bytes on the recording device: decoding,
// the size rule, format conversion, resampling and level building.
#include <cstddef>
#include <cstdint>

#include "platform/D3DXTexture.h"
#include "platform/RecordingDevice.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RecordingDevice* device = new RecordingDevice(64, 64, false);
    if (size < 4) return 0;
    // The first bytes choose the request: size, levels and format.
    const UINT width = data[0] % 5 == 0 ? D3DX_DEFAULT : data[0] % 64;
    const UINT height = data[1] % 5 == 0 ? D3DX_DEFAULT : data[1] % 64;
    const UINT levels = data[2] % 4;
    static const D3DFORMAT formats[] = {D3DFMT_UNKNOWN, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A4R4G4B4,
                                        D3DFMT_DXT1,    D3DFMT_DXT3,     D3DFMT_DXT5,   D3DFMT_X1R5G5B5};
    const D3DFORMAT format = formats[data[3] % 8];
    IDirect3DTexture8* texture = nullptr;
    if (SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(device, data + 4, UINT(size - 4), "fuzz", width, height, levels,
                                                      0, format, D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE,
                                                      D3DX_FILTER_BOX, (data[3] & 0x80) ? 0xFF000000u : 0, nullptr,
                                                      &texture)))
        texture->Release();
    device->ClearLog();
    return 0;
}
