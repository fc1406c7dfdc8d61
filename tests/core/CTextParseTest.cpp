// CTextParse: lines and fields of narrow and UTF-16 files, from disk, memory
// and the zip archive.
#include "core/CTextParse.h"

#include "core/CZipFile.h"
#include "platform/ZipWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Little-endian UTF-16 bytes with the byte-order signature.
std::string Utf16File(const std::u16string& text) {
    // The mark comes first, then each unit with its low byte before its high byte, so U+00E9 turns
    // into FF FE E9 00.
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

std::vector<std::string> NarrowLines(CTextParse& parse) {
    std::vector<std::string> lines;
    char* line = nullptr;
    // The parser is asked before the size is checked. The walk ends at the first false, or once
    // 100 lines are collected if the parser keeps returning true, so a parser that loops fails the
    // comparison instead of hanging the test.
    while (parse.GetNextLine(&line) && lines.size() < 100) {
        lines.emplace_back(line);
    }
    return lines;
}

std::vector<std::u16string> WideLines(CTextParse& parse) {
    std::vector<std::u16string> lines;
    char16_t* line = nullptr;
    while (parse.GetNextLineW(&line) && lines.size() < 100) {
        lines.emplace_back(line);
    }
    return lines;
}

} // namespace

TEST(CTextParse, NarrowLinesDropOnlyACarriageReturnBeforeLineFeed) {
    struct Case {
        std::string data;
        std::vector<std::string> lines;
    };
    // What follows the last line feed counts as a line even when it is empty: "one\r\ntwo\r\n"
    // gives three entries and an empty buffer gives one. The explicit length 14 carries the NUL
    // into the string, which would otherwise stop at "emb".
    const std::vector<Case> cases = {
        {"one\r\ntwo\r\n", {"one", "two", ""}},
        {"one\ntwo", {"one", "two"}},         // bare LF keeps the last character
        {"\r\n\r\nx", {"", "", "x"}},
        {"a\rb\n", {"a\rb", ""}},
        {"", {""}},
        {std::string("emb\0edded\nnext", 14), {"emb", "next"}},  // a NUL cuts the line, not the walk
    };
    for (const Case& c : cases) {
        CTextParse parse;
        ASSERT_TRUE(parse.OpenFromMemory(c.data.data(), c.data.size()));
        EXPECT_FALSE(parse.IsUnicode());
        EXPECT_EQ(NarrowLines(parse), c.lines) << c.data;
    }
}

TEST(CTextParse, ReadingRewindsAfterTheLastLine) {
    const std::string data = "first\r\nsecond\r\n";
    CTextParse parse;
    parse.OpenFromMemory(data.data(), data.size());
    // Two texts and the empty piece after the last line feed make three. The walk ended on a call
    // that returned false, and the next call has to start over without the buffer being opened
    // again.
    EXPECT_EQ(NarrowLines(parse).size(), 3u);
    char* line = nullptr;
    ASSERT_TRUE(parse.GetNextLine(&line));
    EXPECT_STREQ(line, "first");
}

TEST(CTextParse, Utf16LinesWithTabsAndRewind) {
    const std::string bytes = Utf16File(u"MAIN\tONE\r\n\u00E9x\r\n");
    CTextParse parse;
    ASSERT_TRUE(parse.OpenFromMemory(bytes.data(), bytes.size()));
    EXPECT_TRUE(parse.IsUnicode());
    EXPECT_EQ(WideLines(parse), (std::vector<std::u16string>{u"MAIN ONE", u"\u00E9x", u""}));
    char16_t* line = nullptr;
    ASSERT_TRUE(parse.GetNextLineW(&line));
    EXPECT_EQ(std::u16string(line), u"MAIN ONE");
    // The setting is changed before the next buffer is opened and has to outlast that open, so the
    // tab in "a\tb" comes through unchanged.
    parse.SetTabToBlank(false);
    const std::string tabbed = Utf16File(u"a\tb");
    parse.OpenFromMemory(tabbed.data(), tabbed.size());
    EXPECT_EQ(WideLines(parse), (std::vector<std::u16string>{u"a\tb"}));
}

TEST(CTextParse, BrokenUtf16NeitherOverreadsNorLoops) {
    std::string odd = Utf16File(u"ab\r\ncd");
    // The mark, six units and this byte make 15 bytes. The last byte has no high half; the
    // expected line takes that half as zero, giving U+0065.
    odd += 'e';  // odd length
    std::string nul = Utf16File(u"ab");
    // The length 8 keeps the NULs, so the added units are NUL, x, line feed, y. The NUL ends the
    // text "ab", x is lost, and the walk goes on with y after the line feed.
    nul += std::string("\0\0x\0\n\0y\0", 8);  // embedded wide NUL
    CTextParse parse;
    parse.OpenFromMemory(odd.data(), odd.size());
    EXPECT_EQ(WideLines(parse), (std::vector<std::u16string>{u"ab", u"cd\u0065"}));
    parse.OpenFromMemory(nul.data(), nul.size());
    EXPECT_EQ(WideLines(parse), (std::vector<std::u16string>{u"ab", u"y"}));
    // One byte can't hold the two-byte mark, so the very first wide read has to return false.
    const std::string onlyMark = "\xFF";
    parse.OpenFromMemory(onlyMark.data(), onlyMark.size());
    EXPECT_EQ(WideLines(parse).size(), 0u);
}

