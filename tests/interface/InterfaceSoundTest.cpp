// The interface's sounds reach the published sound manager once connected,
// and nothing plays (nor crashes) while no manager is published.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EngineGlobals.h"
#include "interface/InterfaceSound.h"
#include "sound/SoundManagerDX.h"

namespace {

// A manager that only notes what it was asked to play.
class NotingSoundManager : public vrn::SoundManagerDX {
public:
    uint32_t PlaySound(const char* path) override {
        played.push_back(path);
        return 1001;
    }
    std::vector<std::string> played;
};

TEST(InterfaceSoundTest, ConnectedClicksGoToThePublishedManagerUntilDisconnected) {
    NotingSoundManager manager;
    vrn::SoundManagerDX* const before = g_engine.soundManager;
    ConnectInterfaceSound(true);
    g_engine.soundManager = nullptr;
    PlayInterfaceSound("sound\\click.wav");  // no manager yet: nothing happens
    g_engine.soundManager = &manager;
    PlayInterfaceSound("sound\\click.wav");
    PlayInterfaceSound("");
    PlayInterfaceSound(nullptr);
    ConnectInterfaceSound(false);
    PlayInterfaceSound("sound\\click2.wav");
    g_engine.soundManager = before;
    EXPECT_EQ(manager.played, std::vector<std::string>{"sound\\click.wav"});
}

}  // namespace
