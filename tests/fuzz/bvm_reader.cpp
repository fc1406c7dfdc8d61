// Fuzzes the BVM reader: any byte image is either decoded into a model whose
// corners and animations lie inside its arrays, or refused.
#include <cstdint>
#include <cstdlib>

#include "resources/CBvmModelData.h"
#include "tools/BvmWriter.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Check(const uint8_t* data, size_t size) {
    CBvmModelData model;
    if (!model.Parse(data, size, "fuzz.bvm")) return;
    for (const auto& a : model.anims)
        if (a.start < 0 || a.end >= static_cast<int>(model.frames.size())) std::abort();
    for (const auto& frame : model.frames)
        for (size_t j = 0; j < model.indices.size(); ++j) {
            volatile float p = frame.points[static_cast<size_t>(model.indices[j]) * 3 + 2];
            volatile float n = model.normals[j * 3 + 2];
            volatile float t = model.texCoords[j * 2 + 1];
            (void)p;
            (void)n;
            (void)t;
        }
}

BvmWriterModel Seed() {
    BvmWriterModel m = MakeBvmTriangle(4);
    m.anims = {{"RUN", 0, 3, 4}};
    return m;
}

}  // namespace

// The input is read as it is, and also XOR-ed over a valid model.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> seed = EncodeBvm(Seed());
    return fuzz::CheckRawAndOverSeed(Check, seed, data, size);
}
