// Texture list lines: keyword, ids, line ends and over-long fields.
#include <gtest/gtest.h>

#include "resources/TextureList.h"
#include "tests/support/LogCapture.h"

TEST(TextureList, ParsesLinesWithAnyEnding) {
    const auto e = ParseTextureList(
        "set_texture|5|texture\\grass.dds\r\n"
        "Set_texture|6|texture\\ignored.dds\r\n"
        "# a comment line\n"
        "set_texture|7|texture\\rock.bmp\r"
        "\r\n"
        "set_texture|8|texture\\last.png");
    // Of the six lines, the capitalised keyword, the comment and the empty one give no entry. The
    // empty line comes from the lone carriage return before a full line end, and neither may leave
    // a stray character in rock.bmp.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].id, 5);
    EXPECT_EQ(e[0].file, "texture\\grass.dds");
    EXPECT_EQ(e[1].id, 7);
    EXPECT_EQ(e[1].file, "texture\\rock.bmp");
    EXPECT_EQ(e[2].id, 8);
    EXPECT_EQ(e[2].file, "texture\\last.png");
}

TEST(TextureList, BadIdsAreLoggedAndSkipped) {
    LogCapture log;
    const auto e = ParseTextureList(
        "set_texture|abc|a.dds\r\n"
        "set_texture|0|b.dds\r\n"
        "set_texture|10001|c.dds\r\n"
        "set_texture|-3|d.dds\r\n"
        "set_texture|10000|e.dds\r\n"
        "set_texture\r\n");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].id, 10000);
    // Only 10000 passes. The letters, 0, 10001, -3 and the line without an id field each log once,
    // and 10001 is refused because generated ids begin there.
    EXPECT_EQ(log.CountContaining("has a bad id"), 5);
}

TEST(TextureList, OverlongFieldIsRefused) {
    LogCapture log;
    // 255 characters is the longest field allowed. One more drops the whole line instead of
    // cutting the name.
    const std::string longName(256, 'x');
    const std::string okName(255, 'y');
    const auto e = ParseTextureList("set_texture|1|" + longName + "\r\nset_texture|2|" + okName + "\r\n");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].id, 2);
    EXPECT_EQ(e[0].file.size(), 255u);
    EXPECT_EQ(log.CountContaining("longer than 255 characters"), 1);
}
