// "defaults.dat": byte-exact saving, loading old and new files, and damaged
// or hostile files.
#include "core/CSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/CInput.h"
#include "core/EngineGlobals.h"
#include "core/KeyBinding.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/DefaultsDatWriter.h"

namespace {

// Little-endian bytes, built by hand so the fixture does not share code with
// the writer under test.
std::string Int32Bytes(int32_t value) {
    // Working on the unsigned value keeps the shifts well defined for negatives: 16 becomes 10 00
    // 00 00, and -1 becomes four FF bytes.
    const uint32_t bits = static_cast<uint32_t>(value);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return bytes;
}

// Names sit in a fixed field of 64 bytes filled up with zeros. A text of 64 or more characters
// would leave no terminator.
std::string TextBytes(const std::string& text) {
    std::string bytes = text;
    bytes.resize(64, '\0');
    return bytes;
}

// The size is written as given and need not match the 16 bytes of the four fields, which lets
// tests claim longer or shorter records. The fields b, c and d are width, height and bits per
// pixel.
std::string Header(uint32_t size, int32_t a, int32_t b, int32_t c, int32_t d) {
    return Int32Bytes(static_cast<int32_t>(size)) + Int32Bytes(a) + Int32Bytes(b) + Int32Bytes(c) + Int32Bytes(d);
}

// One binding takes 68 bytes: 4 for the virtual key and 64 for the text.
std::string Record(int32_t vk, const std::string& text) {
    return Int32Bytes(vk) + TextBytes(text);
}

// Searches by virtual key instead of using it as an index. "<unbound>" means no binding exists,
// which differs from "nokey", a binding without a key.
std::string BindingText(const CInput& input, int vk) {
    for (int i = 0; i < input.GetBindingCount(); ++i) {
        if (input.GetBinding(i)->GetVirtualKey() == vk) {
            char text[64];
            input.GetBinding(i)->GetBindingText(text, sizeof text);
            return text;
        }
    }
    return "<unbound>";
}

// Publishes an input manager in the engine record for one test.
class PublishInput {
public:
    // The previous manager is put back on destruction, so publishers can be nested as long as they
    // end in reverse order.
    explicit PublishInput(CInput* input) : m_previous(g_engine.input) { g_engine.input = input; }
    ~PublishInput() { g_engine.input = m_previous; }

private:
    CInput* m_previous;
};

class CSettingsTest : public ::testing::Test {
protected:
    // Each call overwrites the same file but resets neither settings nor bindings, so a second
    // load in one test builds on the first.
    bool LoadBytes(const std::string& bytes) {
        const std::string path = folder.Write("defaults.dat", bytes);
        return settings.Load(path.c_str());
    }

