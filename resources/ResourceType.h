// Resource type codes, shared by the resource manager and the visuals that
// name the kind of resource they show.
#pragma once

enum ResourceType : int {
    kResourceNone = 0,
    kResourceTexture = 1,
    kResourceXMesh = 2,
    kResource3DS = 3,
    kResourceSphere = 4,
    kResourceSprite = 5,
    kResourceCalCore = 6,
    kResourceCalRenderer = 7,
    kResourceMD2 = 8,
    kResourceBVM = 9,
};

// The listing label of a type ("unknown" for codes without a label).
const char* ResourceTypeLabel(int type);
