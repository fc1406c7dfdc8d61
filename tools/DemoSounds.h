// The demo's sounds, made by the data kit from the recipes in
// DemoSounds.cpp: the interface clicks ("sound\click.wav", "sound\click2.wav",
// "sound\click3.wav"), the bounce ("sound\bounce.wav"), the greeter's hum
// that loops without a seam ("sound\hum.wav"), a howl ("sound\howl.wav"), a
// chime ("sound\chime.wav"), a gulp ("sound\gulp.wav"), the player's paw
// steps ("rulvan\walk.wav", half a second that loops) and the town's tune
// ("music\town.mid").
#pragma once

#include <string>

#include "tools/MidiWriter.h"

namespace datakit {

// The town's tune: sixteen bars of flute, guitar and bass at 96 beats a
// minute.
MidiSong DemoTownTune();

// Writes the files under the real folder `out`. False with the reason in
// *error at the first failure.
bool WriteDemoSounds(const std::string& out, std::string* error);

}  // namespace datakit
