// The frame's error texts.
#include "core/AppErrorText.h"

#include <cstdio>

namespace {

// Turns a result code into the text of an error box. AppErrorMessage looks the code up in a
// constant table and falls back to a generic text; FormatAppErrorText adds a note chosen by the
// kind and writes both into the caller's buffer. Nothing here changes after compilation, so the
// calls share no mutable state and need no order.
struct ErrorText {
  HRESULT code;
  const char* text;
};

// Searched from the top, so if a code were listed twice the first entry would win. The line breaks
// inside the texts are part of the message.
constexpr ErrorText kTexts[] = {
    {E_OUTOFMEMORY, "Not enough memory."},
    {D3DAPPERR_NODIRECT3D,
     "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX is correctly "
     "installed on your\nsystem.  Also make sure that this program\nwas compiled with header files that match\n"
     "the installed DirectX DLLs."},
    {D3DAPPERR_NOCOMPATIBLEDEVICES, "Could not find any compatible Direct3D\ndevices."},
    {D3DAPPERR_NOWINDOWABLEDEVICES,
     "This program cannot run in a desktop\nwindow with the current display settings.\nPlease change your "
     "desktop settings to a\n16- or 32-bit display mode and re-run this\nprogram."},
    {D3DAPPERR_NOHARDWAREDEVICE, "No hardware-accelerated Direct3D devices\nwere found."},
    {D3DAPPERR_HALNOTCOMPATIBLE,
     "This program requires functionality that is\nnot available on your Direct3D hardware\naccelerator."},
    {D3DAPPERR_NOWINDOWEDHAL,
     "Your Direct3D hardware accelerator cannot\nrender into a window.\nPress F2 while the app is running to "
     "see a\nlist of available devices and modes."},
    {D3DAPPERR_NODESKTOPHAL,
     "Your Direct3D hardware accelerator cannot\nrender into a window with the current\ndesktop display "
     "settings.\nPress F2 while the app is running to see a\nlist of available devices and modes."},
    {D3DAPPERR_NOHALTHISMODE,
     "This program requires functionality that is\nnot available on your Direct3D hardware\naccelerator with "
     "the current desktop display\nsettings.\nPress F2 while the app is running to see a\nlist of available "
     "devices and modes."},
    {D3DAPPERR_NONZEROREFCOUNT,
     "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up)."},
    {D3DAPPERR_MEDIANOTFOUND, "Could not load required media."},
    {D3DAPPERR_RESIZEFAILED, "Could not reset the Direct3D device."},
    {D3DAPPERR_NULLREFDEVICE,
     "Warning: Nothing will be rendered.\nThe reference rendering device was selected, but your\ncomputer only "
     "has a reduced-functionality reference device\ninstalled.  Install the DirectX SDK to get the full\n"
     "reference device.\n"},
    {D3DERR_OUTOFVIDEOMEMORY, "Not enough video memory."},
};

constexpr const char* kGeneric = "Generic application error. Enable\ndebug output for detailed information.";
// Both notes begin with two line breaks, which set them off from the message as a paragraph of
// their own.
constexpr const char* kExitNote = "\n\nThis program will now exit.";
constexpr const char* kReferenceNote =
    "\n\nSwitching to the reference rasterizer,\na software device that implements the entire\nDirect3D "
    "feature set, but runs very slowly.";

}  // namespace

// The result points at a string literal, so it stays valid for the whole run and must not be freed
// or written to.
const char* AppErrorMessage(HRESULT code) {
  for (const ErrorText& entry : kTexts) {
    if (entry.code == code) {
      return entry.text;
    }
  }
  return kGeneric;
}

void FormatAppErrorText(HRESULT code, int kind, char* out, int outSize) {
  // A size of zero or less has to stop here: a negative one would become a huge size_t in the cast
  // below.
  if (out == nullptr || outSize <= 0) {
    return;
  }
  const char* note = "";
  if (kind == APPMSG_EXITAPP) {
    note = kExitNote;
  } else if (kind == APPMSG_SWITCHEDTOREF) {
    note = kReferenceNote;
  }
  const int limit = outSize < 1024 ? outSize : 1024;
  // snprintf cuts what does not fit and still ends the text with a null: E_OUTOFMEMORY with
  // outSize 10 leaves "Not enoug". The note comes last, so it is the first part to be lost.
  std::snprintf(out, static_cast<size_t>(limit), "%s%s", AppErrorMessage(code), note);
}
