// The demo's effects data as the data kit writes it: both weather files
// read back and name skies that exist, every particle description compiles
// and names sprites that exist, and the sky writer's faces meet at their
// edges.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "effects/CParticleEmitter.h"
#include "effects/CSkyBox.h"
#include "effects/WeatherData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/DemoBuilder.h"
#include "tools/KitFiles.h"
#include "tools/SkyTextures.h"

namespace {

class DemoEffects : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(datakit::BuildDemoFolder(std::string(ENGINE_SOURCE_DIR) + "/demo", folder.Path(), &error)) << error;
    }
    bool Has(const std::string& windowsPath) const { return folder.Exists(datakit::ToRealRelative(windowsPath)); }
    TempFolder folder;
};

}  // namespace

TEST_F(DemoEffects, TheFairAndTheStormWeatherNameSkiesThatExist) {
    WeatherData fair, storm;
    ASSERT_TRUE(WeatherData::Load(fair, folder.File("data/fair.dat").c_str()));
    ASSERT_TRUE(WeatherData::Load(storm, folder.File("data/storm.dat").c_str()));
    for (const auto& face : fair.faces) EXPECT_TRUE(Has(face)) << face;
    EXPECT_GT(fair.fogEnd, fair.fogStart);
    EXPECT_GT(fair.diffuse[0], storm.diffuse[0]);  // the storm is darker
    EXPECT_EQ(storm.faces[0][0], 0);  // a dome instead of a box
    EXPECT_TRUE(Has(storm.domeTexture)) << storm.domeTexture;
    EXPECT_TRUE(Has(datakit::kSkyDomeMesh));
    EXPECT_TRUE(Has(datakit::kSkyDomeOwnTexture));
    EXPECT_TRUE(Has("model\\lightning.dds"));
}

TEST_F(DemoEffects, EveryParticleDescriptionCompilesWithItsSprites) {
    int descriptions = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.File("particle"))) {
        if (entry.path().extension() != ".txt") continue;
        ++descriptions;
        LogCapture log;
        CParticleEmitter emitter;
        EXPECT_TRUE(emitter.LoadFromFile(entry.path().c_str())) << entry.path();
        EXPECT_FALSE(emitter.Sequences().empty()) << entry.path();
        EXPECT_TRUE(log.Errors().empty()) << entry.path();
        for (const auto& sequence : emitter.Sequences()) EXPECT_TRUE(Has(sequence->textureFile)) << sequence->textureFile;
    }
    EXPECT_EQ(descriptions, 2);
}

TEST(SkyWriter, NeighbouringFacesMeetAtTheirEdges) {
    datakit::SkyRecipe sky;
    sky.size = 32;
    sky.cover = 0.5f;
    sky.sun = D3DXVECTOR3(0.3f, -0.5f, 0.8f);
    // The west face's z = -h edge (u = 1) meets the south face's x = -h edge (u = 0).
    const datakit::KitImage west = datakit::MakeSkyBoxFace(sky, CSkyBox::kXMinus);
    const datakit::KitImage south = datakit::MakeSkyBoxFace(sky, CSkyBox::kZMinus);
    ASSERT_EQ(west.width, 32);
    for (int y = 0; y < 32; y += 5) {
        const uint32_t a = west.argb[size_t(y) * 32 + 31], b = south.argb[size_t(y) * 32];
        for (int shift = 0; shift < 24; shift += 8) {
            EXPECT_NEAR(int((a >> shift) & 0xFF), int((b >> shift) & 0xFF), 24) << y;
        }
    }
    // Straight up is the zenith's colour, the horizon is lighter.
    EXPECT_EQ(datakit::SkyColour(datakit::SkyRecipe{}, D3DXVECTOR3(0, 1, 0)) & 0xFFFFFF, 0x3F74C8u);
    EXPECT_EQ(datakit::SkyColour(datakit::SkyRecipe{}, D3DXVECTOR3(1, 0, 0)) & 0xFFFFFF, 0xBFD5ECu);
}
