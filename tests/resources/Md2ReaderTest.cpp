// MD2 reading: decoding, frame grouping and refusal of malformed files.
#include <gtest/gtest.h>

#include "resources/CMd2Reader.h"
#include "tests/support/LogCapture.h"
#include "tools/Md2Writer.h"

namespace {

// The reader gets a bare pointer and a length, so the length is its only guard against running
// past the image.
bool ParseImage(const std::vector<uint8_t>& bytes, Md2Model& model, std::string& why) {
    return CMd2Reader::Parse(bytes.data(), bytes.size(), model, why);
}

// Overwrites the little-endian int at a byte offset of an image.
void PutInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    // The cast to unsigned makes the shift well defined for negative values: -5 is written as FB
    // FF FF FF. The caller must leave four bytes in the image from the offset on.
    for (int i = 0; i < 4; ++i) bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

}  // namespace

TEST(Md2FrameGrouping, SplitsTrailingDigits) {
    // The expected results fit a rule that looks at no more than the last two characters, cuts at
    // the first digit there and reads the number from that point. So pain101 splits into pain1 and
    // 1, and x12y into x1 and 2, the y being dropped.
    struct Case {
        const char* name;
        const char* group;
        int number;
    } cases[] = {{"stand01", "stand", 1}, {"stand02", "stand", 2}, {"pain101", "pain1", 1},
                 {"idle0", "idle", 0},    {"run6", "run", 6},      {"base", "base", 0},
                 {"a", "a", 0},           {"7", "", 7},            {"x12y", "x1", 2}};
    for (const auto& c : cases) {
        std::string group;
        // No case expects -1, so a number the function failed to set would show up.
        int number = -1;
        SplitMd2FrameName(c.name, group, number);
        EXPECT_EQ(group, c.group) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
}

TEST(Md2FrameGrouping, GroupsRunsAndLeavesTheLastFrameOut) {
    std::vector<std::string> names;
    for (int i = 1; i <= 6; ++i) names.push_back("run" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) names.push_back("jump" + std::to_string(i));
    names.push_back("death1");
    // The names take indices 0 to 5 for run, 6 to 9 for jump and 10 for death1. The end of a group
    // is one past its last frame, hence 6 and 10, and death1 gives no group because it is the last
    // frame.
    const auto anims = GroupMd2Frames(names);
    ASSERT_EQ(anims.size(), 2u);
    EXPECT_EQ(anims[0].name, "run");
    EXPECT_EQ(anims[0].start, 0);
    EXPECT_EQ(anims[0].end, 6);
    EXPECT_EQ(anims[1].name, "jump");
    EXPECT_EQ(anims[1].start, 6);
    EXPECT_EQ(anims[1].end, 10);
}

TEST(Md2FrameGrouping, ZeroBasedNumberingStartsOneEarlier) {
    const auto anims = GroupMd2Frames({"idle0", "idle1", "idle2", "idle3", "walk1", "walk2"});
    ASSERT_EQ(anims.size(), 2u);
    EXPECT_EQ(anims[0].name, "idle");
    // The start equals the index of the first frame plus its number minus one. For idle0 that is 0
    // + 0 - 1 = -1, and for walk1 it is 4 + 1 - 1 = 4. Callers must therefore expect a start below
    // zero.
    EXPECT_EQ(anims[0].start, -1);
    EXPECT_EQ(anims[0].end, 4);
    EXPECT_EQ(anims[1].start, 4);
    // walk2 has index 5 and is the last frame, so the group ends at 5 instead of 6.
    EXPECT_EQ(anims[1].end, 5);
    // With a single name, the only frame is also the last one, and nothing is left to group.
    EXPECT_TRUE(GroupMd2Frames({"stand1"}).empty());
}

TEST(Md2Reader, DecodesFramesTexCoordsAndTriangles) {
    // end1 serves as the last frame that grouping leaves out, so walk is the only animation and
    // covers all three of its frames.
    Md2WriterModel src = MakeMd2Quad({"walk1", "walk2", "walk3", "end1"});
    src.frames[1].vertices[3] = {10, 5, 10, 0};
    src.frames[1].scale[1] = 2.0f;
    Md2Model m;
    std::string why;
    ASSERT_TRUE(ParseImage(EncodeMd2(src), m, why)) << why;
    EXPECT_EQ(m.frameCount, 4);
    EXPECT_EQ(m.vertexCount, 4);
    EXPECT_EQ(m.triangleCount, 2);
    ASSERT_EQ(m.anims.size(), 1u);
    EXPECT_EQ(m.anims[0].name, "walk");
    EXPECT_EQ(m.anims[0].end, 3);
    // File (x, y, z) -> model (x, z, -y), each scaled and translated.
    const float* p = &m.framePoints[1][3 * 3];
    // Points hold three floats per vertex, so this is vertex 3 of frame 1. File z 10 becomes y 10,
    // and file y 5 times the scale of 2 becomes z -10. The x of 11 instead of 10 shows the
    // translation at work.
    EXPECT_FLOAT_EQ(p[0], 11.0f);
    EXPECT_FLOAT_EQ(p[1], 10.0f);
    EXPECT_FLOAT_EQ(p[2], -10.0f);
    EXPECT_FLOAT_EQ(m.texCoords[1 * 2], 1.0f);
    EXPECT_FLOAT_EQ(m.texCoords[1 * 2 + 1], 0.0f);
    // A triangle takes six indices, so 6 + 0 and 6 + 5 are the first and last of the second
    // triangle.
    EXPECT_EQ(m.triangles[6 + 0], 2);
    EXPECT_EQ(m.triangles[6 + 5], 3);
}

TEST(Md2Reader, RefusesVersion7WithItsMessage) {
    std::vector<uint8_t> bytes = EncodeMd2(MakeMd2Quad({"a1", "a2"}));
    // The version follows the four-byte identifier in an MD2 header, and the format's number is 8.
    PutInt(bytes, 4, 7);
    Md2Model m;
    std::string why;
    EXPECT_FALSE(ParseImage(bytes, m, why));
    EXPECT_EQ(why, "version");
}

TEST(Md2Reader, RefusesEveryTruncation) {
    const std::vector<uint8_t> bytes = EncodeMd2(MakeMd2Quad({"a1", "a2", "b1"}));
    // The lengths run from the empty image to one byte short of the whole, so a cut falls inside
    // the header and inside every block after it. The full length is left out because it must
    // parse.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        Md2Model m;
        std::string why;
        EXPECT_FALSE(ParseImage(cut, m, why)) << n;
    }
}

