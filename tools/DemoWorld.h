// The demo's world data, written by the data kit from the zone and item
// record definitions: a small town zone ("data\town.zon"), its zone objects
// ("data\town.obj"), two item categories ("data\creatures.ent",
// "data\props.ent"), the creatures' models ("model\walker.md2",
// "model\box.bvm", "model\greeter.bvm"), the props' models (DemoProps.h)
// and the player's ("rulvan\rulvan.bvm", RulvanModel.h).
#pragma once

#include <string>

namespace datakit {

// Writes the files under the real folder `out`. False with the
// reason in *error at the first failure.
bool WriteDemoWorld(const std::string& out, std::string* error);

}  // namespace datakit
