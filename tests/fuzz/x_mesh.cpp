// Fuzzes `.x` model loading as a progressive mesh resource does it: the
// file read by the importer, then cleaned, welded, checked, bounded, given
// normals and turned into a progressive mesh on a recording device. The
// input is written to a file in the working folder, as it is and also
// XOR-ed over a small valid text model.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/EngineGlobals.h"
#include "platform/RecordingDevice.h"
#include "resources/CManager.h"
#include "resources/ResourceType.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/XFileWriter.h"

namespace {

constexpr const char* kFile = "fuzz_mesh.x";

void Check(const uint8_t* data, size_t size) {
    static RecordingDevice* device = new RecordingDevice();
    std::FILE* file = std::fopen(kFile, "wb");
    if (file == nullptr) return;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    g_engine.device = device;
    g_engine.engineRunning = true;
    {
        CManager manager;
        g_engine.resourceManager = &manager;
        const int id = manager.LoadResource(kResourceXMesh, kFile);
        manager.EnsureLoaded(id);
        manager.Release(id);
    }
    g_engine.resourceManager = nullptr;
    device->ClearLog();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string text = FormatXFileText(MakeXGrid(2, "skin.bmp"));
    static const std::vector<uint8_t> seed(text.begin(), text.end());
    return fuzz::CheckRawAndOverSeed(Check, seed, data, size);
}