TEST(Md2Reader, RefusesHostileFields) {
    const std::vector<uint8_t> good = EncodeMd2(MakeMd2Quad({"a1", "a2"}));
    // Each row spoils one header field with a zero, a negative or a huge value. The huge ones also
    // catch size checks done in 32 bits: 0x40000000 frames times a frame size divisible by 4 wraps
    // round to 0 and would seem to fit.
    struct Case {
        size_t offset;
        int32_t value;
    } cases[] = {
        {24, 0},           {24, -5},         {32, -1},          {32, 1667},        {40, 0},
        {16, 8},           {56, 0x7FFFFFF0}, {48, -4},          {52, 1 << 30},     {8, 0},
        {40, 0x40000000},  {28, 0x7FFFFFFF}, {20, 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        // Starting from the good image each time keeps one bad field per case, so a refusal can
        // only come from that field.
        std::vector<uint8_t> bytes = good;
        PutInt(bytes, c.offset, c.value);
        Md2Model m;
        std::string why;
        EXPECT_FALSE(ParseImage(bytes, m, why)) << c.offset << "=" << c.value;
    }
}

TEST(Md2Reader, RefusesTriangleIndicesOutsideTheModel) {
    Md2WriterModel src = MakeMd2Quad({"a1", "a2"});
    // The quad has vertices 0 to 3, so 4 is the first index past the end.
    src.triangles[1].vertex[2] = 4;
    Md2Model m;
    std::string why;
    EXPECT_FALSE(ParseImage(EncodeMd2(src), m, why));
    // The model is rebuilt so that its vertex indices are good again and the texture coordinate
    // index alone causes the refusal.
    src = MakeMd2Quad({"a1", "a2"});
    src.triangles[0].texCoord[0] = 9;
    EXPECT_FALSE(ParseImage(EncodeMd2(src), m, why));
}

TEST(Md2Reader, MissingFileIsLogged) {
    LogCapture log;
    Md2Model m;
    EXPECT_FALSE(CMd2Reader::Read("no\\such\\model.md2", m));
    EXPECT_TRUE(log.HasError("Unable to find the file: no\\such\\model.md2!"));
}
