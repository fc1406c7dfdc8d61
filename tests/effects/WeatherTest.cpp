// Weather: the record and its file read at every byte count, the weather
// thing's sky objects, its light, ambient colour and fog on the device, and
// its flash and fade state machine on a hand-driven clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/LittleEndian.h"
#include "effects/CSkyBox.h"
#include "effects/CVisualSky.h"
#include "effects/CWeather.h"
#include "resources/ResourceType.h"
#include "tests/effects/EffectsTestKit.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/WeatherFileWriter.h"

namespace {

// Every byte of the image non-zero but the last of each name.
WeatherData FullRecord() {
    WeatherData r;
    for (int k = 0; k < 6; ++k) std::memset(r.faces[k], 'a' + k, 255);
    std::memset(r.domeTexture, 'z', 255);
    std::memset(r.unused0, 7, sizeof r.unused0);
    std::memset(r.unused1, 9, sizeof r.unused1);
    float* floats[] = {&r.skyBoxSize, &r.fogStart, &r.fogEnd, &r.domeHeight};
    float value = 1.5f;
    // Each float gets its own value, from 2.5 for the box size up to 20.5 for the last dome scale,
    // so two fields that change places cannot go unnoticed.
    for (float* f : floats) *f = value += 1;
    for (float* a : {r.lightDirection, r.diffuse, r.ambient, r.fogColor, r.domeScale})
        for (int i = 0; i < 3; ++i) a[i] = value += 1;
    r.domeUnlit = 3;
    return r;
}

// Comparing disk images checks every stored field at once, unused ranges included, and leaves out
// any padding in the struct. Bytes also compare equal where a float cut short might hold a NaN.
std::vector<uint8_t> Image(const WeatherData& r) {
    std::vector<uint8_t> image(WeatherData::kDiskSize);
    EncodeWeatherRecord(r, image.data());
    return image;
}

float FloatAt(const std::vector<uint8_t>& image, size_t offset) { return le::BitsToFloat(le::Load32(&image[offset])); }

// Gives a record with known numbers that later tests count from: fog from 10 to 100, ambient 0.5,
// dome scale 40 and height -5. Faces 1 to 5 get the first name with their index, such as "fair_5".
WeatherData Named(const char* face0, const char* dome) {
    WeatherData r;
    r.Clear();
    std::snprintf(r.faces[0], sizeof r.faces[0], "%s", face0);
    for (int k = 1; k < 6; ++k) std::snprintf(r.faces[k], sizeof r.faces[k], "%s_%d", face0, k);
    // With an empty first name the loop has still written "_1" to "_5". Only face 1 is emptied, so
    // faces 2 to 5 keep names, and the tests show that these alone do not bring up a box.
    if (*face0 == '\0') r.faces[1][0] = 0;
    std::snprintf(r.domeTexture, sizeof r.domeTexture, "%s", dome);
    r.skyBoxSize = 12;
    r.domeScale[0] = r.domeScale[1] = r.domeScale[2] = 40;
    r.domeHeight = -5;
    r.domeUnlit = 1;
    r.fogEnd = 100;
    r.fogStart = 10;
    r.ambient[0] = r.ambient[1] = r.ambient[2] = 0.5f;
    r.diffuse[0] = 1;
    return r;
}

}  // namespace

TEST(WeatherRecord, FieldsSitAtTheirOffsets) {
    WeatherData r;
    r.skyBoxSize = 10;
    r.lightDirection[0] = 2;
    r.diffuse[2] = 3;
    r.ambient[0] = 4;
    r.fogColor[1] = 5;
    r.fogStart = 6;
    r.fogEnd = 7;
    r.domeHeight = 8;
    r.domeScale[2] = 9;
    r.domeUnlit = 1;
    std::snprintf(r.faces[5], 256, "south");
    std::snprintf(r.domeTexture, 256, "dome");
    const std::vector<uint8_t> image = Image(r);
    // Six names of 256 bytes fill the image up to 0x600. Testing a later element of an array also
    // fixes its start: diffuse[2] at 0x61C puts diffuse[0] at 0x614.
    EXPECT_EQ(FloatAt(image, 0x604), 10);
    EXPECT_EQ(FloatAt(image, 0x608), 2);
    EXPECT_EQ(FloatAt(image, 0x61C), 3);
    EXPECT_EQ(FloatAt(image, 0x620), 4);
    EXPECT_EQ(FloatAt(image, 0x630), 5);
    EXPECT_EQ(FloatAt(image, 0x638), 6);
    EXPECT_EQ(FloatAt(image, 0x63C), 7);
    EXPECT_EQ(FloatAt(image, 0x740), 8);
    EXPECT_EQ(FloatAt(image, 0x74C), 9);
    EXPECT_EQ(image[0x750], 1);
    // The lengths of 6 and 5 take in the closing zero byte.
    EXPECT_EQ(std::memcmp(&image[0x500], "south", 6), 0);
    EXPECT_EQ(std::memcmp(&image[0x640], "dome", 5), 0);
}

