// BVM reading: the field-by-field header, animation records, frames and the
// refusal of files whose corners or animations reach outside the model.
#include <gtest/gtest.h>

#include "resources/CBvmModelData.h"
#include "tests/support/LogCapture.h"
#include "tools/BvmWriter.h"

namespace {

// Each call returns a fresh model, so a test may change its copy freely. The centre and radius are
// nonzero so that a field that was read can be told from one left at zero.
BvmWriterModel WalkModel() {
    BvmWriterModel m = MakeBvmTriangle(6);
    m.center[1] = 0.5f;
    m.radius = 2.5f;
    m.anims = {{"WALK", 2, 5, 4}, {"Idle", 0, 1, 2}};
    return m;
}

// The encoded bytes are gone when this returns, yet the tests go on reading the data, so the model
// data must hold its own copies and no pointers into the buffer.
bool Parse(const BvmWriterModel& src, CBvmModelData& data) {
    const std::vector<uint8_t> bytes = EncodeBvm(src);
    return data.Parse(bytes.data(), bytes.size(), "model\\walk.bvm");
}

}  // namespace

TEST(BvmReader, ReadsHeaderCornersAnimsAndFrames) {
    CBvmModelData d;
    ASSERT_TRUE(Parse(WalkModel(), d));
    EXPECT_EQ(d.header.indexCount, 3);
    EXPECT_EQ(d.header.frameCount, 6);
    EXPECT_FLOAT_EQ(d.header.center[1], 0.5f);
    EXPECT_FLOAT_EQ(d.header.radius, 2.5f);
    ASSERT_EQ(d.anims.size(), 2u);
    EXPECT_EQ(d.anims[0].name, "WALK");
    EXPECT_EQ(d.anims[0].end, 5);
    EXPECT_EQ(d.anims[0].frameCount, 4);
    ASSERT_EQ(d.frames.size(), 6u);
    // Index 3 is the x of corner 1. It starts at 1 and frame 4 shifts it by 4, giving 5.
    EXPECT_FLOAT_EQ(d.frames[4].points[3], 5.0f);
    EXPECT_FLOAT_EQ(d.normals[8], 1.0f);
}

TEST(BvmReader, ShortHeaderKeepsZeroBeyondIt) {
    BvmWriterModel src = WalkModel();
    // 84 bytes still take in the animation count and the radius.
    src.headerSize = 84;
    CBvmModelData d;
    ASSERT_TRUE(Parse(src, d));
    EXPECT_EQ(d.header.animCount, 2);
    EXPECT_FLOAT_EQ(d.header.radius, 2.5f);
    // 50 bytes: the counts are read, the sphere is not.
    src.headerSize = 50;
    src.anims.clear();
    // The same object is parsed again on purpose: the radius of 2.5 from the first pass must be
    // cleared, not left standing where the shorter header has no value.
    ASSERT_TRUE(Parse(src, d));
    EXPECT_EQ(d.header.frameCount, 6);
    EXPECT_FLOAT_EQ(d.header.radius, 0.0f);
    EXPECT_EQ(d.header.animCount, 0);
}

TEST(BvmReader, FindAnimIsCaseSensitive) {
    CBvmModelData d;
    ASSERT_TRUE(Parse(WalkModel(), d));
    LogCapture log;
    EXPECT_EQ(d.FindAnim("Idle"), 1);
    // An unknown name also returns 0, the index of the first animation, so only the logged message
    // tells the two apart.
    EXPECT_EQ(d.FindAnim("IDLE"), 0);
    EXPECT_TRUE(log.HasMessage("Unable to find anim IDLE."));
}

TEST(BvmReader, ZeroHeaderSizeAndTruncationsAreRefused) {
    BvmWriterModel src = WalkModel();
    src.headerSize = 0;
    CBvmModelData d;
    LogCapture log;
    EXPECT_FALSE(Parse(src, d));
    EXPECT_TRUE(log.HasError("Couldn't read BVM info from model\\walk.bvm."));
    const std::vector<uint8_t> bytes = EncodeBvm(WalkModel());
    // Tries every length short of the whole file, including zero. After each refusal the frame
    // list must be empty, so no half-read model is left behind.
    for (size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_FALSE(d.Parse(bytes.data(), n, "cut.bvm")) << n;
        EXPECT_TRUE(d.frames.empty());
    }
}

TEST(BvmReader, RefusesCornersAndAnimsOutsideTheModel) {
    // Every case changes one thing in a fresh model with 3 corners and 6 frames. Index 3 is then
    // one past the last point, end 6 is one past the last frame, and 6 normal floats cover just 2
    // corners. The lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* what;
        void (*mutate)(BvmWriterModel&);
    } cases[] = {
        {"index beyond frame", [](BvmWriterModel& m) { m.indices[2] = 3; }},
        {"fewer normals", [](BvmWriterModel& m) { m.normals.resize(6); }},
        {"fewer tex coords", [](BvmWriterModel& m) { m.texCoords.resize(4); }},
        {"short frame", [](BvmWriterModel& m) { m.frames[3].resize(6); }},
        {"empty frame", [](BvmWriterModel& m) { m.frames[5].clear(); }},
        {"anim end", [](BvmWriterModel& m) { m.anims[0].end = 6; }},
        {"anim start", [](BvmWriterModel& m) { m.anims[1].start = -1; }},
        {"too many corners", [](BvmWriterModel& m) {
             // Normals and texture coordinates grow along with the indices, 3 and 2 floats for
             // each of the 10002 corners, and index 0 is valid. That leaves the corner count as
             // the reason for the refusal.
             m.indices.assign(10002, 0);
             m.texCoords.assign(20004, 0.f);
             m.normals.assign(30006, 0.f);
         }},
    };
    for (const auto& c : cases) {
        BvmWriterModel src = WalkModel();
        c.mutate(src);
        CBvmModelData d;
        LogCapture log;
        EXPECT_FALSE(Parse(src, d)) << c.what;
        EXPECT_FALSE(log.Errors().empty()) << c.what;
    }
}

TEST(BvmReader, HostileCountsDoNotAllocate) {
    std::vector<uint8_t> bytes = EncodeBvm(WalkModel());
    // Frame count R at file offset 4 + 16.
    const uint32_t huge = 0x7FFFFFFF;
    for (size_t offset : {size_t{4 + 4}, size_t{4 + 8}, size_t{4 + 12}, size_t{4 + 16}, size_t{4 + 76}}) {
        std::vector<uint8_t> b = bytes;
        // Writes the value low byte first over a single field, so each of the five offsets is
        // tested alone.
        for (int i = 0; i < 4; ++i) b[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(huge >> (8 * i));
        CBvmModelData d;
        EXPECT_FALSE(d.Parse(b.data(), b.size(), "hostile.bvm")) << offset;
    }
}

TEST(BvmReader, LongerHeaderSkipsTheFieldsBeyondOurs) {
    std::vector<uint8_t> bytes = EncodeBvm(WalkModel());
    // The size is stored low byte first and 140 fits in one byte, so the other three can stay. It
    // is the usual 136 plus the 4 bytes inserted below.
    bytes[0] = 140;  // header size
    bytes.insert(bytes.begin() + 4 + 136, {0xAA, 0xBB, 0xCC, 0xDD});
    CBvmModelData d;
    ASSERT_TRUE(d.Parse(bytes.data(), bytes.size(), "long.bvm"));
    EXPECT_EQ(d.anims.size(), 2u);
    // A value from the last frame shows that the reader skipped by the stated size. Without the
    // skip, everything after the header would be read 4 bytes off.
    EXPECT_FLOAT_EQ(d.frames[5].points[0], 5.0f);
}
