// A small zone for entity and camera tests: width x depth blocks of 3 x 3
// tiles (tile size 5/3 with the default block size 5), published with a
// flat terrain in a scene-list scope; tiles can be blocked by index.
#pragma once

#include <memory>

#include "tests/support/EngineScope.h"
#include "world/CTerrain.h"
#include "world/CZone.h"

struct EntTestZone {
    explicit EntTestZone(int width = 8, int depth = 8, float blockSize = 5.0f)
        : scope(EngineScope::kFreshSceneList) {
        zone.InitEmpty(width, depth, blockSize, 3.0f);
        zone.UpdateGravity();
        terrain = std::make_unique<CTerrain>();
        terrain->Init(&zone);
        g_engine.zone = &zone;
        g_engine.terrain = terrain.get();
        g_engine.input = nullptr;
        g_engine.device = nullptr;
    }
    void Block(int col, int row, int flags = world::kTileBlocked) { zone.GetTile(col, row).flags |= flags; }
    float Tile() const { return zone.TileSize(); }

    EngineScope scope;
    CZone zone;
    std::unique_ptr<CTerrain> terrain;
};
