// The data kit's weather files: a weather record written with the engine's
// own record codec, with any byte count (tests write short and over-long
// files), and the weather source text the demo's weathers are written in.
//
// Source lines (UTF-8, '#' starts a comment line), "key = value":
//   sky box = texture\sky\fair     the six faces <base>_top.dds, _bottom,
//                                  _west (x-), _east (x+), _north (z+),
//                                  _south (z-), as the sky writer names them
//   face top|bottom|x-|x+|z+|z- = <file>   one face on its own
//   sky box size = 10
//   light direction = x y z        light colour = r g b
//   ambient = r g b                fog colour = r g b
//   fog start = 40                 fog end = 150 (0: no fog)
//   dome texture = <file>          dome height = -4
//   dome scale = x y z             dome unlit = 1
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "effects/WeatherData.h"

namespace datakit {

// The file: the count, then the first min(count, 2132) bytes of the record
// image followed by zeros up to count bytes.
std::vector<uint8_t> WeatherFileBytes(const WeatherData& record, uint32_t count = WeatherData::kDiskSize);
// Writes the file at a real path (folders created). False on failure.
bool WriteWeatherFile(const std::string& realPath, const WeatherData& record);

// Fills the record (cleared first) from source text; false with the line
// and its fault in *error.
bool ParseWeatherSource(const std::string& text, WeatherData* record, std::string* error);

}  // namespace datakit
