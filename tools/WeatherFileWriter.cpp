// Weather files and their source text.
#include "tools/WeatherFileWriter.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "core/LittleEndian.h"
#include "tools/KitFiles.h"

namespace datakit {
namespace {

// Turns weather source text into a record, and a record into the bytes of a weather file. The
// parser trims each line, splits it at the first equals sign and passes key and value to one
// function that finds the field by name, partly through tables of face and float keys. Lines apply
// in order and later ones overwrite, so a single face key placed after "sky box" replaces just
// that face. Parsing stops at the first bad line, with the fields set before it left in the
// record.
std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool SetName(char* field, const std::string& value) {
    // A name must be shorter than the field to leave room for the closing zero; a longer one is
    // refused, not cut.
    if (value.size() >= WeatherData::kNameSize) return false;
    std::snprintf(field, WeatherData::kNameSize, "%s", value.c_str());
    return true;
}

bool ReadFloats(const std::string& value, float* out, int count) {
    std::istringstream in(value);
    for (int i = 0; i < count; ++i) {
        if (!(in >> out[i])) return false;
    }
    // Anything left after the wanted numbers fails the value, so "1 2 3 4" is refused where three
    // are expected.
    std::string rest;
    return !(in >> rest);
}

struct FaceKey {
    const char* key;
    const char* suffix;
    int slot;
};
constexpr FaceKey kFaceKeys[] = {{"face top", "_top.dds", 0},    {"face bottom", "_bottom.dds", 1},
                                 {"face x-", "_west.dds", 2},    {"face x+", "_east.dds", 3},
                                 {"face z+", "_north.dds", 4},   {"face z-", "_south.dds", 5}};

struct FloatKey {
    const char* key;
    size_t offset;  // of the first float in the record
    int count;
};
// A count of 3 relies on the floats lying side by side in the record, since all are written
// through one pointer to the first.
const FloatKey kFloatKeys[] = {
    {"sky box size", offsetof(WeatherData, skyBoxSize), 1},
    {"light direction", offsetof(WeatherData, lightDirection), 3},
    {"light colour", offsetof(WeatherData, diffuse), 3},
    {"ambient", offsetof(WeatherData, ambient), 3},
    {"fog colour", offsetof(WeatherData, fogColor), 3},
    {"fog start", offsetof(WeatherData, fogStart), 1},
    {"fog end", offsetof(WeatherData, fogEnd), 1},
    {"dome height", offsetof(WeatherData, domeHeight), 1},
    {"dome scale", offsetof(WeatherData, domeScale), 3},
};

bool ApplyLine(const std::string& key, const std::string& value, WeatherData* r) {
    if (key == "sky box") {
        for (const FaceKey& f : kFaceKeys) {
            // The suffixes differ in length, so a long base may fit with "_top.dds" and fail with
            // "_bottom.dds", the first face being set already.
            if (!SetName(r->faces[f.slot], value + f.suffix)) return false;
        }
        return true;
    }
    for (const FaceKey& f : kFaceKeys) {
        if (key == f.key) return SetName(r->faces[f.slot], value);
    }
    if (key == "dome texture") return SetName(r->domeTexture, value);
    if (key == "dome unlit") {
        float unlit = 0;
        if (!ReadFloats(value, &unlit, 1)) return false;
        // Any value other than zero is stored as 1, so 0.5 also means unlit.
        r->domeUnlit = unlit != 0 ? 1 : 0;
        return true;
    }
    for (const FloatKey& f : kFloatKeys) {
        if (key == f.key) return ReadFloats(value, reinterpret_cast<float*>(reinterpret_cast<char*>(r) + f.offset), f.count);
    }
    // An unknown key fails the line, so a misspelt one is reported instead of ignored.
    return false;
}

}  // namespace

std::vector<uint8_t> WeatherFileBytes(const WeatherData& record, uint32_t count) {
    uint8_t image[WeatherData::kDiskSize];
    EncodeWeatherRecord(record, image);
    std::vector<uint8_t> bytes(4 + size_t(count), 0);
    le::Store32(bytes.data(), count);
    // The smaller size bounds the copy at both ends: a count of 10 copies 10 bytes, and 3000
    // copies the 2132 of the image and leaves 868 zeros.
    std::memcpy(bytes.data() + 4, image, count < WeatherData::kDiskSize ? count : WeatherData::kDiskSize);
    return bytes;
}

bool WriteWeatherFile(const std::string& realPath, const WeatherData& record) {
    const std::vector<uint8_t> bytes = WeatherFileBytes(record);
    return WriteWholeFile(realPath, std::string(bytes.begin(), bytes.end()));
}

bool ParseWeatherSource(const std::string& text, WeatherData* record, std::string* error) {
    record->Clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in the error matches the source text.
        ++number;
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        const size_t equals = trimmed.find('=');
        const bool ok = equals != std::string::npos &&
                        ApplyLine(Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1)), record);
        if (!ok) {
            *error = "bad weather line " + std::to_string(number) + ": " + trimmed;
            return false;
        }
    }
    return true;
}

}  // namespace datakit
