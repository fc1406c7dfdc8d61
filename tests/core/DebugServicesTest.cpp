// Message boxes, debugger prints and the date and time texts.
#include "core/DebugServices.h"

#include "platform/DebugOutput.h"
#include "platform/LocalTime.h"
#include "platform/MessageBoxSink.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Replaces the message box, the debugger output and the local time with test hooks and compares
// the exact texts produced. Collect appends to the shared g_output, which OutputCapture clears
// when it installs the sink. The sink and the time source stay in place until changed, so the
// capture's destructor restores one and the date test restores the other by hand.
std::string g_output;
void Collect(void*, const char* text) { g_output += text; }

bool FixedAfternoon(LocalDateTime* out) {
    *out = LocalDateTime{2002, 7, 24, 15, 7, 0};
    return true;
}
bool BrokenClock(LocalDateTime*) { return false; }

// Collects the debugger output for one scope.
class OutputCapture {
public:
    OutputCapture() {
        g_output.clear();
        previous_ = SetDebugOutputSink(&Collect, nullptr);
    }
    ~OutputCapture() { SetDebugOutputSink(previous_.sink, previous_.context); }

private:
    DebugOutputHook previous_;
};

} // namespace

TEST(DebugServices, MessageBoxPrintfShowsAnInformationBox) {
    MessageBoxCapture boxes;
    EXPECT_EQ(MessageBoxPrintf(nullptr, "Error", "%s is missing.", "data\\textures.txt"), 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    EXPECT_EQ(boxes.Boxes()[0].text, "data\\textures.txt is missing.\r\n");
    EXPECT_EQ(boxes.Boxes()[0].icon, MessageBoxIcon::Information);
    EXPECT_TRUE(boxes.Boxes()[0].foreground);

    const std::string longText(1000, 'x');
    MessageBoxPrintf(nullptr, "c", "%s", longText.c_str());
    // The formatted text is cut to 349 characters before the line end is added, which makes 351 in
    // all.
    EXPECT_EQ(boxes.Boxes()[1].text, std::string(349, 'x') + "\r\n");
}

TEST(DebugServices, DebugPrintfPrefixesAndEndsTheLine) {
    OutputCapture out;
    DebugPrintf("value %d", 7);
    EXPECT_EQ(g_output, "Msg:value 7\r\n");
}

TEST(DebugServices, DateAndTimeTexts) {
    LocalTimeSource previous = SetLocalTimeSource(&FixedAfternoon);
    EXPECT_STREQ(GetDateString(), "07-24");
    // Hour 15 becomes 3 PM without a leading zero, while the minute keeps two digits, as do the
    // month and day above.
    EXPECT_STREQ(GetTimeString(), "3:07 PM");
    SetLocalTimeSource(&BrokenClock);
    {
        OutputCapture out;
        EXPECT_EQ(GetDateString(), nullptr);
        EXPECT_EQ(GetTimeString(), nullptr);
        // The failure text already ends in a newline and DebugPrintf adds its own line end after
        // it. The date and the time share the same text, so it appears twice.
        EXPECT_EQ(g_output, "Msg:Get date function failed.\n\r\nMsg:Get date function failed.\n\r\n");
    }
    SetLocalTimeSource(previous);
}