TEST(WeatherRecord, EveryByteCountReadsExactlyThatManyBytes) {
    const std::vector<uint8_t> full = Image(FullRecord());
    LogCapture log;
    // A file is a four-byte count followed by that many bytes of the record. Counts that end in
    // the middle of a float or a name are covered too: the bytes present are kept and the rest
    // must be zero.
    for (uint32_t n = 1; n <= WeatherData::kDiskSize; ++n) {
        const std::vector<uint8_t> file = datakit::WeatherFileBytes(FullRecord(), n);
        // A fresh record for every count, so bytes from the previous, shorter read cannot help
        // this one pass.
        WeatherData read;
        ASSERT_TRUE(WeatherData::LoadFromBytes(read, file.data(), file.size())) << n;
        std::vector<uint8_t> expected(full.begin(), full.begin() + n);
        expected.resize(WeatherData::kDiskSize, 0);
        ASSERT_EQ(Image(read), expected) << n;
    }
    EXPECT_TRUE(log.Errors().empty());
}

TEST(WeatherRecord, BadCountsAndShortFilesFailWithoutReadingPastTheData) {
    LogCapture log;
    WeatherData read;
    const std::vector<uint8_t> zero = datakit::WeatherFileBytes(FullRecord(), 0);
    EXPECT_FALSE(WeatherData::LoadFromBytes(read, zero.data(), zero.size()));
    // Three bytes are too few even for the count.
    EXPECT_FALSE(WeatherData::LoadFromBytes(read, zero.data(), 3));
    std::vector<uint8_t> shortFile = datakit::WeatherFileBytes(FullRecord(), 1000);
    // The count promises 1000 bytes but 600 follow. Those are two names of 256 and 88 bytes of the
    // third, so index 87 of face 2 is the last byte read and index 88 is zero.
    shortFile.resize(4 + 600);
    EXPECT_FALSE(WeatherData::LoadFromBytes(read, shortFile.data(), shortFile.size()));
    EXPECT_EQ(read.faces[0][0], 'a');  // what was read stays
    EXPECT_EQ(read.faces[2][87], 'c');
    EXPECT_EQ(read.faces[2][88], 0);
    EXPECT_EQ(log.CountContaining("Couldn't read weather size info"), 3);
    // A huge count is unsigned: it asks for the whole record and no more.
    std::vector<uint8_t> huge = datakit::WeatherFileBytes(FullRecord(), WeatherData::kDiskSize);
    // Read as a signed number this would be -1 and be refused. The count is cut down to the
    // record's size, which the data does cover.
    le::Store32(huge.data(), 0xFFFFFFFFu);
    EXPECT_TRUE(WeatherData::LoadFromBytes(read, huge.data(), huge.size()));
    EXPECT_EQ(Image(read), Image(FullRecord()));
    const std::vector<uint8_t> longer = datakit::WeatherFileBytes(FullRecord(), 5000);
    EXPECT_TRUE(WeatherData::LoadFromBytes(read, longer.data(), longer.size()));
}

TEST(WeatherRecord, NamesAlwaysEndInsideTheirField) {
    std::vector<uint8_t> file = datakit::WeatherFileBytes(FullRecord());
    // Overwrites everything after the count, including the closing zero of each name. A length of
    // 255 then proves that the loader ends the names itself.
    std::memset(file.data() + 4, 'x', WeatherData::kDiskSize);
    WeatherData read;
    ASSERT_TRUE(WeatherData::LoadFromBytes(read, file.data(), file.size()));
    for (const auto& face : read.faces) EXPECT_EQ(std::strlen(face), 255u);
    EXPECT_EQ(std::strlen(read.domeTexture), 255u);
}

