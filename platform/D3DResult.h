// Result codes of the graphics, input and sound layers: a 32-bit signed value,
// negative on failure. The values are this engine's own, except the few that
// log messages and error tables key on (out of memory, out of video memory,
// the application frame's 0x8200xxxx family, DirectMusic's not-found).
// DXErrorString.h turns any of them into its name for log lines.
#pragma once

#include <cstdint>

using HRESULT = int32_t;

constexpr HRESULT MakeResult(uint32_t bits) { return static_cast<HRESULT>(bits); }

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// General results.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeResult(0x80000001u);
constexpr HRESULT E_NOINTERFACE = MakeResult(0x80000002u);
constexpr HRESULT E_POINTER = MakeResult(0x80000003u);
constexpr HRESULT E_ABORT = MakeResult(0x80000004u);
constexpr HRESULT E_FAIL = MakeResult(0x80000005u);
constexpr HRESULT E_INVALIDARG = MakeResult(0x80000006u);
constexpr HRESULT E_UNEXPECTED = MakeResult(0x80000007u);
constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000Eu);

// Device results (facility 0x876).
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeResult(0x88760001u);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLOROPERATION = MakeResult(0x88760002u);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLORARG = MakeResult(0x88760003u);
constexpr HRESULT D3DERR_UNSUPPORTEDALPHAOPERATION = MakeResult(0x88760004u);
constexpr HRESULT D3DERR_UNSUPPORTEDALPHAARG = MakeResult(0x88760005u);
constexpr HRESULT D3DERR_TOOMANYOPERATIONS = MakeResult(0x88760006u);
constexpr HRESULT D3DERR_CONFLICTINGTEXTUREFILTER = MakeResult(0x88760007u);
constexpr HRESULT D3DERR_UNSUPPORTEDFACTORVALUE = MakeResult(0x88760008u);
constexpr HRESULT D3DERR_CONFLICTINGRENDERSTATE = MakeResult(0x88760009u);
constexpr HRESULT D3DERR_UNSUPPORTEDTEXTUREFILTER = MakeResult(0x8876000Au);
constexpr HRESULT D3DERR_CONFLICTINGTEXTUREPALETTE = MakeResult(0x8876000Bu);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = MakeResult(0x8876000Cu);
constexpr HRESULT D3DERR_NOTFOUND = MakeResult(0x88760010u);
constexpr HRESULT D3DERR_MOREDATA = MakeResult(0x88760011u);
constexpr HRESULT D3DERR_DEVICELOST = MakeResult(0x88760012u);
constexpr HRESULT D3DERR_DEVICENOTRESET = MakeResult(0x88760013u);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeResult(0x88760014u);
constexpr HRESULT D3DERR_INVALIDDEVICE = MakeResult(0x88760015u);
constexpr HRESULT D3DERR_INVALIDCALL = MakeResult(0x88760016u);
constexpr HRESULT D3DERR_DRIVERINVALIDCALL = MakeResult(0x88760017u);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeResult(0x8876017Cu);

// Utility-library results (facility 0x877).
constexpr HRESULT D3DXERR_CANNOTMODIFYINDEXBUFFER = MakeResult(0x88770001u);
constexpr HRESULT D3DXERR_INVALIDMESH = MakeResult(0x88770002u);
constexpr HRESULT D3DXERR_CANNOTATTRSORT = MakeResult(0x88770003u);
constexpr HRESULT D3DXERR_SKINNINGNOTSUPPORTED = MakeResult(0x88770004u);
constexpr HRESULT D3DXERR_TOOMANYINFLUENCES = MakeResult(0x88770005u);
constexpr HRESULT D3DXERR_INVALIDDATA = MakeResult(0x88770006u);
constexpr HRESULT D3DXERR_LOADEDMESHHASNODATA = MakeResult(0x88770007u);

// Music results the sound manager tests for.
constexpr HRESULT DMUS_E_NOT_FOUND = MakeResult(0x88781161u);
// Audio results of this engine's own numbering, named for the log lines.
constexpr HRESULT DSERR_NODRIVER = MakeResult(0x88780101u);           // no audio output
constexpr HRESULT DSERR_ALLOCATED = MakeResult(0x88780102u);          // the output is already open
constexpr HRESULT DMUS_E_AUDIOPATHS_IN_USE = MakeResult(0x88781201u); // no source left for a path
constexpr HRESULT DMUS_E_LOADER_FAILEDOPEN = MakeResult(0x88781202u); // the file cannot be read
constexpr HRESULT DMUS_E_UNSUPPORTED_STREAM = MakeResult(0x88781203u); // not a sound this engine plays
constexpr HRESULT DMUS_E_INVALIDFILE = MakeResult(0x88781204u);       // a broken sound file
constexpr HRESULT DMUS_E_SYNTHNOTCONFIGURED = MakeResult(0x88781205u); // no synthesizer or soundfont
constexpr HRESULT DMUS_E_LOADER_OBJECTNOTFOUND = MakeResult(0x88781206u);
constexpr HRESULT DMUS_E_NO_AUDIOPATH = MakeResult(0x88781207u);      // nothing to play on

// The application frame's own failures (each has its message box text).
constexpr HRESULT D3DAPPERR_NODIRECT3D = MakeResult(0x82000001u);
constexpr HRESULT D3DAPPERR_NOWINDOW = MakeResult(0x82000002u);
constexpr HRESULT D3DAPPERR_NOCOMPATIBLEDEVICES = MakeResult(0x82000003u);
constexpr HRESULT D3DAPPERR_NOWINDOWABLEDEVICES = MakeResult(0x82000004u);
constexpr HRESULT D3DAPPERR_NOHARDWAREDEVICE = MakeResult(0x82000005u);
constexpr HRESULT D3DAPPERR_HALNOTCOMPATIBLE = MakeResult(0x82000006u);
constexpr HRESULT D3DAPPERR_NOWINDOWEDHAL = MakeResult(0x82000007u);
constexpr HRESULT D3DAPPERR_NODESKTOPHAL = MakeResult(0x82000008u);
constexpr HRESULT D3DAPPERR_NOHALTHISMODE = MakeResult(0x82000009u);
constexpr HRESULT D3DAPPERR_NONZEROREFCOUNT = MakeResult(0x8200000Au);
constexpr HRESULT D3DAPPERR_MEDIANOTFOUND = MakeResult(0x8200000Bu);
constexpr HRESULT D3DAPPERR_RESIZEFAILED = MakeResult(0x8200000Cu);
constexpr HRESULT D3DAPPERR_NULLREFDEVICE = MakeResult(0x8200000Du);
