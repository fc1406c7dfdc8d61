// The font system on the recording device with the machine's faces: its
// lists and indices, the index checks and their messages, measuring and
// line starts, drawing cut to whole lines, fonts that cannot draw, font
// files, fast fonts before and after they are built, and the text drawer of
// render targets.
#include <gtest/gtest.h>

#include <cstring>

#include "resources/TextDrawer.h"
#include "tests/interface/InterfaceTestKit.h"

namespace {

// Every y of the drawn vertices (28-byte pre-transformed vertices).
std::vector<float> DrawnYs(const RecordingDevice& device) {
    std::vector<float> ys;
    for (const RecordedDraw& draw : device.Draws())
        for (size_t at = 0; at + 28 <= draw.vertices.size(); at += 28) {
            float y = 0;
            std::memcpy(&y, draw.vertices.data() + at + 4, 4);
            ys.push_back(y);
        }
    return ys;
}

}  // namespace

TEST(FontSystem, StartsWithItsOwnFontsAndCountsIndicesUp) {
    InterfaceScope ui;
    EXPECT_EQ(ui.fonts->GetSortLevel(), -5000);
    ASSERT_EQ(ui.fonts->GetFontCount(), 1);
    EXPECT_STREQ(ui.fonts->GetFont(0)->GetLogFont().lfFaceName, "Arial");
    EXPECT_EQ(ui.fonts->GetFont(0)->GetLogFont().lfHeight, 30);
    EXPECT_EQ(ui.fonts->GetFont(0)->penColour, 0xFFFFFF00u);
    ASSERT_EQ(ui.fonts->GetFastFontCount(), 1);
    EXPECT_NE(ui.fonts->GetFastFont(0), nullptr);
    // The system starts with one font of each kind, so the first one added gets index 1 in its own
    // list.
    EXPECT_EQ(ui.fonts->AddFont("Arial", "", 36), 1u);
    EXPECT_EQ(ui.fonts->AddFont("Arial", "", 24), 2u);
    EXPECT_EQ(ui.fonts->GetRealFontHeight(1), 36);  // made at once: the engine runs
    EXPECT_EQ(ui.fonts->AddFastFont("Arial", "", 10, 0), 1u);
    // Null here means not built yet, not a bad index: the entry exists and InitDeviceObjects
    // builds it.
    EXPECT_EQ(ui.fonts->GetFastFont(1), nullptr);  // built by the next pass
}

TEST(FontSystem, ABadIndexLogsTheOperationsOwnMessage) {
    InterfaceScope ui;
    const RECT r{0, 0, 100, 100};
    ui.fonts->RenderText(7, u"x", r);
    EXPECT_EQ(ui.fonts->GetFontHeight(7, u"x", 100), 0);
    EXPECT_EQ(ui.fonts->GetLineStart(7, u"x y", 100, 2), 0);
    EXPECT_EQ(ui.fonts->SetPenColor(7, 1), 0u);
    EXPECT_EQ(ui.fonts->SetPenOptions(7, 1), 0u);
    EXPECT_EQ(ui.fonts->SetFontHeight(7, 1), 0);
    EXPECT_EQ(ui.fonts->GetRealFontHeight(7), 0);
    ui.fonts->ChangeFont(7, "Arial", "", 20);
    ui.fonts->RenderFastText(7, 0, 0, 0, "x");
    // The whole list is compared, so it follows the order of the calls above. GetLineStart's line
    // begins with "GetFontHeight:", told from GetFontHeight's own by the space before the colon,
    // and ChangeFont's has no prefix.
    const std::vector<std::string> expected = {
        "RenderText: Font 7 has not been added so it can't be changed.",
        "GetFontHeight : Font 7 has not been added so it can't be changed.",
        "GetFontHeight: Font 7 has not been added so it can't be changed.",
        "SetPenColor: Font 7 has not been added so it can't be changed.",
        "SetPenOptions: Font 7 has not been added so it can't be changed.",
        "SetFontHeight: Font 7 has not been added so it can't be changed.",
        "GetRealFontHeight: Font 7 has not been added so it can't be changed.",
        "Font 7 has not been added so it can't be changed.",
        "Fastfont index 7 does not exist.",
    };
    EXPECT_EQ(ui.log.Errors(), expected);
}