TEST(WeatherRecord, FilesOnDiskAndTheirErrors) {
    TempFolder dir;
    LogCapture log;
    WeatherData read;
    const std::string missing = dir.File("none.dat");
    EXPECT_FALSE(WeatherData::Load(read, missing.c_str()));
    EXPECT_TRUE(log.HasError("Error finding file " + missing + " to load as weather."));
    const std::vector<uint8_t> bytes = datakit::WeatherFileBytes(FullRecord());
    // Built from a range because the image contains zero bytes, which would end a string made from
    // a plain pointer.
    const std::string path = dir.Write("full.dat", std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(WeatherData::Load(read, path.c_str()));
    EXPECT_EQ(Image(read), Image(FullRecord()));
    const std::string empty = dir.Write("empty.dat", "");
    // The file is found, but it has no count to read.
    EXPECT_FALSE(WeatherData::Load(read, empty.c_str()));
    WeatherData cleared;
    cleared.Clear();
    // A cleared record is not all zero: its light points straight down.
    EXPECT_EQ(cleared.lightDirection[1], -1);
    EXPECT_EQ(cleared.lightDirection[0], 0);
}

TEST(WeatherSource, TheKitsTextFillsTheRecord) {
    WeatherData r;
    std::string error;
    // "sky box" fills all six names by adding a direction and .dds to the stem. "face top" comes
    // later and replaces one of them.
    ASSERT_TRUE(datakit::ParseWeatherSource("# c\nsky box = texture\\sky\\fair\nsky box size = 10\n"
                                            "light direction = 1 -2 3\nambient = 0.1 0.2 0.3\nfog end = 50\n"
                                            "dome texture = d.bmp\ndome unlit = 1\nface top = top.dds\n",
                                            &r, &error))
        << error;
    EXPECT_STREQ(r.faces[0], "top.dds");
    EXPECT_STREQ(r.faces[4], "texture\\sky\\fair_north.dds");
    EXPECT_STREQ(r.faces[2], "texture\\sky\\fair_west.dds");
    EXPECT_EQ(r.lightDirection[1], -2);
    EXPECT_EQ(r.ambient[2], 0.3f);
    EXPECT_EQ(r.fogEnd, 50);
    EXPECT_EQ(r.domeUnlit, 1);
    // A colour needs three numbers, and two fail the whole text. An unknown key fails as well, and
    // the error gives the line's number and text.
    EXPECT_FALSE(datakit::ParseWeatherSource("ambient = 1 2\n", &r, &error));
    EXPECT_FALSE(datakit::ParseWeatherSource("sunshine = 1\n", &r, &error));
    EXPECT_EQ(error, "bad weather line 1: sunshine = 1");
}

class WeatherThing : public ::testing::Test {
protected:
    void SetUp() override {
        weather = scope.Add(new CWeather());
        weather->Clear();
    }
    // The weather gives out ids rather than pointers, so the helpers look the thing up anew on
    // every call. The cast also yields null if the id belongs to another kind of thing.
    CSkyBox* Box() { return dynamic_cast<CSkyBox*>(scope.List().FindById(weather->SkyBoxId())); }
    CVisualSky* Dome() { return dynamic_cast<CVisualSky*>(scope.List().FindById(weather->SkyDomeId())); }
    std::string File(const char* name, const WeatherData& r) {
        const std::vector<uint8_t> bytes = datakit::WeatherFileBytes(r);
        return dir.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    // Runs Think without moving the clock. The two are separate on purpose: a fade's step depends
    // on the number of calls, while the end of a flash or fade depends on the clock.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) weather->Think();
    }

    EffectsScope scope;
    TempFolder dir;
    LogCapture log;  // missing sky textures and meshes are logged
    CWeather* weather = nullptr;
};

TEST_F(WeatherThing, IsTheCurrentWeatherUntilItGoes) {
    EXPECT_EQ(g_engine.weather, weather);
    EXPECT_STREQ(weather->GetName(), "Weather");
    EXPECT_EQ(weather->Current().lightDirection[1], -1);
    weather->SetKill();
    scope.List().RemoveKilled();
    EXPECT_EQ(g_engine.weather, nullptr);
}

TEST_F(WeatherThing, BuildsReusesRetexturesAndKillsItsSky) {
    weather->ApplyData(Named("fair", "dome.bmp"));
    CSkyBox* box = Box();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(Dome(), nullptr);
    EXPECT_EQ(box->size, 12);
    // Face 0 is the top and face 5 is Z minus, the same slots as in the sky box.
    EXPECT_EQ(scope.manager->Get(box->TextureId(CSkyBox::kTop))->GetName(), std::string("fair"));
    EXPECT_EQ(scope.manager->Get(box->TextureId(CSkyBox::kZMinus))->GetName(), std::string("fair_5"));
    EXPECT_EQ(Dome()->scale, D3DXVECTOR3(40, 40, 40));
    // The dome height becomes an upward offset for drawing and leaves the dome's position alone.
    EXPECT_EQ(Dome()->drawOffset, D3DXVECTOR3(0, -5, 0));
    EXPECT_TRUE(Dome()->unlit);
    const int boxId = weather->SkyBoxId(), domeId = weather->SkyDomeId();
    const int topTexture = box->TextureId(CSkyBox::kTop);
    weather->ApplyData(Named("fair", "other.bmp"));  // same faces: nothing reloads; the dome keeps its texture
    EXPECT_EQ(weather->SkyBoxId(), boxId);
    EXPECT_EQ(weather->SkyDomeId(), domeId);
    EXPECT_EQ(box->TextureId(CSkyBox::kTop), topTexture);
    // The new dome name was never loaded: a dome that already stands keeps its texture, unlike the
    // box, which takes new faces under the same id.
    EXPECT_EQ(scope.manager->FindByName(kResourceTexture, "other.bmp"), 0);
    weather->ApplyData(Named("grey", "other.bmp"));
    EXPECT_EQ(weather->SkyBoxId(), boxId);
    EXPECT_EQ(scope.manager->Get(box->TextureId(CSkyBox::kTop))->GetName(), std::string("grey"));
    weather->ApplyData(Named("", ""));
    // The old pointer can still be read because killing only marks a thing, and RemoveKilled has
    // not run yet.
    EXPECT_TRUE(box->IsKilled());
    EXPECT_EQ(weather->SkyBoxId(), 0);
    EXPECT_EQ(weather->SkyDomeId(), 0);
    EXPECT_TRUE(scope.List().FindById(domeId)->IsKilled());
}

TEST_F(WeatherThing, ClearingAndGoingKillTheSky) {
    weather->ApplyData(Named("fair", "dome.bmp"));
    const int boxId = weather->SkyBoxId(), domeId = weather->SkyDomeId();
    weather->Clear();
    EXPECT_TRUE(scope.List().FindById(boxId)->IsKilled());
    EXPECT_TRUE(scope.List().FindById(domeId)->IsKilled());
    weather->ApplyData(Named("fair", ""));
    CSkyBox* box = Box();
    ASSERT_NE(box, nullptr);
    // A killed box is not brought back; the next weather with faces makes a new one.
    EXPECT_NE(weather->SkyBoxId(), boxId);
    weather->SetKill();
    scope.List().RemoveKilled();
    EXPECT_TRUE(box->IsKilled());
}

TEST_F(WeatherThing, AppliesLightAmbientAndFog) {
    WeatherData r = Named("", "");
    // The direction (3, -4, 0) has length 5, so the light gets (0.6, -0.8, 0). The light's
    // position takes the numbers as they are, hence the 3 below.
    r.lightDirection[0] = 3;
    r.lightDirection[1] = -4;
    r.lightDirection[2] = 0;
    r.diffuse[1] = 0.5f;
    r.ambient[0] = 1.2f;
    r.ambient[1] = 0.5f;
    r.ambient[2] = -0.5f;
    r.fogColor[2] = 1;
    weather->ApplyData(r);
    // A reference to the live state, so it also shows the effect of the second ApplyData.
    const DeviceState& s = scope.device->State();
    const LightSlot& slot = s.lights.at(0);
    EXPECT_TRUE(slot.enabled);
    EXPECT_EQ(slot.light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(slot.light.Direction.x, 0.6f);
    EXPECT_FLOAT_EQ(slot.light.Direction.y, -0.8f);
    EXPECT_EQ(slot.light.Position.x, 3);
    EXPECT_EQ(slot.light.Range, 1000);
    EXPECT_EQ(slot.light.Diffuse.g, 0.5f);
    EXPECT_EQ(slot.light.Diffuse.a, 1);
    EXPECT_EQ(slot.light.Specular.r, 1);
    EXPECT_EQ(slot.light.Attenuation0, 1);
    EXPECT_EQ(s.rs[D3DRS_LIGHTING], 1u);
    EXPECT_EQ(s.rs[D3DRS_AMBIENT], 0xFF327F81u);  // 1.2 wraps to 50, -0.5 to 129
    EXPECT_EQ(s.rs[D3DRS_FOGENABLE], 1u);
    EXPECT_EQ(s.rs[D3DRS_FOGTABLEMODE], uint32_t(D3DFOG_LINEAR));
    EXPECT_EQ(s.rs[D3DRS_FOGCOLOR], 0xFF0000FFu);
    // Direct3D takes the fog distances as the bits of a float inside a DWORD, so they are turned
    // back before comparing.
    EXPECT_EQ(DwordToFloat(s.rs[D3DRS_FOGSTART]), 10);
    EXPECT_EQ(DwordToFloat(s.rs[D3DRS_FOGEND]), 100);
    // A fog end of 0 switches fog off. A direction of length 0 cannot be normalised, and the light
    // falls back to straight down.
    r.fogEnd = 0;
    r.lightDirection[0] = r.lightDirection[1] = 0;
    weather->ApplyData(r);
    EXPECT_EQ(s.rs[D3DRS_FOGENABLE], 0u);
    EXPECT_EQ(s.lights.at(0).light.Direction, D3DXVECTOR3(0, -1, 0));
}

TEST_F(WeatherThing, BeforeTheEngineRunsOnlyTheSkyChanges) {
    g_engine.engineRunning = false;
    // Setting up the fixture may already have reached the device, so counting starts from here.
    scope.device->ClearLog();
    weather->ApplyData(Named("fair", ""));
    EXPECT_NE(weather->SkyBoxId(), 0);
    EXPECT_EQ(scope.device->CountCalls(DeviceCall::SetLight), 0u);
    // Sends the stored weather to the device although the engine is still marked as not running.
    weather->RestoreDeviceObjects();
    EXPECT_EQ(scope.device->CountCalls(DeviceCall::SetLight), 1u);
}

TEST_F(WeatherThing, ColourChannelsWrapAsDirect3DPacksThem) {
    // The product with 255 loses its fraction and then all but its low byte: 1.2 gives 306, less
    // 256 is 50, and -0.5 gives -127, which is 129 as a byte. A huge value gives 255 instead of
    // wrapping, and NaN gives 0.
    const std::pair<float, uint32_t> cases[] = {{0, 0},      {1, 255},    {0.5f, 127}, {1.2f, 50},
                                                {-0.5f, 129}, {1e30f, 255}, {NAN, 0}};
    for (const auto& [c, byte] : cases) EXPECT_EQ(WeatherChannelByte(c), byte) << c;
}

TEST_F(WeatherThing, AFlashBrightensTheAmbientThenTheWeatherComesBack) {
    weather->ApplyData(Named("fair", ""));
    // Holds the random source near the middle of its range, where the flash adds about 0.45 to the
    // ambient 0.5. The result of 0.95 is packed as 0xF2, from 242.25.
    FixedRandom random(kRandomMax / 2);
    weather->Flash(200);
    EXPECT_TRUE(weather->IsPending());
    EXPECT_NEAR(weather->Current().ambient[0], 0.95f, 1e-4);
    EXPECT_EQ(scope.device->State().rs[D3DRS_AMBIENT], 0xFFF2F2F2u);
    // One millisecond short of the end the flash must still stand; at exactly 200 the next Think
    // ends it.
    scope.clock.AdvanceMs(199);
    Ticks(1);
    EXPECT_TRUE(weather->IsPending());
    scope.clock.AdvanceMs(1);
    Ticks(1);
    EXPECT_FALSE(weather->IsPending());
    EXPECT_EQ(weather->Current().ambient[0], 0.5f);
    EXPECT_EQ(scope.device->State().rs[D3DRS_AMBIENT], 0xFF7F7F7Fu);
}

TEST_F(WeatherThing, AFadeMovesOnePercentATickAndSnapsWithTheSkyAtTheEnd) {
    weather->ApplyData(Named("fair", ""));
    // This weather has a dome and no faces, the opposite of the current one, so both sky objects
    // must change when the fade ends.
    WeatherData storm = Named("", "dome.bmp");
    storm.fogEnd = 200;
    storm.ambient[0] = 0;
    ASSERT_TRUE(weather->FadeTo(File("storm.dat", storm).c_str(), 3000, 1.0f));
    EXPECT_TRUE(weather->IsFading());
    Ticks(1);
    // A speed of 1 moves one hundredth of the way: fog end by (200 - 100) / 100 and ambient by
    // -0.5 / 100.
    EXPECT_FLOAT_EQ(weather->Current().fogEnd, 101);
    EXPECT_FLOAT_EQ(weather->Current().ambient[0], 0.495f);
    EXPECT_NE(weather->SkyBoxId(), 0);  // the sky waits for the end
    EXPECT_EQ(weather->SkyDomeId(), 0);
    scope.clock.AdvanceMs(2990);
    Ticks(1);
    EXPECT_TRUE(weather->IsFading());
    scope.clock.AdvanceMs(10);
    Ticks(1);
    EXPECT_FALSE(weather->IsFading());
    EXPECT_FALSE(weather->IsPending());
    // Only three ticks have run, so stepping alone would have brought fog end to about 102. The
    // jump to 200 comes from the clock reaching 3000.
    EXPECT_EQ(weather->Current().fogEnd, 200);
    EXPECT_EQ(weather->Current().ambient[0], 0);
    EXPECT_EQ(weather->SkyBoxId(), 0);
    EXPECT_NE(weather->SkyDomeId(), 0);
}

TEST_F(WeatherThing, TheFadeStepStaysWithinZeroAndOne) {
    weather->ApplyData(Named("fair", ""));
    WeatherData target = Named("fair", "");
    target.fogEnd = 300;
    // A speed of 1000 would be a step of ten times the distance. It is held at 1, so a single tick
    // covers all of it.
    ASSERT_TRUE(weather->FadeTo(File("fast.dat", target).c_str(), 3000, 1000.0f));
    Ticks(1);
    EXPECT_EQ(weather->Current().fogEnd, 300);  // arrives, never overshoots
    // The clock has not moved, so the first fade is still pending and this one replaces it. Its
    // step is held at 0, and no time passes that could end it.
    ASSERT_TRUE(weather->FadeTo(File("back.dat", Named("fair", "")).c_str(), 3000, -5.0f));
    Ticks(5);
    EXPECT_EQ(weather->Current().fogEnd, 300);  // a negative speed stands still
}

TEST_F(WeatherThing, FlashesAndFadesShareOneTimer) {
    weather->ApplyData(Named("fair", ""));
    WeatherData storm = Named("fair", "");
    storm.fogEnd = 50;
    const std::string stormFile = File("storm.dat", storm);
    ASSERT_TRUE(weather->FadeTo(stormFile.c_str(), 3000, 1.0f));
    weather->Flash(100);  // keeps the fade's target, ends the fade with the flash
    EXPECT_EQ(weather->Target().fogEnd, 50);
    // The flash has replaced the fade's 3000 ms with its own 100, so the switch to the fade's
    // target comes early and ends both.
    scope.clock.AdvanceMs(100);
    Ticks(1);
    EXPECT_FALSE(weather->IsPending());
    EXPECT_FALSE(weather->IsFading());
    EXPECT_EQ(weather->Current().fogEnd, 50);
    weather->Flash(500);  // a fade during a flash replaces what the flash kept
    WeatherData clear = Named("fair", "");
    clear.fogEnd = 400;
    ASSERT_TRUE(weather->FadeTo(File("clear.dat", clear).c_str(), 1000, 1.0f));
    EXPECT_EQ(weather->Target().fogEnd, 400);
    // The fade's time now counts instead of the flash's 500, and the switch goes to the weather of
    // 400, not back to 50.
    scope.clock.AdvanceMs(1000);
    Ticks(1);
    EXPECT_EQ(weather->Current().fogEnd, 400);
}

TEST_F(WeatherThing, AFailedFileChangesNothingAndLoadsLeaveASwitchPending) {
    weather->ApplyData(Named("fair", ""));
    // Puts a known weather in the target, so that the 100 checked below shows the failed fade left
    // it alone.
    weather->SaveAsTarget();
    EXPECT_FALSE(weather->FadeTo(dir.File("missing.dat").c_str(), 1000, 1.0f));
    EXPECT_FALSE(weather->IsPending());
    EXPECT_FALSE(weather->IsFading());
    EXPECT_EQ(weather->Target().fogEnd, 100);
    // Four zero bytes are a count of 0, which the reader refuses.
    EXPECT_FALSE(weather->Load(dir.Write("bad.dat", std::string(4, '\0')).c_str()));
    EXPECT_EQ(weather->Current().fogEnd, 100);
    weather->Flash(300);
    WeatherData other = Named("fair", "");
    other.fogEnd = 20;
    // Load replaces only the current weather. The flash's timer and the weather it kept stay, so
    // after 300 ms the loaded fog end of 20 gives way to the kept 100.
    ASSERT_TRUE(weather->Load(File("other.dat", other).c_str()));
    EXPECT_EQ(weather->Current().fogEnd, 20);
    EXPECT_TRUE(weather->IsPending());
    scope.clock.AdvanceMs(300);
    Ticks(1);
    EXPECT_EQ(weather->Current().fogEnd, 100);  // the flash's kept weather
}
