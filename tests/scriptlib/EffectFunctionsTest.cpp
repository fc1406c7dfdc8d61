// Particle, lightning, camera and weather functions driven from scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effects/CLightning.h"
#include "effects/CParticleEmitter.h"
#include "effects/CWeather.h"
#include "platform/RecordingDevice.h"
#include "tests/scriptlib/NativeHarness.h"
#include "tests/support/TempFolder.h"
#include "tools/WeatherFileWriter.h"
#include "world/CCamera.h"

namespace {

// A harness running in a temporary folder, with a recording device and the
// engine counting as running.
class EffectHarness : public NativeHarness {
public:
    // The members are built before this body runs, so the recording device already exists and the
    // working folder has already changed when the engine is pointed at them.
    EffectHarness() {
        g_engine.device = device;
        g_engine.engineRunning = true;
    }
    // The things go first, while the device they may hold resources from is still alive. Only then
    // is the harness's own reference released. The folder members are destroyed after this body.
    ~EffectHarness() {
        List().DeleteAll();
        device->Release();
    }
    // Returns null both when the id is not in the list and when the thing is of another class, so
    // one ASSERT_NE checks existence and kind together. The id is the text of a script variable;
    // std::stoi throws if it is not a number.
    template <class T>
    T* Thing(const std::string& id) {
        return dynamic_cast<T*>(List().FindById(std::stoi(id)));
    }
    // Declaration order matters: the scope below takes its path from this folder, so the folder
    // must be built before it and destroyed after it.
    TempFolder dir;
    WorkingFolderScope folder{dir.Path()};
    RecordingDevice* device = new RecordingDevice();
};

// One sequence at an emit rate of 100. The tests below rely on this giving exactly one used
// particle after a single Think.
const char* kDescription = "ParticleSystem \"p\" 1 { EventSequence \"s\" { lifetime = 1 emitrate = 100 } }";

}  // namespace

TEST(EffectFunctions, CreateParticleMakesARunningEmitterEvenWithoutItsFile) {
    EffectHarness h;
    // The backslash is escaped twice, once for C++ and once for the script: four here become two
    // in the script source and one in the file name that the log shows. The script's variable e is
    // read back under its upper-case name.
    const int s = h.RunMain("int e;\ne = CreateParticle(\"particle\\\\none.txt\");");
    auto* emitter = h.Thing<CParticleEmitter>(h.Var(s, "E"));
    ASSERT_NE(emitter, nullptr);
    EXPECT_TRUE(emitter->IsRunning());
    EXPECT_TRUE(emitter->Sequences().empty());
    EXPECT_STREQ(emitter->GetName(), "Emitter");
    EXPECT_EQ(emitter->GetType(), int(kThingParticle));
    EXPECT_TRUE(h.log.HasMessage("File particle\\none.txt not found, can't init particle system.") ||
                h.log.HasError("Couldn't open particle\\none.txt from regular or packed file."));
}

TEST(EffectFunctions, CreateParticleCompilesItsDescriptionWithTheDevice) {
    EffectHarness h;
    h.dir.Write("particle\\spark.txt", kDescription);
    const int s = h.RunMain("int e;\ne = CreateParticle(\"particle\\\\spark.txt\");");
    auto* emitter = h.Thing<CParticleEmitter>(h.Var(s, "E"));
    ASSERT_NE(emitter, nullptr);
    ASSERT_EQ(emitter->Sequences().size(), 1u);
    // The pool has to exist before Think is called, since the used count below is read straight
    // through this pointer.
    EXPECT_NE(emitter->Sequences()[0]->Pool(), nullptr);
    emitter->Think();
    EXPECT_EQ(emitter->Sequences()[0]->Pool()->UsedCount(), 1);
}