TEST(CTextParse, OverlongLinesAreCutAtTheBuffer) {
    std::string data(10000, 'n');
    data += "\nnext\n";
    CTextParse parse;
    parse.OpenFromMemory(data.data(), data.size());
    const auto lines = NarrowLines(parse);
    // The part of the long line beyond the buffer is skipped up to its line feed and not handed
    // out as a further line. The third entry is the empty one after "next\n".
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), CTextParse::kMaxNarrowLine);
    EXPECT_EQ(lines[1], "next");

    const std::string wide = Utf16File(std::u16string(5000, u'w') + u"\nz");
    parse.OpenFromMemory(wide.data(), wide.size());
    const auto wideLines = WideLines(parse);
    ASSERT_EQ(wideLines.size(), 2u);
    EXPECT_EQ(wideLines[0].size(), CTextParse::kMaxWideLine);
    EXPECT_EQ(wideLines[1], u"z");
}

TEST(CTextParse, FieldsOfTheCurrentLine) {
    const std::string data = "set_texture|12|tex.dds\r\n";
    CTextParse parse;
    parse.OpenFromMemory(data.data(), data.size());
    char* line = nullptr;
    ASSERT_TRUE(parse.GetNextLine(&line));
    // Field numbers start at 1. With three fields, 0 gives the last one, free of the line ending,
    // and 4 lies past the end and gives an empty string, not null.
    EXPECT_STREQ(parse.GetField(1), "set_texture");
    EXPECT_STREQ(parse.GetField(2), "12");
    EXPECT_STREQ(parse.GetField(0), "tex.dds");
    EXPECT_STREQ(parse.GetField(4), "");
}

TEST(CTextParse, ErrorsAreLoggedAndLeaveNothingLoaded) {
    TempFolder tmp;
    LogCapture log;
    CTextParse parse;
    const std::string missing = tmp.File("missing.txt");
    EXPECT_FALSE(parse.OpenFile(missing.c_str()));
    EXPECT_TRUE(log.HasMessage("Couldn't open " + missing + ".."));
    EXPECT_FALSE(parse.OpenFile(tmp.Path().c_str()));  // a folder
    char* line = nullptr;
    // Neither failed open may leave anything to read, so this call has to return false and log
    // instead of walking stale data.
    EXPECT_FALSE(parse.GetNextLine(&line));
    EXPECT_TRUE(log.HasMessage("Can't get next line, no file was opened."));

    const std::string narrow = "plain\r\n";
    parse.OpenFromMemory(narrow.data(), narrow.size());
    char16_t* wide = nullptr;
    EXPECT_FALSE(parse.GetNextLineW(&wide));
    EXPECT_TRUE(log.HasError("File isn't unicode, can't process."));
}

TEST(CTextParse, ReadsFilesFromDiskAndFromTheArchive) {
    TempFolder tmp;
    tmp.Write("Script/Init.c", Utf16File(u"disk\r\n"));
    // The archived copy holds other text than the one on disk, so the line read back tells which
    // source was used.
    ASSERT_TRUE(platform::WriteZipArchive(tmp.File("resource.dat"),
                                          {{"script/init.c", Utf16File(u"zip\r\n")}}));
    CTextParse parse;
    // This differs from the written path in case and in the direction of one slash, and the lookup
    // still has to find the file.
    const std::string onDisk = tmp.Path() + "/script\\INIT.C";
    ASSERT_TRUE(parse.OpenFile(onDisk.c_str()));
    EXPECT_EQ(WideLines(parse).front(), u"disk");

    CZipFile zip;
    ASSERT_TRUE(zip.Open(tmp.File("resource.dat").c_str()));
    // The parser still holds the disk text here; opening from the archive has to replace it
    // without a separate close.
    ASSERT_TRUE(parse.OpenFromZip(zip, "SCRIPT\\Init.c"));
    EXPECT_EQ(WideLines(parse).front(), u"zip");

    LogCapture log;
    EXPECT_FALSE(parse.OpenFromZip(zip, "script\\none.c"));
    EXPECT_TRUE(log.HasError("CTextParse couldn't get script\\none.c from the zip."));
}
