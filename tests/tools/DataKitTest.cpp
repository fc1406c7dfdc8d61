// The data kit base: texture list, script text, generated textures and the
// demo folder builder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ImageDecode.h"
#include "platform/ZipArchive.h"
#include "tests/support/TempFolder.h"
#include "tools/BmpWriter.h"
#include "tools/DemoBuilder.h"
#include "tools/GeneratedTextures.h"
#include "tools/ScriptTextWriter.h"
#include "tools/TextureListWriter.h"

namespace {

using namespace datakit;

// Tests the data kit from its text and texture writers up to whole folder builds. The writers are
// compared with exact bytes or decoded pixels. The builder tests fill a temporary source folder,
// run BuildDemoFolder and read the output back, and failed builds are judged by their error text
// or by what the output still holds. Wide makes the expected script text: a byte order mark, then
// each unit with its low byte first, so 0xD83D is stored as 3D D8.
std::string Wide(std::initializer_list<uint16_t> units) {
  std::string out = "\xFF\xFE";
  for (uint16_t u : units) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

TEST(TextureListWriterTest, WritesSetTextureLinesWithCrLf) {
  std::string text;
  ASSERT_TRUE(FormatTextureList({{1, "texture\\grass.dds"}, {12, "a b.bmp"}}, &text));
  EXPECT_EQ(text, "set_texture|1|texture\\grass.dds\r\nset_texture|12|a b.bmp\r\n");
  // '|' separates the fields and a line feed ends the entry, so a name holding either could not be
  // read back.
  EXPECT_FALSE(FormatTextureList({{1, "bad|name"}}, &text));
  EXPECT_FALSE(FormatTextureList({{1, "bad\nname"}}, &text));
  // The first call left two lines in text, so this shows that a refused list clears the output.
  EXPECT_TRUE(text.empty());
}

TEST(ScriptTextWriterTest, ConvertsUtf8ToUtf16WithBomAndCrLf) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string expected;
  };
  // C3 A9 carries the bits 3 and 0x29, which make 0xE9. 0x1F600 less 0x10000 is 0xF600, split into
  // 0x3D and 0x200, giving the pair D83D DE00. Bytes that cannot be decoded become one FFFD each:
  // two for the cut sequence, three for the encoded surrogate.
  const std::vector<Case> cases = {
      {"empty", "", Wide({})},
      {"lone LF", "a\nb", Wide({'a', '\r', '\n', 'b'})},
      {"CR LF stays one line end", "a\r\nb", Wide({'a', '\r', '\n', 'b'})},
      {"lone CR", "a\rb", Wide({'a', '\r', '\n', 'b'})},
      {"two-byte character", "\xC3\xA9", Wide({0xE9})},
      {"outside the basic plane", "\xF0\x9F\x98\x80", Wide({0xD83D, 0xDE00})},
      {"UTF-8 mark dropped", "\xEF\xBB\xBFx", Wide({'x'})},
      {"malformed bytes", "\xC3x\xFF", Wide({0xFFFD, 'x', 0xFFFD})},
      {"cut sequence at the end", "x\xE2\x82", Wide({'x', 0xFFFD, 0xFFFD})},
      {"overlong form", "\xC0\xAF", Wide({0xFFFD, 0xFFFD})},
      {"encoded surrogate", "\xED\xA0\x80", Wide({0xFFFD, 0xFFFD, 0xFFFD})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToScriptText(c.utf8), c.expected) << c.name;
  }
}