TEST(EffectFunctions, PauseAndFrameFollowSetTheirFlags) {
    EffectHarness h;
    h.dir.Write("spark.txt", kDescription);
    // The pause value is 7 rather than 1 to show that a nonzero number other than 1 also sets the
    // flag.
    const int s = h.RunMain(
        "int e;\nint paused;\ne = CreateParticle(\"spark.txt\");\nParticleSetPause(e, 7);\n"
        "ParticleSetFrameFollow(e, 1);");
    auto* emitter = h.Thing<CParticleEmitter>(h.Var(s, "E"));
    ASSERT_NE(emitter, nullptr);
    EXPECT_TRUE(emitter->emissionPaused);
    EXPECT_TRUE(emitter->frameFollow);
    // Unpaused, a single Think would emit one particle, so ten of them leaving the pool empty
    // shows that the pause holds back emission.
    for (int i = 0; i < 10; ++i) emitter->Think();
    EXPECT_EQ(emitter->Sequences()[0]->Pool()->UsedCount(), 0);
    // This is a separate script with variables of its own, so the emitter's id is pasted into the
    // source as a number.
    h.RunMain("ParticleSetPause(" + h.Var(s, "E") + ", 0);\nParticleSetFrameFollow(" + h.Var(s, "E") + ", 0);");
    EXPECT_FALSE(emitter->emissionPaused);
    EXPECT_FALSE(emitter->frameFollow);
    emitter->Think();
    EXPECT_EQ(emitter->Sequences()[0]->Pool()->UsedCount(), 1);  // no burst after the pause
}

TEST(EffectFunctions, EmitterFunctionsRefuseOtherThings) {
    EffectHarness h;
    const int id = h.List().AddThing(new CThing());
    // Cleared so that the error checked below can come only from the call that follows.
    h.log.Clear();
    h.RunMain("ParticleSetPause(" + std::to_string(id) + ", 1);");
    EXPECT_TRUE(h.log.HasError("ParticleSetPause> thing " + std::to_string(id) + " is not a particle emitter."));
}

TEST(EffectFunctions, CreateLightningPutsABoltBetweenThePoints) {
    EffectHarness h;
    const int s = h.RunMain(
        "int a;\nint b;\nvector3 p;\nvector3 q;\np = MakeVector3(1.0, 40.0, 2.0);\nq = MakeVector3(1.0, 0.0, 2.0);\n"
        "a = CreateLightning(\"\", p, q);\nb = CreateLightning(\"anything\", p, q);");
    for (const char* name : {"A", "B"}) {
        auto* bolt = h.Thing<CLightning>(h.Var(s, name));
        ASSERT_NE(bolt, nullptr) << name;
        EXPECT_EQ(bolt->Start(), D3DXVECTOR3(1, 40, 2));
        EXPECT_EQ(bolt->End(), D3DXVECTOR3(1, 0, 2));
        // The bolt's points are in the path's own space: the last one is (0, 5, 0) although the
        // bolt ends at (1, 0, 2). Start and End keep the world points apart from them.
        EXPECT_EQ(bolt->Points().back(), D3DXVECTOR3(0, 5, 0));  // the first path is the default one
    }
    // The parameter block is filled by hand so that an infinite coordinate reaches the function
    // directly. The call itself still succeeds; the refusal shows as a result left at VAR_NONE, an
    // unchanged thing count and a logged error.
    CScriptPassVars block;
    const float start[3] = {0, INFINITY, 0}, end[3] = {0, 0, 0};
    block.slots[0].SetText(u"bolt");
    block.slots[1].Set(VAR_VECTOR3, 0, 0, start);
    block.slots[2].Set(VAR_VECTOR3, 0, 0, end);
    const int before = h.List().GetCount();
    ASSERT_TRUE(h.Call("CreateLightning", block));
    EXPECT_EQ(block.Result().GetType(), VAR_NONE);
    EXPECT_EQ(h.List().GetCount(), before);
    EXPECT_TRUE(h.log.HasError("CreateLightning> the end points must be finite numbers."));
}

TEST(EffectFunctions, TheCameraFollowsAThingOrNothingAndEasesAsTold) {
    EffectHarness h;
    auto* camera = new CCamera();
    h.List().AddThing(camera);
    g_engine.camera = camera;
    auto* leader = new CVisual();
    const int id = h.List().AddThing(leader);
    h.RunMain("CameraSetFollow(" + std::to_string(id) + ");");
    EXPECT_EQ(camera->follow, leader);
    h.log.Clear();
    // Id 0 means follow nothing. It must clear the pointer without being reported as an invalid
    // thing, hence the check for an empty error list.
    h.RunMain("CameraSetFollow(0);\nCameraSetLerp(100.0);\nCameraSetDirLerp(0.5);");
    EXPECT_EQ(camera->follow, nullptr);
    EXPECT_TRUE(h.log.Errors().empty());
    EXPECT_EQ(camera->freeEasing, 100.0f);
    EXPECT_EQ(camera->freeYawEasing, 0.5f);
    camera->position = D3DXVECTOR3(0, 0, 0);
    camera->targetPosition = D3DXVECTOR3(10, 2, 3);
    // With an easing of 100 one Think covers the whole way from x = 0 to x = 10. With 0, further
    // down, the camera stays at 10 although its target has moved to 50.
    camera->Think();
    EXPECT_NEAR(camera->position.x, 10, 1e-4);
    h.RunMain("CameraSetLerp(0.0);");
    camera->targetPosition = D3DXVECTOR3(50, 2, 3);
    camera->Think();
    EXPECT_NEAR(camera->position.x, 10, 1e-4);
    // The list owns the camera and deletes it when the harness goes, so the global pointer is
    // cleared first and does not outlive it.
    g_engine.camera = nullptr;
}

