// The frame's error-box texts.
#include "core/AppErrorText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the error-box text for several result codes, the note each message kind appends, and the
// cut to a small buffer.
TEST(AppErrorTextTest, KindsAppendTheirNotes) {
  char text[1024];
  FormatAppErrorText(D3DAPPERR_RESIZEFAILED, APPMSG_EXITAPP, text, sizeof text);
  EXPECT_STREQ(text, "Could not reset the Direct3D device.\n\nThis program will now exit.");
  FormatAppErrorText(D3DAPPERR_NOHARDWAREDEVICE, APPMSG_SWITCHEDTOREF, text, sizeof text);
  // rfind with start position 0 can match only at the front, so this is a prefix test that leaves
  // the rest of the note open.
  EXPECT_EQ(std::string(text).rfind("No hardware-accelerated Direct3D devices\nwere found.\n\nSwitching to the "
                                    "reference rasterizer,",
                                    0),
            0u);
  // The warning kind appends nothing, so the whole text can be compared.
  FormatAppErrorText(E_OUTOFMEMORY, APPMSG_WARNING, text, sizeof text);
  EXPECT_STREQ(text, "Not enough memory.");
  FormatAppErrorText(D3DERR_OUTOFVIDEOMEMORY, APPMSG_WARNING, text, sizeof text);
  EXPECT_STREQ(text, "Not enough video memory.");
  FormatAppErrorText(E_FAIL, APPMSG_WARNING, text, sizeof text);
  EXPECT_STREQ(text, "Generic application error. Enable\ndebug output for detailed information.");
  // Eight bytes hold seven characters and the terminator, which is exactly the word Generic.
  char small[8];
  FormatAppErrorText(E_FAIL, APPMSG_EXITAPP, small, sizeof small);
  EXPECT_STREQ(small, "Generic");
}

}  // namespace
