// A resource whose load failed is not tried again, frame after frame, until
// something changes: its error is logged once per cause (the failure, a
// device restore, something new to load).
#include <gtest/gtest.h>

#include "resources/CResourcePMesh.h"
#include "resources/CResourceTex.h"
#include "resources/ResourceType.h"
#include "tests/resources/ResourceTestScope.h"
#include "tests/resources/TextureFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(LoadFailure, AnEmptyTextureFileIsLoggedOnceUntilTheDeviceIsRestored) {
    ResourceTestScope s;
    TempFolder folder;
    const std::string path = folder.Write("skin.dds", "");
    LogCapture log;
    const int id = s.manager->LoadResource(kResourceTexture, path.c_str());
    auto* texture = static_cast<CResourceTex*>(s.manager->Get(id));
    const std::string error = "CResourceTex: Unable to load texture " + path + ".";
    for (int frame = 0; frame < 100; ++frame) texture->Load();  // a skin asks every frame
    EXPECT_EQ(log.CountContaining(error), 1);
    EXPECT_TRUE(texture->LoadFailed());
    // A restored device tries again, once; a file mended meanwhile loads.
    s.manager->RestoreDeviceObjects();
    EXPECT_EQ(log.CountContaining(error), 2);
    WriteA4R4G4B4Dds(folder, "skin.dds");
    for (int frame = 0; frame < 10; ++frame) texture->Load();
    EXPECT_FALSE(texture->IsLoaded());
    s.manager->RestoreDeviceObjects();
    EXPECT_TRUE(texture->IsLoaded());
    EXPECT_EQ(log.CountContaining(error), 2);
}

TEST(LoadFailure, AMissingModelIsLoggedOnceForAllItsVisuals) {
    ResourceTestScope s;
    LogCapture log;
    const int id = s.manager->LoadResource(kResourceXMesh, "model\\missing.x");
    for (int visual = 0; visual < 20; ++visual) {
        s.manager->AddRef(id);
        s.manager->EnsureLoaded(id);  // each new visual asks
    }
    EXPECT_EQ(log.CountContaining("Could not find model model\\missing.x."), 1);
}

}  // namespace