TEST(EffectFunctions, CreateEntWeatherNamesAndClearsItsThing) {
    EffectHarness h;
    const int s = h.RunMain("int w;\nw = CreateEntWeather(\"Sky\");");
    auto* weather = h.Thing<CWeather>(h.Var(s, "W"));
    ASSERT_NE(weather, nullptr);
    EXPECT_STREQ(weather->GetName(), "Sky");
    EXPECT_EQ(g_engine.weather, weather);
    EXPECT_EQ(h.device->CountCalls(DeviceCall::SetLight), 1u);
    h.device->ClearLog();
    // A name of 32 characters is already refused. The weather thing is still created and its id
    // returned, but it keeps its default name.
    const std::string name(32, 'n');
    const int t = h.RunMain("int w;\nw = CreateEntWeather(\"" + name + "\");");
    auto* unnamed = h.Thing<CWeather>(h.Var(t, "W"));
    ASSERT_NE(unnamed, nullptr);
    EXPECT_STREQ(unnamed->GetName(), "Weather");
    EXPECT_TRUE(h.log.HasError(name + " is too long a thing name. 32 is the max."));
    EXPECT_EQ(h.device->CountCalls(DeviceCall::SetLight), 0u);  // neither cleared nor lit
}

TEST(EffectFunctions, WeatherFilesLoadFadeAndFlash) {
    EffectHarness h;
    WeatherData fair;
    fair.Clear();
    fair.fogStart = 10;
    fair.fogEnd = 100;
    fair.ambient[0] = 0.5f;
    // The two records differ in fogEnd alone, so 100 or 40 tells which file a value came from.
    WeatherData storm = fair;
    storm.fogEnd = 40;
    for (const auto& [file, record] : {std::pair{"data\\fair.dat", fair}, std::pair{"data\\storm.dat", storm}}) {
        const std::vector<uint8_t> bytes = datakit::WeatherFileBytes(record);
        h.dir.Write(file, std::string(bytes.begin(), bytes.end()));
    }
    const int s = h.RunMain(
        "int w;\nw = CreateEntWeather(\"Sky\");\nEntWeatherLoad(w, \"data\\\\fair.dat\");\n"
        "EntWeatherFade(w, \"data\\\\storm.dat\", 3000, 2.5);");
    auto* weather = h.Thing<CWeather>(h.Var(s, "W"));
    ASSERT_NE(weather, nullptr);
    // No Think has run since the fade began, so the current weather is still the loaded one and
    // the storm's 40 is found in the target.
    EXPECT_EQ(weather->Current().fogEnd, 100);
    EXPECT_EQ(h.device->State().rs[D3DRS_FOGENABLE], 1u);
    EXPECT_TRUE(weather->IsFading());
    EXPECT_EQ(weather->FadeSpeed(), 2.5f);
    EXPECT_EQ(weather->Target().fogEnd, 40);
    h.RunMain("EntWeatherFlash(" + h.Var(s, "W") + ", 150);");
    // The flash lifts the ambient red from the file's 0.5 to at least 0.9 at once, within the
    // call.
    EXPECT_GE(weather->Current().ambient[0], 0.9f);
    EXPECT_TRUE(weather->IsPending());
    // The last check compares the whole error list, so earlier entries must be gone.
    h.log.Clear();
    h.RunMain("EntWeatherLoad(" + h.Var(s, "W") + ", \"data\\\\none.dat\");");
    EXPECT_EQ(h.log.Errors(), std::vector<std::string>{"Error finding file data\\none.dat to load as weather."});
}
