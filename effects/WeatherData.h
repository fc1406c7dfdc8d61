// The weather record (2132 bytes on disk) and the weather file that holds
// one: a 32-bit byte count N, then the first N bytes of the record (the
// rest stays zero). Offsets: six sky box face names of 256 bytes (top,
// bottom, x-, x+, z+, z-), 4 unused bytes, sky box size, light direction,
// light diffuse colour, ambient colour, fog colour, fog start and end, the
// sky dome texture name, dome height, dome scale, dome unlit byte, 259
// unused bytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct WeatherData {
    static constexpr size_t kDiskSize = 2132;
    static constexpr size_t kNameSize = 256;
    static constexpr int kFaceCount = 6;

    char faces[kFaceCount][kNameSize] = {};  // empty face 0: no sky box
    uint8_t unused0[4] = {};
    float skyBoxSize = 0;
    float lightDirection[3] = {};
    float diffuse[3] = {};
    float ambient[3] = {};
    float fogColor[3] = {};
    float fogStart = 0;
    float fogEnd = 0;  // 0: no fog
    char domeTexture[kNameSize] = {};  // empty: no sky dome
    float domeHeight = 0;
    float domeScale[3] = {};
    uint8_t domeUnlit = 0;
    uint8_t unused1[259] = {};

    // Every byte zero, then light direction y = -1.
    void Clear();

    // Reads a weather file from disk into the record (zeroed first). A file
    // that does not open logs "Error finding file %s to load as weather.";
    // a missing count, a count of 0 or fewer bytes than it names log
    // "Couldn't read weather size info" and keep what was read; both
    // answer false. A count above 2132 reads the first 2132 bytes.
    static bool Load(WeatherData& record, const char* path);
    // The same reading from a whole file held in memory (no open message).
    static bool LoadFromBytes(WeatherData& record, const uint8_t* data, size_t size);
};

// The fields in disk order, for the record codec.
template <class Visitor>
void VisitFields(Visitor& v, WeatherData& r) {
    for (auto& face : r.faces) v.Chars(face, WeatherData::kNameSize);
    v.Bytes(r.unused0, sizeof r.unused0);
    v.F32(r.skyBoxSize);
    for (float& f : r.lightDirection) v.F32(f);
    for (float& f : r.diffuse) v.F32(f);
    for (float& f : r.ambient) v.F32(f);
    for (float& f : r.fogColor) v.F32(f);
    v.F32(r.fogStart);
    v.F32(r.fogEnd);
    v.Chars(r.domeTexture, WeatherData::kNameSize);
    v.F32(r.domeHeight);
    for (float& f : r.domeScale) v.F32(f);
    v.U8(r.domeUnlit);
    v.Bytes(r.unused1, sizeof r.unused1);
}

// The record's disk image (2132 bytes) and a whole weather file for it.
void EncodeWeatherRecord(const WeatherData& record, uint8_t image[WeatherData::kDiskSize]);
