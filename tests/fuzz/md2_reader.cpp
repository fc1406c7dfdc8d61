// Fuzzes the MD2 reader: any byte image is either decoded into a model whose
// triangles index inside its arrays, or refused.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "resources/CMd2Reader.h"
#include "tools/Md2Writer.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Check(const uint8_t* data, size_t size) {
    Md2Model model;
    std::string why;
    if (!CMd2Reader::Parse(data, size, model, why)) return;
    for (int t = 0; t < model.triangleCount; ++t)
        for (int c = 0; c < 3; ++c) {
            const int v = model.triangles[static_cast<size_t>(t) * 6 + c];
            const int tc = model.triangles[static_cast<size_t>(t) * 6 + 3 + c];
            if (v >= model.vertexCount || tc >= model.texCoordCount) std::abort();
            volatile float x = model.framePoints.back()[static_cast<size_t>(v) * 3];
            volatile float u = model.texCoords[static_cast<size_t>(tc) * 2];
            (void)x;
            (void)u;
        }
}

}  // namespace

// The input is read as it is, and also XOR-ed over a valid model (its first
// bytes), so short inputs reach every field of a well-formed file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> seed = EncodeMd2(MakeMd2Quad({"run1", "run2", "run3", "jump1", "end1"}));
    return fuzz::CheckRawAndOverSeed(Check, seed, data, size);
}
