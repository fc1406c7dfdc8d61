// The demo's world data, written by the data kit from the zone and item
// record definitions: a small town zone ("data\town.zon"), its zone objects
// ("data\town.obj") and one item category ("data\props.ent").
#pragma once

#include <string>

namespace datakit {

// Writes the three files under the real folder `out`. False with the
// reason in *error at the first failure.
bool WriteDemoWorld(const std::string& out, std::string* error);

}  // namespace datakit
