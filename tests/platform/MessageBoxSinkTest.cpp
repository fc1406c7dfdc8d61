// The message-box sink: capture, answers, restoring the previous sink.
#include <gtest/gtest.h>

#include "platform/DebugOutput.h"
#include "platform/MessageBoxSink.h"

namespace {

TEST(MessageBoxSink, CaptureRecordsAndAnswersWithTheFirstButton) {
    MessageBoxCapture boxes;
    MessageBoxRequest request;
    request.caption = "Error";
    request.text = "data\\textures.txt is missing.  Did you unzip properly?";
    request.icon = MessageBoxIcon::Information;
    request.foreground = true;
    EXPECT_EQ(ShowMessageBox(request), MessageBoxAnswer::Ok);
    // The same request is changed and reused, so a record has to hold its own copy: box 0 is still
    // expected to show the first caption and text at the end.
    request.buttons = MessageBoxButtons::YesNo;
    // Null strings are accepted and come back from the record as empty ones.
    request.caption = nullptr;
    request.text = nullptr;
    EXPECT_EQ(ShowMessageBox(request), MessageBoxAnswer::Yes);
    // A set answer overrides the first-button rule: these Yes/No buttons gave Yes a moment ago.
    boxes.AnswerWith(MessageBoxAnswer::No);
    EXPECT_EQ(ShowMessageBox(request), MessageBoxAnswer::No);
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    EXPECT_EQ(boxes.Boxes()[0].text, "data\\textures.txt is missing.  Did you unzip properly?");
    EXPECT_EQ(boxes.Boxes()[0].icon, MessageBoxIcon::Information);
    EXPECT_TRUE(boxes.Boxes()[0].foreground);
    EXPECT_EQ(boxes.Boxes()[1].caption, "");
    EXPECT_EQ(boxes.Boxes()[1].buttons, MessageBoxButtons::YesNo);
}

TEST(MessageBoxSink, CapturesNestAndTheDefaultComesBack) {
    MessageBoxCapture outer;
    {
        // The newest capture takes the boxes while it lives; when it is destroyed the outer one is
        // the sink again.
        MessageBoxCapture inner;
        ShowMessageBox({});
        EXPECT_EQ(inner.Boxes().size(), 1u);
    }
    ShowMessageBox({});
    EXPECT_EQ(outer.Boxes().size(), 1u);
    EXPECT_EQ(SetMessageBoxSink(nullptr), &outer);
    // Put back so that the capture is the installed sink when its destructor runs.
    SetMessageBoxSink(&outer);
}

TEST(MessageBoxSink, DefaultSinkAnswersWithoutAWindow) {
    // The default sink is reported as null, so this also fails if an earlier capture did not
    // restore it.
    EXPECT_EQ(SetMessageBoxSink(nullptr), nullptr);
    MessageBoxRequest request;
    request.buttons = MessageBoxButtons::RetryCancel;
    EXPECT_EQ(ShowMessageBox(request), MessageBoxAnswer::Retry);
    EXPECT_EQ(FirstButtonAnswer(MessageBoxButtons::AbortRetryIgnore), MessageBoxAnswer::Abort);
    EXPECT_EQ(FirstButtonAnswer(MessageBoxButtons::OkCancel), MessageBoxAnswer::Ok);
}

void Collect(void* context, const char* text) { *static_cast<std::string*>(context) += text; }

TEST(DebugOutput, SinkReplacesStderrAndComesBack) {
    std::string seen;
    const DebugOutputHook previous = SetDebugOutputSink(&Collect, &seen);
    DebugOutputWrite("one ");
    // A null text must add nothing; passed on to Collect, it would be appended to a std::string,
    // which is undefined.
    DebugOutputWrite(nullptr);
    DebugOutputWrite("two");
    // Sink and context are restored as a pair, since a sink casts the context to the type it was
    // registered with.
    const DebugOutputHook mine = SetDebugOutputSink(previous.sink, previous.context);
    EXPECT_EQ(seen, "one two");
    EXPECT_EQ(mine.sink, &Collect);
    EXPECT_EQ(mine.context, &seen);
}

}  // namespace