TEST(FontSystem, CountsWrappedLinesAndFindsLineStarts) {
    InterfaceScope ui;
    CThingFont& f = *ui.fonts;
    // DT_CALCRECT makes DrawTextW write the measured size into r and draw nothing. Taking the
    // width from the font itself keeps the test free of one face's metrics.
    const int word = [&] {
        RECT r{0, 0, 1000, 0};
        f.GetFont(0)->GetDeviceFont()->DrawTextW(u"word", -1, &r, DT_CALCRECT, 0);
        return r.right;
    }();
    // Two words and a blank fit into two and a half words and a third does not, so five words wrap
    // as 2 + 2 + 1.
    const int width = 2 * word + word / 2;  // two words a line
    EXPECT_EQ(f.GetFontHeight(0, u"word word word word word", width), 3);
    EXPECT_EQ(f.GetFontHeight(0, u"", width), 0);
    EXPECT_EQ(f.GetLineStart(0, u"word word word word word", width, 1), 0);
    EXPECT_EQ(f.GetLineStart(0, u"word word word word word", width, 2), 10);
    EXPECT_EQ(f.GetLineStart(0, u"word word word word word", width, 3), 20);
    // Explicit line breaks start a line right after them.
    EXPECT_EQ(f.GetLineStart(0, u"ab\r\ncd\r\nef", 1000, 3), 8);
    // Fewer lines than asked: the start of the last word.
    EXPECT_EQ(f.GetLineStart(0, u"word word", width, 5), 5);
    EXPECT_TRUE(ui.log.Errors().empty());
    // With one word or none there is no later word start to fall back on: the text's length comes
    // back, 6 and 0, and each call logs the error.
    EXPECT_EQ(f.GetLineStart(0, u"single", width, 2), 6);
    EXPECT_EQ(f.GetLineStart(0, u"", width, 2), 0);
    EXPECT_EQ(ui.log.CountContaining("Error compute starting char."), 2);
}

TEST(FontSystem, DrawsOnlyWholeLines) {
    InterfaceScope ui;
    ui.fonts->SetPenOptions(0, DT_WORDBREAK);
    // The numbers below rest on a line of 30 pixels: 95 holds three whole lines, so the bottom
    // becomes 3 * 30 = 90.
    ASSERT_EQ(ui.fonts->GetRealFontHeight(0), 30);
    ui.device->ClearLog();
    // Five lines into (0, 0, 300, 95): the bottom is cut to 90, three lines show.
    ui.fonts->RenderText(0, u"A\nB\nC\nD\nE", RECT{0, 0, 300, 95});
    ASSERT_EQ(ui.device->Draws().size(), 1u);
    // One letter a line at two triangles each: A, B and C are drawn, D and E are not.
    EXPECT_EQ(ui.device->Draws()[0].primitives, 6u);
    for (float y : DrawnYs(*ui.device)) EXPECT_LE(y, 90.0f);
}

TEST(FontSystem, AFontThatCannotDrawCountsNothing) {
    InterfaceScope ui;
    IDirect3DDevice8* device = g_engine.device;
    // Without a device the font cannot be made, yet AddFont still gives out an index. The device
    // is put back at once, so that the later calls answer for the font and not for a missing
    // device.
    g_engine.device = nullptr;
    const unsigned index = ui.fonts->AddFont("Arial", "", 20);
    g_engine.device = device;
    EXPECT_TRUE(ui.log.Contains("Failed creating font. (D3DERR_INVALIDCALL)"));
    EXPECT_EQ(ui.fonts->GetRealFontHeight(index), 0);
    EXPECT_EQ(ui.fonts->GetFontHeight(index, u"some text", 100), 0);
    EXPECT_EQ(ui.fonts->GetLineStart(index, u"some text", 1, 2), 0);
    ui.device->ClearLog();
    ui.fonts->RenderText(index, u"some text", RECT{0, 0, 100, 100});
    EXPECT_EQ(ui.device->Draws().size(), 0u);
}

