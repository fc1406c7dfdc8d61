// The frame benchmark's application: the scene's things, the fixed step and
// the frame.
#include "bench/frame/FrameBenchApp.h"

#include <cmath>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/EngineStatics.h"
#include "core/Random.h"
#include "effects/CParticleEmitter.h"
#include "effects/CWeather.h"
#include "interface/CThingFont.h"
#include "interface/CThingStats.h"
#include "resources/CManager.h"
#include "resources/CVisualMulti.h"
#include "resources/ResourceType.h"
#include "world/CBuildingManager.h"
#include "world/CCamera.h"
#include "world/CTerrain.h"
#include "world/CZone.h"

namespace framebench {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kLogicStep = 0.01f;
constexpr float kFigureScale = 3.0f;

// A fixed spread of places over the zone: golden-ratio steps along x and
// z, inside a margin of two blocks.
void Spread(int i, float side, float* x, float* z) {
    // Item 1 gives u = 0.118 and v = 0.005, which on a 64-block zone (side 320, margin 10) is x =
    // 45.4, z = 11.5. The result depends on i and side alone, so runs with equal block counts use
    // the same places.
    const float u = std::fmod(0.5f + static_cast<float>(i) * 0.6180340f, 1.0f);
    const float v = std::fmod(0.25f + static_cast<float>(i) * 0.7548777f, 1.0f);
    const float margin = 2.0f * kBlockSize;
    *x = margin + u * (side - 2.0f * margin);
    *z = margin + v * (side - 2.0f * margin);
}

}  // namespace

// The inherited settings have to be in place before main calls Create on the finished object.
FrameBenchApp::FrameBenchApp(const SceneCounts& counts, float stepSeconds) : m_counts(counts), m_step(stepSeconds) {
    m_useDepthBuffer = true;
    m_creationWidth = 800;
    m_creationHeight = 600;
    m_windowTitle = "Rulvan frame benchmark";
    SetPreferredMode(true, 800, 600, D3DFMT_X8R8G8B8);
}

// Defaulted here, where CZone is a complete type: the header only forward-declares it, and
// unique_ptr needs the full type to delete the zone.
FrameBenchApp::~FrameBenchApp() = default;

// The file names are relative, so the scene folder must already be the working folder; main
// changes into it before Create. Things made here go into the list, which FinalCleanup empties,
// while the zone belongs to m_zone. A texture list, zone or weather file that fails to load ends
// the set-up with E_FAIL.
HRESULT FrameBenchApp::OneTimeSceneInit() {
    g_engine.thingList = &g_thingList;
    g_engine.host = 1;
    // Seeding with a constant before the things are created makes the numbers drawn from this
    // generator repeat from run to run.
    SeedRandomWith(20);
    auto* font = new CThingFont();
    g_thingList.AddThing(font);
    g_engine.font = font;
    AddCamera();
    auto* manager = new CManager();
    g_thingList.AddThing(manager);
    g_engine.resourceManager = manager;
    if (!manager->LoadResourceList(kTextureList)) return E_FAIL;
    g_thingList.AddThing(new CBuildingManager());
    m_zone = std::make_unique<CZone>();
    g_engine.zone = m_zone.get();
    auto* terrain = new CTerrain();
    g_thingList.AddThing(terrain);
    // AddFigures and AddEmitters ask this pointer for ground heights, so it must be set and the
    // zone loaded before they run.
    g_engine.terrain = terrain;
    if (!m_zone->Load(kZoneFile)) return E_FAIL;
    auto* stats = new CThingStats();
    g_thingList.AddThing(stats);
    stats->SetFrameRateMode(true);
    g_engine.engineRunning = true;
    auto* weather = new CWeather();
    g_thingList.AddThing(weather);
    if (!weather->Load(kWeatherFile)) return E_FAIL;
    AddFigures();
    AddEmitters();
    return S_OK;
}

// A free camera that stays where it is put: south of the zone, up high and
// tilted down by 16 degrees, so the whole terrain fills the lower half of
// the view and the sky box's horizon shows above it.
void FrameBenchApp::AddCamera() {
    auto* camera = new CCamera();
    const float side = static_cast<float>(m_counts.blocks) * kBlockSize;
    // With 64 blocks the side is 320 and the camera stands at about (160, 185, -265). The factors
    // scale with the side, so other block counts keep the same framing. Position and target are
    // equal, which leaves no distance to travel.
    camera->position = camera->targetPosition = D3DXVECTOR3(side * 0.5f, side * 0.578f, -side * 0.828f);
    camera->tilt = camera->targetTilt = 16.0f * kPi / 180.0f;
    camera->drawnHeading = camera->targetHeading = 0.0f;
    g_thingList.AddThing(camera);
    g_engine.camera = camera;
}