TEST(GeneratedTexturesTest, DdsAndBmpDecodeToTheirPattern) {
  // The upper-case extension must still select the DDS encoder.
  TextureRecipe dds{7, "texture\\a.DDS", "checker", 16, 0xFF102030, 0xFFFFFFFF};
  const std::string ddsBytes = EncodeTexture(dds);
  TextureImage image;
  ASSERT_EQ(DecodeImageFile(reinterpret_cast<const uint8_t*>(ddsBytes.data()), ddsBytes.size(), "a.dds", &image),
            S_OK);
  EXPECT_EQ(image.width, 16u);
  ASSERT_FALSE(image.levels.empty());
  // The colour is written as ARGB but stored blue first, so 0xFF102030 begins with the byte 30 and
  // has red, 10, at index 2.
  EXPECT_EQ(image.levels[0].bytes[0], 0x30);  // blue of the first texel
  EXPECT_EQ(image.levels[0].bytes[2], 0x10);  // red

  TextureRecipe bmp{8, "texture\\b.bmp", "solid", 5, 0xFF112233, 0};
  const std::string bmpBytes = EncodeTexture(bmp);
  // 54 is the 14-byte file header plus the 40-byte info header. Five pixels of 3 bytes need 15,
  // and BMP rows end on a multiple of 4, so the file has 54 + 80 = 134 bytes.
  ASSERT_EQ(bmpBytes.size(), 54u + 16u * 5u);  // rows of 15 bytes padded to 16
  TextureImage decoded;
  ASSERT_EQ(DecodeImageFile(reinterpret_cast<const uint8_t*>(bmpBytes.data()), bmpBytes.size(), "b.bmp", &decoded),
            S_OK);
  EXPECT_EQ(decoded.width, 5u);
  EXPECT_EQ(decoded.height, 5u);

  // An extension or a pattern the encoder does not know gives an empty string instead of an image.
  EXPECT_TRUE(EncodeTexture({1, "x.png", "solid", 4, 0, 0}).empty());
  EXPECT_TRUE(EncodeTexture({1, "x.bmp", "stripes", 4, 0, 0}).empty());
}

TEST(GeneratedTexturesTest, ParsesRecipesAndNamesBadLines) {
  std::vector<TextureRecipe> recipes;
  std::string error;
  // The comment and the blank line must add no recipe, and CR LF line ends must be accepted.
  ASSERT_TRUE(ParseTextureRecipes("# c\r\n1|t\\a.dds|noise|32|FF000000|FFFFFFFF\r\n\r\n", &recipes, &error));
  ASSERT_EQ(recipes.size(), 1u);
  EXPECT_EQ(recipes[0].size, 32);
  EXPECT_EQ(recipes[0].colourB, 0xFFFFFFFFu);
  // Each entry breaks one rule: a missing field, an id that is no number, a size of 0, a size too
  // large, an empty name, and a colour that is not hexadecimal.
  for (const char* bad : {"1|t.dds|noise|32|FF000000", "x|t.dds|noise|32|0|0", "1|t.dds|noise|0|0|0",
                          "1|t.dds|noise|99999|0|0", "1||noise|4|0|0", "1|t.dds|noise|4|0|zz"}) {
    EXPECT_FALSE(ParseTextureRecipes(std::string("#\n") + bad, &recipes, &error)) << bad;
    EXPECT_NE(error.find("line 2"), std::string::npos) << bad;
  }
}

TEST(DemoBuilderTest, BuildsTexturesScriptsArchiveAndCopies) {
  TempFolder source;
  TempFolder out;
  source.Write("textures.kit", "1|texture\\grass.dds|noise|8|FF00FF00|FF008000\n2|texture\\rock.bmp|solid|4|FF808080|0\n");
  source.Write("script/init.c", "void MAIN()\n{\nreturn;\n}\n");
  source.Write("files/data/readme.txt", "as is");
  std::string error;
  ASSERT_TRUE(BuildDemoFolder(source.Path(), out.Path(), &error)) << error;
  EXPECT_EQ(out.Read("data/textures.txt"),
            "set_texture|1|texture\\grass.dds\r\nset_texture|2|texture\\rock.bmp\r\n");
  EXPECT_TRUE(out.Exists("texture/grass.dds"));
  EXPECT_TRUE(out.Exists("texture/rock.bmp"));
  EXPECT_EQ(out.Read("data/readme.txt"), "as is");
  const std::string script = out.Read("script/init.c");
  // The loose script is the converted text, and the archive member is compared with these same
  // bytes below.
  EXPECT_EQ(script, Utf8ToScriptText("void MAIN()\n{\nreturn;\n}\n"));

  auto archive = platform::ZipArchive::Open(out.File("data/resource.dat").c_str());
  ASSERT_NE(archive, nullptr);
  // Locate picks the member that the size, open, read and close calls then work on, so it has to
  // come first. The name is in upper case with a backslash to show that neither matters.
  ASSERT_TRUE(archive->Locate("SCRIPT\\INIT.C"));
  uint64_t size = 0;
  ASSERT_EQ(archive->CurrentSize(&size), 0);
  ASSERT_EQ(size, script.size());
  ASSERT_EQ(archive->OpenCurrent(), 0);
  std::string member(size, '\0');
  EXPECT_EQ(archive->ReadCurrent(member.data(), static_cast<uint32_t>(size)), static_cast<int>(size));
  EXPECT_EQ(archive->CloseCurrent(), 0);
  EXPECT_EQ(member, script);
}

