// Mode order, starting-mode rules and the statistics texts of the device list.
#include "core/DeviceList.h"

#include <cstdio>
#include <cstring>

// Orders display modes, picks the one to start with and writes the two statistics lines.
// ChooseStartingMode relies on the order ModeGoesBefore defines, because both its first match and
// its fallback go by position. The text functions keep no state and write into the caller's
// 90-byte array, where snprintf cuts and terminates the result.
bool ModeGoesBefore(const ModeRecord& a, const ModeRecord& b) {
  if (a.format != b.format) {
    return a.format > b.format;
  }
  if (a.width != b.width) {
    return a.width < b.width;
  }
  return a.height < b.height;
}

bool Is16BitDisplayFormat(D3DFORMAT format) {
  return format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
}

int DisplayFormatDepth(D3DFORMAT format) {
  return (format == D3DFMT_R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) ? 32 : 16;
}

int ChooseStartingMode(const ModeRecord* modes, int count, const PreferredMode& preferred) {
  if (count <= 0) {
    return 0;
  }
  const UINT wantW = preferred.enabled ? preferred.width : 640;
  const UINT wantH = preferred.enabled ? preferred.height : 480;
  int exact = -1;
  int lastOfSize = -1;
  for (int i = 0; i < count; ++i) {
    if (modes[i].width != wantW || modes[i].height != wantH) {
      continue;
    }
    lastOfSize = i;
    const bool formatFits =
        preferred.enabled ? modes[i].format == preferred.format : Is16BitDisplayFormat(modes[i].format);
    // Only the first fit counts. With no preference, 640 by 480 in X1R5G5B5 (code 24) sorts before
    // R5G6B5 (code 23), so X1R5G5B5 is chosen.
    if (formatFits && exact < 0) {
      exact = i;
    }
  }
  if (exact >= 0) {
    return exact;
  }
  // If the size exists but no format fits, the last entry of that size wins, which in mode order
  // has the lowest format code. If the size is absent, the start is index 0.
  return lastOfSize >= 0 ? lastOfSize : 0;
}

void FormatDeviceStats(D3DDEVTYPE type, DWORD behavior, const char* adapterDescription, char (&out)[90]) {
  const bool hal = type == D3DDEVTYPE_HAL;
  const char* typeName = hal ? "HAL" : (type == D3DDEVTYPE_REF ? "REF" : "SW");
  const char* processing = "";
  if (behavior & D3DCREATE_HARDWARE_VERTEXPROCESSING) {
    processing = hal ? " (pure hw vp)" : " (simulated pure hw vp)";
  } else if (behavior & D3DCREATE_MIXED_VERTEXPROCESSING) {
    processing = hal ? " (mixed vp)" : " (simulated mixed vp)";
  } else if (behavior & D3DCREATE_SOFTWARE_VERTEXPROCESSING) {
    processing = " (sw vp)";
  }
  if (hal) {
    // Only HAL shows the adapter description; a null one leaves the text ending after the colon
    // and space.
    std::snprintf(out, sizeof out, "%s%s: %s", typeName, processing,
                  adapterDescription != nullptr ? adapterDescription : "");
  } else {
    std::snprintf(out, sizeof out, "%s%s", typeName, processing);
  }
}

namespace {

const char* DepthSuffix(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_D32: return " (D32)";
    case D3DFMT_D15S1: return " (D15S1)";
    case D3DFMT_D24S8: return " (D24S8)";
    case D3DFMT_D24X8: return " (D24X8)";
    case D3DFMT_D24X4S4: return " (D24X4S4)";
    case D3DFMT_D16: return " (D16)";
    default: return "";
  }
}

}  // namespace

void FormatFrameStats(float fps, UINT width, UINT height, D3DFORMAT displayFormat, bool useDepthBuffer,
                      D3DFORMAT depthFormat, D3DMULTISAMPLE_TYPE multiSample, char (&out)[90]) {
  char samples[32] = "";
  const unsigned type = static_cast<unsigned>(multiSample);
  // Values below 2 mean no multisampling, so samples stays empty and adds nothing to the line.
  if (type >= 2 && type <= 16) {
    std::snprintf(samples, sizeof samples, " (%ux Multisample)", type);
  }
  // For example, 60 fps at 640 by 480 in R5G6B5 with a D16 buffer gives "60.00 fps (640x480x16)
  // (D16)".
  std::snprintf(out, sizeof out, "%.02f fps (%ux%ux%d)%s%s", static_cast<double>(fps), width, height,
                DisplayFormatDepth(displayFormat), useDepthBuffer ? DepthSuffix(depthFormat) : "", samples);
}
