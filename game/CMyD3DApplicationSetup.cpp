// The game's one-time scene set-up and final clean-up: every engine
// singleton is created here, in this order, and torn down here. Steps whose
// subsystem is not built yet are marked with its name in brackets; each
// subsystem inserts its lines at its own step.
#include "core/AppInfo.h"
#include "core/CInput.h"
#include "core/CSettings.h"
#include "core/CThingList.h"
#include "core/DebugServices.h"
#include "core/EngineStatics.h"
#include "core/EngineGlobals.h"
#include "core/InputStatics.h"
#include "core/Log.h"
#include "core/Random.h"
#include "game/CMyD3DApplication.h"
#include "game/GameScriptFunctions.h"
#include "game/StartupMain.h"
#include "interface/CConsole.h"
#include "interface/CThingStats.h"
#include "interface/CThingFont.h"
#include "interface/InterfaceSound.h"
#include "resources/CManager.h"
#include "script/CScriptEngine.h"
#include "scriptlib/EngineScriptFunctions.h"
#include "scriptlib/KeyScriptHost.h"
#include "scriptlib/NativeSupport.h"
#include "sound/SoundManagerDX.h"
#include "sound/SoundStatics.h"
#include "world/CBuildingManager.h"
#include "world/CCamera.h"
#include "world/CEntItem.h"
#include "world/CItemDatabase.h"
#include "world/CTerrain.h"
#include "world/CZone.h"
#include "world/SoundLinks.h"
#include "world/ZoneStatics.h"

namespace {

constexpr const char* kSettingsFile = "defaults.dat";
constexpr const char* kTextureList = "data\\textures.txt";

}  // namespace

// Step 13: the resource manager and its texture list. Answers false after
// showing the box and asking to quit when the list cannot be read.
bool CMyD3DApplication::LoadTextureListOrQuit() {
  CManager* manager = new CManager();
  g_thingList.AddThing(manager);
  g_engine.resourceManager = manager;
  if (manager->LoadResourceList(kTextureList)) {
    return true;
  }
  MessageBoxPrintf(GetWindow(), "Error", "data\\textures.txt is missing.  Did you unzip properly?");
  // The program ends with a failure status (1), not success.
  m_setupExitCode = 1;
  PostQuitMessage(m_setupExitCode);
  return false;
}