// The figures walk on the spot over the whole zone, each facing its own
// way and at its own point of the walk.
void FrameBenchApp::AddFigures() {
    const float side = static_cast<float>(m_counts.blocks) * kBlockSize;
    for (int i = 0; i < m_counts.models; ++i) {
        auto* figure = new CVisualMulti();
        g_thingList.AddThing(figure);
        figure->SetUniformScale(kFigureScale);
        figure->SetVisual(kModelFile, kResourceMD2);
        figure->SetAnimTexture(kSkinFile);
        // The walk is chosen before Advance so that the offset applies to it: figure 10 starts
        // 0.37 into the animation.
        figure->SetAnimByName("walk", 0);
        figure->GetAnim()->Advance(static_cast<float>(i) * 0.037f);
        Spread(i, side, &figure->position.x, &figure->position.z);
        // The height lookup needs x and z, so Spread has to fill them first.
        figure->position.y = g_engine.terrain->GetGroundHeight(figure->position.x, figure->position.z);
        // Neighbouring indices differ by 2.4 radians, about 137.5 degrees. The fields are written
        // directly, so the world matrix is rebuilt after the last of them.
        figure->direction = figure->drawnHeading = static_cast<float>(i) * 2.3999632f;
        figure->UpdateWorldMatrix();
    }
}

void FrameBenchApp::AddEmitters() {
    const float side = static_cast<float>(m_counts.blocks) * kBlockSize;
    for (int i = 0; i < m_counts.emitters; ++i) {
        auto* emitter = new CParticleEmitter();
        g_thingList.AddThing(emitter);
        emitter->LoadFromFile(kParticleFile);
        // Emitters 0 to 4 take places 11, 48, 85, 122 and 159 of the same spread, so each shares
        // its spot with the figure of that index when there are enough figures.
        Spread(i * 37 + 11, side, &emitter->position.x, &emitter->position.z);
        emitter->position.y = g_engine.terrain->GetGroundHeight(emitter->position.x, emitter->position.z);
    }
}

HRESULT FrameBenchApp::InitDeviceObjects() {
    // Both pointers are set before the list's call, so the things can reach the device and
    // application through g_engine while they initialise.
    g_engine.device = GetDevice();
    g_engine.app = this;
    g_thingList.InitDeviceObjects();
    return S_OK;
}

// The game's device defaults, then every thing's restore.
HRESULT FrameBenchApp::RestoreDeviceObjects() {
    IDirect3DDevice8* device = GetDevice();
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    // Disabling stage 1 ends the texture cascade after stage 0 until a thing sets up a second
    // stage itself.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_DITHERENABLE, 1);
    // A height of zero becomes 1 to keep the aspect ratio's division defined; 800 by 600 gives
    // 1.333.
    const float h = g_engine.backBufferHeight > 0 ? static_cast<float>(g_engine.backBufferHeight) : 1.0f;
    g_engine.camera->SetProjection(kPi / 4.0f, static_cast<float>(g_engine.backBufferWidth) / h, 0.1f, 1000.0f);
    device->SetRenderState(D3DRS_NORMALIZENORMALS, 1);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    g_thingList.RestoreDeviceObjects();
    g_engine.camera->UpdateView();
    return S_OK;
}

// A fixed step of scene time: the figures' animations read it as the
// frame's elapsed time, and the logic ticks it holds run.
HRESULT FrameBenchApp::FrameMove() {
    // The inherited elapsed time is overwritten, so animation does not depend on how long a frame
    // really took. With a 16 ms step and an empty accumulator, the first frame runs one tick and
    // keeps 6 ms, and the second reaches 22 ms and runs two.
    m_elapsedTime = m_step;
    g_engine.timeAccumulator += m_step;
    while (g_engine.timeAccumulator >= kLogicStep) {
        g_engine.timeAccumulator -= kLogicStep;
        ++g_engine.tickCount;
        g_thingList.ThinkAll();
        // Sorting after each tick puts the list in order again before the next tick or the draw.
        g_thingList.Resort();
    }
    return S_OK;
}

HRESULT FrameBenchApp::Render() {
    g_thingList.RenderFrame(GetDevice());
    return S_OK;
}

HRESULT FrameBenchApp::InvalidateDeviceObjects() {
    g_thingList.InvalidateDeviceObjects();
    return S_OK;
}

HRESULT FrameBenchApp::DeleteDeviceObjects() {
    g_thingList.DeleteDeviceObjects();
    return S_OK;
}

HRESULT FrameBenchApp::FinalCleanup() {
    g_thingList.DeleteAll();
    // The things are deleted while the zone still exists, and the shared pointer is cleared before
    // the zone is freed, so it does not dangle.
    g_engine.zone = nullptr;
    m_zone.reset();
    return S_OK;
}

bool FrameBenchApp::RunFrame() {
    if (m_closed || GetWindow() == nullptr) return false;
    WindowMessage message;
    while (GetWindow()->PeekMessage(&message)) {
        // WM_QUIT sets m_closed, which makes later calls return false at once, and it is not
        // passed on to MsgProc.
        if (message.message == WM_QUIT) {
            m_closed = true;
            return false;
        }
        MsgProc(message.message, message.wParam, message.lParam);
    }
    // A failed frame asks the window to close but still returns true; a later call reports the
    // end. An inactive or unready application also returns true, without drawing.
    if (IsActive() && IsReady() && FAILED(Render3DEnvironment())) SendMessage(WM_CLOSE);
    return true;
}

}  // namespace framebench
