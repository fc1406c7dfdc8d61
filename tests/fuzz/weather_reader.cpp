// Fuzzes the weather file reader and the weather thing that applies what
// it read: sky box and dome made, changed and killed, light, ambient colour
// and fog set on a recording device, a flash and a fade toward the record.
// The input is read as it is and also XOR-ed over a full weather file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "effects/CWeather.h"
#include "platform/RecordingDevice.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/WeatherFileWriter.h"

namespace {

void Check(const uint8_t* data, size_t size) {
    static RecordingDevice* device = new RecordingDevice();
    static CThingList* list = [] {
        auto* l = new CThingList();
        g_engine.thingList = l;
        return l;
    }();
    static CWeather* weather = [] {
        auto* w = new CWeather();
        list->AddThing(w);
        return w;
    }();
    g_engine.device = device;
    g_engine.engineRunning = true;
    WeatherData record;
    if (WeatherData::LoadFromBytes(record, data, size)) {
        weather->ApplyData(record);
        weather->Flash(0);
        weather->Think();
        weather->UpdateFade();
    }
    list->RemoveKilled();
    device->ClearLog();
}

std::vector<uint8_t> Seed() {
    WeatherData r;
    r.Clear();
    std::strcpy(r.faces[0], "top.dds");
    std::strcpy(r.faces[3], "east.dds");
    std::strcpy(r.domeTexture, "dome.bmp");
    r.skyBoxSize = 10;
    r.fogEnd = 100;
    r.domeScale[0] = r.domeScale[1] = r.domeScale[2] = 30;
    return datakit::WeatherFileBytes(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> seed = Seed();
    return fuzz::CheckRawAndOverSeed(Check, seed, data, size);
}