TEST(FontSystem, FontFilesAreReportedAndTheFontAddedAnyway) {
    InterfaceScope ui;
    const std::string notAFont = ui.dir.Write("fonts/bad.ttf", "not a font");
    // A file that is not there and one that is no font get different messages, and ChangeFont adds
    // the face in brackets. Both adds return 1 because fonts and fast fonts are counted apart.
    EXPECT_EQ(ui.fonts->AddFont("Arial", "fonts\\missing.ttf", 20), 1u);
    EXPECT_EQ(ui.fonts->AddFastFont("Arial", notAFont.c_str(), 20, 0), 1u);
    ui.fonts->ChangeFont(0, "Arial", "fonts\\missing.ttf", 20);
    EXPECT_TRUE(ui.log.HasError("Unable to find font fonts\\missing.ttf."));
    EXPECT_TRUE(ui.log.HasError("Unable to add font " + notAFont + "."));
    EXPECT_TRUE(ui.log.HasError("Unable to find font fonts\\missing.ttf. (Arial)"));
    EXPECT_EQ(ui.fonts->GetRealFontHeight(0), 20);
}

TEST(FontSystem, FaceAndHeightChangesMakeTheFontAgain) {
    InterfaceScope ui;
    EXPECT_EQ(ui.fonts->SetFontHeight(0, 16), 30);
    EXPECT_EQ(ui.fonts->GetRealFontHeight(0), 16);
    ID3DXFont* before = ui.fonts->GetFont(0)->GetDeviceFont();
    // Face names are compared without regard to case, so this is no change and the device font is
    // not made again.
    ui.fonts->ChangeFont(0, "ARIAL", "", 16);  // same face and height: kept
    EXPECT_EQ(ui.fonts->GetFont(0)->GetDeviceFont(), before);
    const std::string longFace(60, 'x');
    ui.fonts->ChangeFont(0, longFace.c_str(), "", 16);
    // lfFaceName holds 32 characters with its end mark, so a longer face is cut to 31.
    EXPECT_EQ(std::strlen(ui.fonts->GetFont(0)->GetLogFont().lfFaceName), 31u);
    EXPECT_GT(ui.fonts->GetRealFontHeight(0), 0);  // fontconfig always finds a face
}

TEST(FontSystem, FastFontsDrawOnlyOnceBuiltAndSayItOnce) {
    InterfaceScope ui;
    const unsigned index = ui.fonts->AddFastFont("Arial", "", 14, 0);
    ui.device->ClearLog();
    ui.fonts->RenderFastText(index, 0, 0, 0xFFFFFFFFu, "abc");
    ui.fonts->RenderFastText(index, 0, 0, 0xFFFFFFFFu, "abc");
    // One message for two attempts, so a font drawn in each frame does not flood the log while it
    // waits.
    EXPECT_EQ(ui.log.CountContaining("is not built yet"), 1);
    EXPECT_EQ(ui.device->CountCalls(DeviceCall::DrawPrimitive), 0u);
    ui.fonts->InitDeviceObjects();
    ui.fonts->RenderFastText(index, 0, 0, 0xFFFFFFFFu, "abc");
    EXPECT_EQ(ui.device->CountCalls(DeviceCall::DrawPrimitive), 1u);
    ui.fonts->InvalidateDeviceObjects();
    // Invalidating drops what lives on the device but keeps the list: GetFont(0) still returns its
    // entry, with no device font in it.
    EXPECT_EQ(ui.fonts->GetFastFont(index), nullptr);
    EXPECT_EQ(ui.fonts->GetFont(0)->GetDeviceFont(), nullptr);
}

TEST(FontSystem, IsTheTextDrawerOfRenderTargetsWhileItLives) {
    ITextDrawer* drawer = nullptr;
    {
        InterfaceScope ui;
        drawer = GetTextDrawer();
        EXPECT_EQ(drawer, static_cast<ITextDrawer*>(ui.fonts));
        EXPECT_TRUE(drawer->DrawText(0, RECT{0, 0, 100, 60}, u"x"));
        EXPECT_FALSE(drawer->DrawText(9, RECT{0, 0, 100, 60}, u"x"));
    }
    // The end of the inner block ends the font system too, and GetTextDrawer must then give null
    // rather than a pointer to it.
    EXPECT_EQ(GetTextDrawer(), nullptr);
}