    TempFolder folder;
    CInput input;
    // Declared after input, so it is destroyed first and the engine record stops pointing at input
    // before input goes away.
    PublishInput published{&input};
    CSettings settings;
};

TEST_F(CSettingsTest, SavesTheDefaultsByteExact) {
    const std::string path = folder.File("defaults.dat");
    ASSERT_TRUE(settings.Save(path.c_str()));
    const char* texts[] = {"w", "s", "a", "d", "right", "left", "space", "[", "]", "up", "down"};
    // The size and four fields take 20 bytes, the count 4 and eleven bindings of 68 bytes 748, so
    // the file has 772 bytes. Bindings follow in virtual key order.
    std::string expected = Header(16, 0, 800, 600, 32) + Int32Bytes(11);
    for (int vk = 0; vk < 11; ++vk) expected += Record(vk, texts[vk]);
    EXPECT_EQ(folder.Read("defaults.dat"), expected);

    // The data kit's writer makes the same file.
    datakit::DefaultsDatContent content;
    for (int vk = 0; vk < 11; ++vk) content.bindings.push_back({vk, texts[vk]});
    EXPECT_EQ(datakit::FormatDefaultsDat(content), expected);
}

TEST_F(CSettingsTest, BindingsSurviveSaveAndLoad) {
    input.VKeySet("FORWARD", "control,shift,q");
    input.VKeySet("JUMP", "nokey");
    input.VKeySet("LEFT", "alt,f12");
    input.VKeySet("ACTION1", "X");  // a key that is not there
    SettingsRecord record{0, 1024, 768, 16};
    settings.SetRecord(record);
    const std::string path = folder.File("defaults.dat");
    ASSERT_TRUE(settings.Save(path.c_str()));

    // The second manager starts with the default bindings, so the changed ones can only reach it
    // through the file.
    CInput other;
    PublishInput publishOther(&other);
    CSettings loaded;
    ASSERT_TRUE(loaded.Load(path.c_str()));
    EXPECT_EQ(loaded.GetRecord().width, 1024);
    EXPECT_EQ(loaded.GetRecord().bitsPerPixel, 16);
    for (int vk = 0; vk < input.GetVKCount(); ++vk) {
        EXPECT_EQ(BindingText(other, vk), BindingText(input, vk)) << vk;
    }
    // Fixed texts are checked as well, because comparing the two managers would miss a mistake
    // they share.
    EXPECT_EQ(BindingText(other, VK_FORWARD), "control,shift,q");
    EXPECT_EQ(BindingText(other, VK_JUMP), "nokey");
    EXPECT_EQ(BindingText(other, VK_ACTION1), "nokey");
    EXPECT_EQ(other.GetBindingCount(), input.GetBindingCount());
}

TEST_F(CSettingsTest, LoadsFilesOfTheOldForm) {
    // Key names alone, "none" for a key without a name.
    std::string bytes = Header(16, 0, 640, 480, 16) + Int32Bytes(3) + Record(0, "q") + Record(6, "none") +
                        Record(4, "F11");
    // The records cover virtual keys 0, 6 and 4 only, out of order, and "F11" is matched without
    // regard to case.
    ASSERT_TRUE(LoadBytes(bytes));
    EXPECT_EQ(settings.GetRecord().height, 480);
    EXPECT_EQ(BindingText(input, VK_FORWARD), "q");
    EXPECT_EQ(BindingText(input, VK_JUMP), "nokey");  // "none" is no key, not the key n
    EXPECT_EQ(BindingText(input, VK_RIGHT), "f11");
    EXPECT_EQ(BindingText(input, VK_BACKWARD), "s");  // not named: keeps its default
}

TEST_F(CSettingsTest, MissingFileKeepsTheDefaults) {
    LogCapture log;
    const std::string path = folder.File("nothere.dat");
    EXPECT_FALSE(settings.Load(path.c_str()));
    EXPECT_TRUE(log.HasMessage(path + " not found, using defaults."));
    EXPECT_EQ(settings.GetRecord().width, 800);
    EXPECT_EQ(BindingText(input, VK_FORWARD), "w");
}

TEST_F(CSettingsTest, ShortFiles) {
    struct Case {
        std::string bytes;
        const char* error;
    };
    // The first row has 2 of the 4 size bytes; its explicit length keeps the zero byte. The second
    // has the size but only 6 of the 16 record bytes.
    const Case cases[] = {
        {std::string("\x10\x00", 2), "Couldn't read CSettings size info"},
        {Header(16, 0, 800, 600, 32).substr(0, 10), "Couldn't read CSetting info"},
        {"", "Couldn't read CSettings size info"},
    };
    for (const Case& c : cases) {
        input.VKeySet("FORWARD", "w");
        LogCapture log;
        EXPECT_FALSE(LoadBytes(c.bytes)) << c.error;
        EXPECT_TRUE(log.HasError(c.error)) << c.error;
        EXPECT_EQ(BindingText(input, VK_FORWARD), "w") << c.error;
    }
}

TEST_F(CSettingsTest, OtherRecordSizesStillFindTheBindings) {
    // Longer: the extra bytes are skipped.
    std::string longer = Header(24, 0, 1280, 1024, 32) + std::string(8, '\x7f') + Int32Bytes(1) + Record(0, "e");
    // The stated 24 bytes are 16 known ones and 8 of filler, so the binding count starts at offset
    // 4 + 24 = 28.
    ASSERT_TRUE(LoadBytes(longer));
    EXPECT_EQ(settings.GetRecord().width, 1280);
    EXPECT_EQ(BindingText(input, VK_FORWARD), "e");

    // Shorter: the missing fields are 0.
    std::string shorter = Int32Bytes(8) + Int32Bytes(0) + Int32Bytes(1600) + Int32Bytes(1) + Record(1, "r");
    // A size of 8 covers two fields, so 1600 becomes the width and the next number is already the
    // binding count.
    ASSERT_TRUE(LoadBytes(shorter));
    EXPECT_EQ(settings.GetRecord().width, 1600);
    EXPECT_EQ(settings.GetRecord().height, 0);
    EXPECT_EQ(BindingText(input, VK_BACKWARD), "r");

    // Hostile: far beyond the file, so the record is not all there.
    LogCapture log;
    std::string hostile = Int32Bytes(-1) + Header(16, 0, 1, 2, 3).substr(4) + Int32Bytes(1) + Record(0, "t");
    // Dropping Header's own size with substr(4) puts -1 in its place. FORWARD keeps the "e" of the
    // first load, as no bindings are read after a failed record.
    EXPECT_FALSE(LoadBytes(hostile));
    EXPECT_TRUE(log.HasError("Couldn't read CSetting info"));
    EXPECT_EQ(BindingText(input, VK_FORWARD), "e");
}

TEST_F(CSettingsTest, DamagedBindingBlocks) {
    const std::string head = Header(16, 0, 800, 600, 32);
    struct Case {
        std::string block;
        const char* error;  // "" for none
        const char* forward;
        const char* jump;
    };
    // All 64 bytes are used with no zero among them, so the reader must end the text itself.
    const std::string unterminated = Int32Bytes(0) + std::string(64, 'z');
    // A missing count is an error, while a count of 0 or below reads no records. A count that is
    // too large applies the records present and then reports the cut. Virtual keys 99 and -5 are
    // skipped without an error, and the record after them still applies.
    const Case cases[] = {
        {"", "Error reading key bindings.", "w", "space"},
        {Int32Bytes(0), "", "w", "space"},
        {Int32Bytes(-7) + Record(0, "q"), "", "w", "space"},
        {Int32Bytes(0x7fffffff) + Record(0, "q"), "Error reading vk info", "q", "space"},
        {Int32Bytes(2) + Record(0, "q") + Int32Bytes(6) + "abc", "Error reading vkey info", "q", "space"},
        {Int32Bytes(3) + Record(99, "q") + Record(-5, "q") + Record(6, "e"), "", "w", "e"},
        {Int32Bytes(1) + unterminated, "", "z", "space"},
    };
    for (const Case& c : cases) {
        // A new manager for each row keeps earlier bindings out of the expected defaults.
        CInput fresh;
        PublishInput publishFresh(&fresh);
        LogCapture log;
        // The record was read before the damage, so Load still returns true and only the log tells
        // of the trouble.
        EXPECT_TRUE(LoadBytes(head + c.block));
        if (c.error[0] != '\0') {
            EXPECT_TRUE(log.HasError(c.error)) << c.error;
        } else {
            EXPECT_TRUE(log.Errors().empty()) << c.forward;
        }
        EXPECT_EQ(BindingText(fresh, VK_FORWARD), c.forward) << c.error;
        EXPECT_EQ(BindingText(fresh, VK_JUMP), c.jump) << c.error;
        // Loading changes existing bindings and adds none, even for virtual keys out of range.
        EXPECT_EQ(fresh.GetBindingCount(), VK_BASE_COUNT);
    }
}

TEST_F(CSettingsTest, WithoutAnInputManagerOnlyTheRecordIsRead) {
    // Hides the fixture's manager until the end of the test.
    PublishInput none(nullptr);
    input.VKeySet("FORWARD", "w");
    ASSERT_TRUE(LoadBytes(Header(16, 0, 1, 2, 3) + Int32Bytes(1) + Record(0, "q")));
    EXPECT_EQ(settings.GetRecord().height, 2);
    EXPECT_EQ(BindingText(input, VK_FORWARD), "w");

    const std::string path = folder.File("record-only.dat");
    ASSERT_TRUE(settings.Save(path.c_str()));
    // Without a manager the file ends after its 20 record bytes; not even a binding count of 0 is
    // written.
    EXPECT_EQ(folder.Read("record-only.dat"), Header(16, 0, 1, 2, 3));
}

TEST_F(CSettingsTest, SaveIntoAMissingFolderFails) {
    LogCapture log;
    const std::string path = folder.File("no/such/folder/defaults.dat");
    // Save does not create folders on the way to the file.
    EXPECT_FALSE(settings.Save(path.c_str()));
    EXPECT_TRUE(log.HasError("Error saving CSettings to " + path + "."));
}

} // namespace