HRESULT CMyD3DApplication::OneTimeSceneInit() {
  // 1. The scene list; this program is the host.
  g_engine.thingList = &g_thingList;
  g_engine.host = 1;
  // 2. The random generator, from the tick count.
  SeedRandom();
  // 3. Paint "Loading... Please wait" at once.
  SendMessage(WM_PAINT);
  // 4. The input manager: exclusive mouse, devices, published.
  if (CInput* input = GetStaticInput()) {
    input->SetExclusiveMouse(true);
    InitInputDevices(*input);
    // Alias key bindings run their scripts through the script engine.
    input->SetScriptHost(&GetScriptEngineKeyHost());
    g_engine.input = input;
  }
  // 5. The settings again, now with the input manager; not running yet.
  if (CSettings* settings = GetStaticSettings()) {
    settings->Load(kSettingsFile);
  }
  g_engine.engineRunning = false;
  // 6. The script engine, published, and the archive "data\resource.dat"
  //    opened through it (result ignored).
  g_engine.scriptEngine = new CScriptEngine();
  g_engine.scriptEngine->OpenZip("data\\resource.dat");
  // 7. The engine's script functions (AddEngineScriptFunctions), then the
  //    game's (AddGameScriptFunctions).
  AddEngineScriptFunctions();
  AddGameScriptFunctions();
  // 8. The sound manager: SoundManagerDX::Init, published whatever it
  //    answered (without sound the game runs silent); the camera places its
  //    listener, entities sound their bounces and pictures and boxes their
  //    clicks through it from here on.
  if (vrn::SoundManagerDX* sound = GetStaticSoundManager()) {
    sound->Init();
    g_engine.soundManager = sound;
    ConnectWorldSound(true);
    ConnectInterfaceSound(true);
  }
  // 9. The font system, added and published, with "Arial" 36 and "Arial" 24.
  {
    CThingFont* font = new CThingFont();
    g_thingList.AddThing(font);
    g_engine.font = font;
    font->AddFont("Arial", "", 36);
    font->AddFont("Arial", "", 24);
    scriptlib::ProtectFromScripts(font->GetId());
  }
  // 10. The console, added (it publishes itself).
  {
    CConsole* console = new CConsole();
    g_thingList.AddThing(console);
    scriptlib::ProtectFromScripts(console->GetId());
  }
  // 11. The camera, added and published, at (150, 1, 150) with yaw 0; zone
  //     objects files make item entities from here on.
  {
    CCamera* camera = new CCamera();
    camera->position = camera->targetPosition = D3DXVECTOR3(150.0f, 1.0f, 150.0f);
    g_thingList.AddThing(camera);
    g_engine.camera = camera;
    camera->drawnHeading = 0.0f;
    camera->targetHeading = 0.0f;
    InstallItemEntityMaker();
  }
  // 12. The item database, published (not a thing).
  g_engine.itemDatabase = new CItemDatabase();
  // 13. The resource manager, added and published, and the texture list.
  if (!LoadTextureListOrQuit()) {
    return S_OK;  // the remaining steps do not run; still loading, not running
  }
  // 14. The building manager, added (it publishes itself).
  g_thingList.AddThing(new CBuildingManager());
  // 15. The static zone, published, as an empty 1 by 1 zone:
  //     CZone::InitEmpty(1, 1, 5.0, 3.0).
  if (CZone* zone = GetStaticZone()) {
    g_engine.zone = zone;
    zone->InitEmpty(1, 1, 5.0f, 3.0f);
  }
  // 16. The terrain, added and published, handed the zone.
  {
    CTerrain* terrain = new CTerrain();
    g_thingList.AddThing(terrain);
    g_engine.terrain = terrain;
    if (g_engine.zone != nullptr) g_engine.zone->NotifyTerrain();
  }
  // 17. The statistics overlay, added, short frame-rate display.
  {
    CThingStats* stats = new CThingStats();
    g_thingList.AddThing(stats);
    stats->SetFrameRateMode(true);
    scriptlib::ProtectFromScripts(stats->GetId());
  }
  // 18. Loading is over.
  m_loading = false;
  // 19. Every item category file "*.ent" in "data\" (LoadAll).
  if (g_engine.itemDatabase != nullptr) g_engine.itemDatabase->LoadAll("*.ent");
  // 20. The start-up main (RegisterStartupMain).
  RegisterStartupMain();
  // 21. The engine runs.
  g_engine.engineRunning = true;
  return S_OK;
}

CMyD3DApplication::~CMyD3DApplication() { FreeOwnedSingletons(); }

void CMyD3DApplication::FreeOwnedSingletons() {
  delete g_engine.itemDatabase;
  g_engine.itemDatabase = nullptr;
  delete g_engine.scriptEngine;
  g_engine.scriptEngine = nullptr;
}

HRESULT CMyD3DApplication::FinalCleanup() {
  // 1. The device is gone by now.
  g_engine.device = GetDevice();
  // 2. The settings, before anything is deleted.
  if (CSettings* settings = GetStaticSettings()) {
    settings->Save(kSettingsFile);
  }
  // 3. The input manager.
  if (g_engine.input != nullptr) {
    g_engine.input->Shutdown();
  }
  // 4. Text boxes and conversation panels, text choices and pictures first,
  //    while the list is not busy.
  g_thingList.MarkTypeKilled(kThingTextBox);
  g_thingList.MarkTypeKilled(kThingTextChoice);
  g_thingList.MarkTypeKilled(kThingPic);
  g_thingList.RemoveKilled();
  // 5. Every other thing, in list order (the resource manager deletes the
  //    resources).
  g_thingList.DeleteAll();
  // 6. The sound manager: SoundManagerDX::Kill.
  if (g_engine.soundManager != nullptr) g_engine.soundManager->Kill();
  // 7. The item database, deleted, its field cleared.
  delete g_engine.itemDatabase;
  g_engine.itemDatabase = nullptr;
  // 8. The script engine, deleted, its field cleared.
  delete g_engine.scriptEngine;
  g_engine.scriptEngine = nullptr;
  // 9. The frame-time ring.
  m_frameTimes.Free();
  return S_OK;
}
