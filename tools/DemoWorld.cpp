// The demo town: rolling ground in the demo's block textures with a cobbled
// cross of roads, four walled houses (sub zones) round the square, a
// category of creatures (a wandering figure, bouncing boxes, a figure that
// talks when touched), a category of props (rocks, bushes, the trees to
// mark, a water bowl, a bone), and the zone objects placing them.
#include "tools/DemoWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/TextFields.h"
#include "tools/DemoProps.h"
#include "tools/DemoWorldModels.h"
#include "tools/ItemFileWriter.h"
#include "tools/ZoneFileWriter.h"

namespace datakit {

namespace {

constexpr int kTownSize = 32;  // blocks a side; 5 units a block, 3 tiles a block
constexpr const char* kPropsClass = "props";
constexpr const char* kCreaturesClass = "creatures";

// Texture ids of demo/textures.kit.
constexpr uint16_t kCobble = 7;
constexpr int32_t kWall = 6, kRoof = 8;

struct House {
    const char* name;
    int col, row, columns, rows;  // tiles; the door is a gap in the south wall
};

constexpr House kHouses[] = {
    {"inn", 18, 18, 12, 9}, {"smithy", 66, 18, 9, 9}, {"chapel", 18, 66, 9, 12}, {"barn", 63, 66, 12, 9}};

// The trees Rulvan marks; the first stands right ahead of where he starts
// (82, 50, facing +z). The tile under each trunk is blocked.
struct Spot {
    float x, z;
};
constexpr Spot kTrees[] = {{82.0f, 58.0f}, {60.0f, 70.0f}, {101.0f, 74.0f}, {64.0f, 103.0f}, {97.0f, 104.0f}};

int TileColumns(const ZoneFileSpec& spec) { return spec.header.width * spec.header.tilesPerSide; }

void AddHouse(ZoneFileSpec& spec, const House& h, int index) {
    world::SubZone sub;
    std::snprintf(sub.name, sizeof sub.name, "%s", h.name);
    sub.heightMode = world::kHeightAdded;
    sub.height = 4.0f;
    sub.wallMapping = 1;
    sub.wallU = sub.wallV = 1.0f;
    sub.roofType = index % 2 == 0 ? world::kRoofAll : world::kRoofWallsOnly;
    sub.roofU = sub.roofV = 0.25f;
    spec.subZones.push_back(sub);
    const int doorCol = h.col + h.columns / 2;
    for (int r = h.row; r < h.row + h.rows; ++r) {
        for (int c = h.col; c < h.col + h.columns; ++c) {
            world::ZoneTile& tile = spec.tiles[static_cast<size_t>(c + r * TileColumns(spec))];
            tile.subZone = index;
            const bool edge = r == h.row || r == h.row + h.rows - 1 || c == h.col || c == h.col + h.columns - 1;
            const bool door = r == h.row && c == doorCol;
            if (edge && !door) tile.flags = world::kTileWall | world::kTileBlocked;
        }
    }
}

ZoneFileSpec TownZone() {
    ZoneFileSpec spec = MakeGeneratedZone(kTownSize, kTownSize, 0);
    std::snprintf(spec.header.title, sizeof spec.header.title, "%s", "Demo town");
    for (int bz = 0; bz < kTownSize; ++bz) {
        for (int bx = 0; bx < kTownSize; ++bx) {
            world::BlockInfo& block = spec.blocks[static_cast<size_t>(bx + bz * kTownSize)];
            const bool road = bx == kTownSize / 2 || bz == kTownSize / 2;
            block.baseTexture = road ? kCobble : static_cast<uint16_t>(1 + (bx / 4 + bz / 4) % 4);
            block.mirror = static_cast<uint8_t>((bx + bz) % 4);
        }
    }
    for (size_t i = 0; i < std::size(kHouses); ++i) AddHouse(spec, kHouses[i], static_cast<int>(i));
    const int columns = TileColumns(spec);
    const float tile = spec.header.blockSize / static_cast<float>(spec.header.tilesPerSide);
    for (const Spot& t : kTrees) {
        const int col = static_cast<int>(t.x / tile), row = static_cast<int>(t.z / tile);
        spec.tiles[static_cast<size_t>(col + row * columns)].flags |= world::kTileBlocked;
    }
    for (int row = 0; row < columns; ++row) {
        for (int col = 0; col < columns; ++col) {
            if ((spec.tiles[static_cast<size_t>(col + row * columns)].flags & world::kTileWall) == 0) continue;
            world::ExtraTile extra;
            extra.column = col;
            extra.row = row;
            for (int32_t& id : extra.wallTextures) id = kWall;
            extra.roofTexture = kRoof;
            spec.extraTiles.push_back(extra);
        }
    }
    return spec;
}

// The zone's ground at (x, z), interpolated between the block corners.
float GroundAt(const ZoneFileSpec& spec, float x, float z) {
    const float size = spec.header.blockSize;
    const int w = spec.header.width;
    const float fx = x / size, fz = z / size;
    const int cx = std::clamp(static_cast<int>(fx), 0, w - 1), cz = std::clamp(static_cast<int>(fz), 0, w - 1);
    const float tx = fx - static_cast<float>(cx), tz = fz - static_cast<float>(cz);
    auto h = [&](int ix, int iz) { return spec.heights[static_cast<size_t>(ix + iz * (w + 1))]; };
    const float a = h(cx, cz) + (h(cx + 1, cz) - h(cx, cz)) * tx;
    const float b = h(cx, cz + 1) + (h(cx + 1, cz + 1) - h(cx, cz + 1)) * tx;
    return a + (b - a) * tz;
}

std::unique_ptr<ItemRecord> Place(uint32_t classId, int templateIndex, const char* name, float x, float y, float z,
                                  bool isStatic) {
    auto item = std::make_unique<ItemRecord>();
    std::snprintf(item->name, sizeof item->name, "%s", name);
    item->classId = classId;
    item->templateIndex = templateIndex;
    item->position[0] = x;
    item->position[1] = y;
    item->position[2] = z;
    item->isStatic = isStatic ? 1 : 0;
    return item;
}

// Creatures: 0 Walker, 1 Bouncer, 2 Greeter. All draw unlit: their skins
// show as they are whatever the scene's lighting. Props: 0 Rock, 1 Bush
// (sprites), 2 Tree (lit by the sun), 3 Bowl, 4 Bone.
bool WriteCategories(const std::string& out, std::string* error) {
    ClassTemplate walker = MakeTemplate("Walker", kWalkerModel, "script\\walker.c");
    ClassTemplate bouncer = MakeTemplate("Bouncer", kBoxModel, "script\\bouncer.c");
    ClassTemplate greeter = MakeTemplate("Greeter", kGreeterModel, "script\\greeter.c");
    for (ClassTemplate* t : {&walker, &bouncer, &greeter}) t->lit = 0;
    if (!WriteCategoryFile(out + "/data/creatures.ent", static_cast<uint32_t>(HashString(kCreaturesClass)),
                           {&walker, &bouncer, &greeter})) {
        *error = "cannot write data\\creatures.ent";
        return false;
    }
    ClassTemplate rock = MakeTemplate("Rock", "texture\\rock.bmp");
    ClassTemplate bush = MakeTemplate("Bush", "texture\\grass.dds");
    ClassTemplate tree = MakeTemplate("Tree", kTreeModel, "script\\tree.c");
    ClassTemplate bowl = MakeTemplate("Bowl", kBowlModel, "script\\bowl.c");
    ClassTemplate bone = MakeTemplate("Bone", kBoneModel, "script\\bone.c");
    rock.lit = bush.lit = bowl.lit = bone.lit = 0;
    tree.lit = 1;
    bush.facing = kFacingYaw;
    if (!WriteCategoryFile(out + "/data/props.ent", static_cast<uint32_t>(HashString(kPropsClass)),
                           {&rock, &bush, &tree, &bowl, &bone})) {
        *error = "cannot write data\\props.ent";
        return false;
    }
    return true;
}

bool WriteObjects(const std::string& out, const ZoneFileSpec& zone, std::string* error) {
    const uint32_t creatures = static_cast<uint32_t>(HashString(kCreaturesClass));
    const uint32_t props = static_cast<uint32_t>(HashString(kPropsClass));
    std::vector<std::unique_ptr<ItemRecord>> items;
    // The walker starts in the square; the greeter waits west of where
    // Rulvan starts, facing him. Creatures drop from a little above the
    // ground.
    items.push_back(Place(creatures, 0, "Walker", 80.0f, GroundAt(zone, 80, 72) + 2.0f, 72.0f, false));
    items.push_back(Place(creatures, 2, "Greeter", 70.0f, GroundAt(zone, 70, 50) + 2.0f, 50.0f, false));
    items.back()->direction = 1.5707963f;
    items.push_back(Place(creatures, 1, "Bouncer", 70.0f, GroundAt(zone, 70, 90) + 6.0f, 90.0f, false));
    items.push_back(Place(creatures, 1, "Bouncer", 92.0f, GroundAt(zone, 92, 88) + 9.0f, 88.0f, false));
    items.push_back(Place(creatures, 1, "Bouncer", 76.0f, GroundAt(zone, 76, 100) + 4.0f, 100.0f, false));
    for (int i = 0; i < 6; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%d", i % 2 ? "bush" : "rock", i);
        const float x = 40.0f + 16.0f * static_cast<float>(i), z = 58.0f + 5.0f * std::sin(static_cast<float>(i));
        items.push_back(Place(props, i % 2, name, x, GroundAt(zone, x, z) + 0.5f, z, true));
    }
    for (size_t i = 0; i < std::size(kTrees); ++i) {
        const std::string name = "tree" + std::to_string(i);
        items.push_back(Place(props, 2, name.c_str(), kTrees[i].x, GroundAt(zone, kTrees[i].x, kTrees[i].z),
                              kTrees[i].z, true));
    }
    items.push_back(Place(props, 3, "Bowl", 90.0f, GroundAt(zone, 90, 42), 42.0f, true));
    items.push_back(Place(props, 4, "Bone", 76.0f, GroundAt(zone, 76, 41) + 1.0f, 41.0f, false));
    std::vector<const ItemRecord*> placed;
    for (const auto& item : items) placed.push_back(item.get());
    if (!WriteZoneObjectsFile(out + "/data/town.obj", placed)) {
        *error = "cannot write data\\town.obj";
        return false;
    }
    return true;
}

}  // namespace

bool WriteDemoWorld(const std::string& out, std::string* error) {
    const ZoneFileSpec zone = TownZone();
    if (!WriteZoneFile(out + "/data/town.zon", zone)) {
        *error = "cannot write data\\town.zon";
        return false;
    }
    return WriteCategories(out, error) && WriteObjects(out, zone, error) && WriteDemoModels(out, error) &&
           WriteDemoProps(out, error);
}

}  // namespace datakit