TEST(DemoBuilderTest, ABadTextureKitIsReported) {
  TempFolder source;
  TempFolder out;
  // Three of the six fields are given, and the error must name the line.
  source.Write("textures.kit", "1|texture\\grass.dds|noise\n");
  std::string error;
  EXPECT_FALSE(BuildDemoFolder(source.Path(), out.Path(), &error));
  EXPECT_NE(error.find("line 1"), std::string::npos);
}

TEST(DemoBuilderTest, ASecondBuildWritesTheFolderAfresh) {
  TempFolder source;
  TempFolder parent;
  // The output is a sub-folder, so the test can also see what a build leaves beside it.
  const std::string out = parent.MakeDir("game");
  source.Write("textures.kit", "1|texture\\grass.dds|noise|16|FF00A000|FF006000\n");
  source.Write("script/init.c", "void MAIN()\n{\nreturn;\n}\n");
  source.Write("script/old/gone.c", "void MAIN()\n{\nreturn;\n}\n");
  // The only file in its folder, so removing its output must take game/extra away as well.
  source.Write("files/extra/gone.bin", "bytes");
  std::string error;
  ASSERT_TRUE(BuildDemoFolder(source.Path(), out, &error)) << error;
  ASSERT_TRUE(parent.Exists("game/script/old/gone.c"));
  // What the kit never wrote: the program, the player's settings and logs.
  parent.Write("game/rulvan-game", "program");
  parent.Write("game/defaults.dat", "settings");
  parent.Write("outside.txt", "not the kit's");
  // With their sources gone, the outputs of the first build are stale. The second build must
  // remove these and keep the files it did not write.
  std::filesystem::remove_all(source.File("script/old"));
  std::filesystem::remove(source.File("files/extra/gone.bin"));
  // A list edited by hand cannot reach outside the folder.
  parent.Write("game/datakit-files.txt", parent.Read("game/datakit-files.txt") + "../outside.txt\n" +
                                             parent.File("outside.txt") + "\n");
  ASSERT_TRUE(BuildDemoFolder(source.Path(), out, &error)) << error;
  EXPECT_FALSE(parent.Exists("game/script/old/gone.c"));
  EXPECT_FALSE(parent.Exists("game/script/old"));  // the folder it left empty
  EXPECT_FALSE(parent.Exists("game/extra"));
  EXPECT_TRUE(parent.Exists("game/script/init.c"));
  EXPECT_TRUE(parent.Exists("game/data/textures.txt"));
  EXPECT_EQ(parent.Read("game/rulvan-game"), "program");
  EXPECT_EQ(parent.Read("game/defaults.dat"), "settings");
  EXPECT_EQ(parent.Read("outside.txt"), "not the kit's");
  // Nothing of the staging folder is left beside the output.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(parent.Path())) entries += entry.exists();
  // The two entries are the game folder and outside.txt.
  EXPECT_EQ(entries, 2);
}

TEST(DemoBuilderTest, AFailedBuildLeavesTheFolderAsItWas) {
  TempFolder source;
  TempFolder out;
  source.Write("script/init.c", "void MAIN()\n{\nreturn;\n}\n");
  std::string error;
  ASSERT_TRUE(BuildDemoFolder(source.Path(), out.Path(), &error)) << error;
  // Breaks the kit after a good build, so the failure meets a folder that already has content.
  source.Write("textures.kit", "1|texture\\grass.dds|noise\n");
  EXPECT_FALSE(BuildDemoFolder(source.Path(), out.Path(), &error));
  EXPECT_TRUE(out.Exists("script/init.c"));
}

TEST(DemoBuilderTest, AFileWhereAFolderMustBeIsNamed) {
  TempFolder source;
  TempFolder out;
  source.Write("textures.kit", "1|rulvan\\rulvan.dds|noise|16|FF00A000|FF006000\n");
  // The texture needs a folder called rulvan, and this file holds that name.
  out.Write("rulvan", "an older program of that name");
  std::string error;
  EXPECT_FALSE(BuildDemoFolder(source.Path(), out.Path(), &error));
  // The message must give the full path, so the user can tell which file is in the way.
  EXPECT_NE(error.find(out.File("rulvan") + " is a file where a folder must be"), std::string::npos) << error;
  // The build must refuse without replacing or emptying the file.
  EXPECT_EQ(out.Read("rulvan"), "an older program of that name");
}

}  // namespace
