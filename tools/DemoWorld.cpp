// The demo town: rolling ground in the demo's textures, four buildings, a
// category of props and a few of them placed.
#include "tools/DemoWorld.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/TextFields.h"
#include "tools/ItemFileWriter.h"
#include "tools/ZoneFileWriter.h"

namespace datakit {

namespace {

constexpr int kTownSize = 32;
constexpr const char* kPropsClass = "props";

ZoneFileSpec TownZone() {
    ZoneFileSpec spec = MakeGeneratedZone(kTownSize, kTownSize, 4);
    std::snprintf(spec.header.title, sizeof spec.header.title, "%s", "Demo town");
    for (int bz = 0; bz < kTownSize; ++bz) {
        for (int bx = 0; bx < kTownSize; ++bx) {
            world::BlockInfo& block = spec.blocks[static_cast<size_t>(bx + bz * kTownSize)];
            block.baseTexture = static_cast<uint16_t>(1 + (bx / 4 + bz / 4) % 4);
            block.mirror = static_cast<uint8_t>((bx + bz) % 4);
        }
    }
    const int columns = kTownSize * 3;
    for (int row = 0; row < columns; ++row) {
        for (int col = 0; col < columns; ++col) {
            if ((spec.tiles[static_cast<size_t>(col + row * columns)].flags & world::kTileWall) == 0) continue;
            world::ExtraTile extra;
            extra.column = col;
            extra.row = row;
            for (int32_t& id : extra.wallTextures) id = 6;
            extra.roofTexture = 3;
            spec.extraTiles.push_back(extra);
        }
    }
    return spec;
}

}  // namespace

bool WriteDemoWorld(const std::string& out, std::string* error) {
    if (!WriteZoneFile(out + "/data/town.zon", TownZone())) {
        *error = "cannot write data\\town.zon";
        return false;
    }
    const uint32_t classId = static_cast<uint32_t>(HashString(kPropsClass));
    ClassTemplate rock = MakeTemplate("Rock", "texture\\rock.bmp");
    ClassTemplate bush = MakeTemplate("Bush", "texture\\grass.dds");
    bush.facing = kFacingYaw;
    if (!WriteCategoryFile(out + "/data/props.ent", classId, {&rock, &bush})) {
        *error = "cannot write data\\props.ent";
        return false;
    }
    std::vector<std::unique_ptr<ItemRecord>> items;
    for (int i = 0; i < 6; ++i) {
        auto item = std::make_unique<ItemRecord>();
        std::snprintf(item->name, sizeof item->name, "%s%d", i % 2 ? "bush" : "rock", i);
        item->classId = classId;
        item->templateIndex = i % 2;
        item->position[0] = 20.0f + 12.0f * static_cast<float>(i);
        item->position[2] = 30.0f + 5.0f * std::sin(static_cast<float>(i));
        item->isStatic = 1;
        items.push_back(std::move(item));
    }
    std::vector<const ItemRecord*> placed;
    for (const auto& item : items) placed.push_back(item.get());
    if (!WriteZoneObjectsFile(out + "/data/town.obj", placed)) {
        *error = "cannot write data\\town.obj";
        return false;
    }
    return true;
}

}  // namespace datakit
