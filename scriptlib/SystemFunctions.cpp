// Zone, ground, file and program functions for scripts.
#include "scriptlib/SystemFunctions.h"

#include <strings.h>

#include <string>

#include "core/CD3DApplication.h"
#include "core/CThingList.h"
#include "core/DiskOrArchive.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "core/Random.h"
#include "platform/WindowMessages.h"
#include "script/CScriptEngine.h"
#include "scriptlib/NativeSupport.h"
#include "world/CSubManager.h"
#include "world/CTerrain.h"
#include "world/CZone.h"
#include "world/ZoneObjects.h"

namespace scriptlib {
namespace {

// Lets scripts query and replace the loaded zone, test positions and files, ask the program to
// close and share engine-wide values. Arguments are read from the block by index and answers are
// written back into it; when a text, path or vector argument can't be read, the function returns
// without setting a result. The zone, terrain and pause level live in g_engine, so what one script
// sets there the next one reads. Both sub-zone functions go through TileSubZone and so agree on
// which tile a point belongs to.
constexpr int kRandomPointTries = 5000;

// The sub-zone index of a tile, or -2 when the tile is off the grid.
int TileSubZone(const CZone& zone, float x, float z) {
    // Off the grid gives -2 and not -1, because GetRandomPointInSubZone searches for -1 when no
    // name is given and must not accept a point outside the grid.
    const int col = zone.WorldToTile(x);
    const int row = zone.WorldToTile(z);
    if (!zone.IsValidTile(col, row)) return -2;
    return zone.GetTile(col, row).subZone;
}

// Without a terrain the ground counts as lying at height 0.
float GroundAt(float x, float z) { return g_engine.terrain != nullptr ? g_engine.terrain->GetGroundHeight(x, z) : 0.0f; }

}  // namespace

void GetRandomPointInSubZone(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string name;
    if (!ReadText(block, 0, "GetRandomPointInSubZone", &name)) return;
    const CZone* zone = g_engine.zone;
    if (zone == nullptr) return;
    // An empty name keeps -1, so the search then takes only tiles whose subZone is -1, not just
    // any tile. A named sub-zone that isn't found also gives -1 but returns with an error before
    // the search.
    int wanted = -1;
    if (!name.empty()) {
        wanted = zone->SubManager() != nullptr ? zone->SubManager()->FindByName(name.c_str()) : -1;
        if (wanted == -1) {
            LogErrorMessage("Unable to locate sub zone %s.", name.c_str());
            return;
        }
    }
    // Tiles times block size gives the world extent: 20 tiles of size 5 make draws from 0 to 100.
    const float depth = float(zone->Depth()) * zone->BlockSize();
    const float width = float(zone->Width()) * zone->BlockSize();
    for (int i = 0; i < kRandomPointTries; ++i) {
        const float z = RandomFloatRange(0, depth);
        const float x = RandomFloatRange(0, width);
        // Points are drawn over the whole zone and thrown away until one fits, so small sub-zones
        // need many tries. With even draws, one covering a single tile in 5000 would be missed by
        // all tries about 37 times in 100.
        if (TileSubZone(*zone, x, z) != wanted || zone->IsBlocked(x, z)) continue;
        SetVectorResult(block, D3DXVECTOR3(x, GroundAt(x, z), z));
        return;
    }
    LogErrorMessage("GetRandomPointInSubZone couldn't find a random point. :( ");
}

void ZoneLoad(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CZone* zone = g_engine.zone;
    if (zone == nullptr) {
        LogErrorMessage("Can't load zone, map not initted.");
        return;
    }
    std::string file;
    if (!ReadPath(block, 0, "ZoneLoad", &file)) return;
    if (file.empty()) {
        // No file name means an empty zone of one tile. The terrain still has to be told, and no
        // zone objects are loaded.
        zone->InitEmpty(1, 1, 5.0f, 3.0f);
        zone->NotifyTerrain();
        return;
    }
    // A zone that could not be read leaves the empty 1 by 1 zone rather
    // than the previous zone under the new zone's objects.
    if (!zone->Load(file.c_str())) zone->MakeEmptyAndNotify();
    // Objects come after the zone they stand in, and are also asked for when the zone itself could
    // not be read.
    if (g_engine.thingList != nullptr) LoadZoneObjects(g_engine.thingList, file.c_str());
}

void GetGroundHeight(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    SetFloatResult(block, GroundAt(ReadFloat(block, 0), ReadFloat(block, 1)));
}

void IsPositionValid(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    D3DXVECTOR3 position;
    std::string name;
    if (!ReadVector(block, 0, "IsPositionValid", &position) || !ReadText(block, 1, "IsPositionValid", &name)) return;
    const CZone* zone = g_engine.zone;
    if (zone == nullptr) {
        SetIntResult(block, 0);
        return;
    }
    // "ALL" in any case skips the sub-zone test, and with it the grid test inside TileSubZone.
    if (strcasecmp(name.c_str(), "ALL") != 0) {
        const int index = zone->SubManager() != nullptr ? zone->SubManager()->FindByName(name.c_str()) : -1;
        if (index == -1) {
            LogErrorMessage("IsPositionValid: unable to locate sub zone %s.", name.c_str());
            SetIntResult(block, 0);
            return;
        }
        if (TileSubZone(*zone, position.x, position.z) != index) {
            SetIntResult(block, 0);
            return;
        }
    }
    // Blocking counts only when the third argument is exactly 1; any other value accepts a blocked
    // point.
    if (ReadInt(block, 2) == 1 && zone->IsBlocked(position.x, position.z)) {
        SetIntResult(block, 0);
        return;
    }
    SetIntResult(block, 1);
}

void FileExists(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string file;
    if (!ReadText(block, 0, "FileExists", &file)) return;
    // The raw text is searched, so "a..b.txt" is refused just like "../b.txt", with the same
    // answer as for a file that isn't there.
    if (file.find("..") != std::string::npos) {
        LogErrorMessage("FileExist command refused, can't have .. in it.");
        SetIntResult(block, 0);
        return;
    }
    const CZipFile* zip = g_engine.scriptEngine != nullptr ? &g_engine.scriptEngine->GetZip() : nullptr;
    SetIntResult(block, ExistsOnDiskOrInArchive(zip, file.c_str()) ? 1 : 0);
}

void PostQuitMessage(CScriptPassVars*) {
    if (ShuttingDown()) return;
    // The close is requested by message, so this function returns to the script instead of ending
    // the program here.
    if (g_engine.app != nullptr) g_engine.app->PostMessage(WM_CLOSE, 0, 0);
}

void SetPauseLevel(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    g_engine.pauseLevel = ReadInt(block, 0);
}

void GetPauseLevel(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    SetIntResult(block, g_engine.pauseLevel);
}

void GetHost(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    SetIntResult(block, g_engine.host);
}

}  // namespace scriptlib
