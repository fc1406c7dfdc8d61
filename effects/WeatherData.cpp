// Reading weather files.
#include "effects/WeatherData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/LittleEndian.h"
#include "core/Log.h"
#include "platform/PathResolver.h"
#include "world/RecordReader.h"

// Moves weather records between file bytes and the struct. Load reads at most a count and one
// record, then leaves all checking to LoadFromBytes, which decodes from a zero-filled image.
void WeatherData::Clear() {
    *this = WeatherData{};
    lightDirection[1] = -1.0f;
}

void EncodeWeatherRecord(const WeatherData& record, uint8_t image[WeatherData::kDiskSize]) {
    world::EncodeRecord(record, image);
}

bool WeatherData::LoadFromBytes(WeatherData& record, const uint8_t* data, size_t size) {
    record = WeatherData{};
    if (data == nullptr || size < 4) {
        LogErrorMessage("Couldn't read weather size info");
        return false;
    }
    const uint32_t count = le::Load32(data);
    const size_t wanted = std::min<size_t>(count, kDiskSize);
    // A count of 2132 in a 1000-byte file gives 996 bytes present, which are decoded before the
    // call answers false.
    const size_t present = std::min(wanted, size - 4);
    uint8_t image[kDiskSize] = {};
    std::memcpy(image, data + 4, present);
    // Decoding comes before the length check so that a short file still delivers the fields it
    // holds.
    world::DecodeRecord(image, record);
    if (count == 0 || present < wanted) {
        LogErrorMessage("Couldn't read weather size info");
        return false;
    }
    return true;
}

bool WeatherData::Load(WeatherData& record, const char* path) {
    FILE* file = platform::OpenResolvedFile(path, "rb");
    if (file == nullptr) {
        LogErrorMessage("Error finding file %s to load as weather.", path != nullptr ? path : "");
        return false;
    }
    uint8_t bytes[4 + kDiskSize];
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    return LoadFromBytes(record, bytes, got);
}
