// Fuzzes the texture list parser: every entry it returns has an id in the
// fixed range and a bounded file name.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "resources/TextureList.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto entries = ParseTextureList(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& e : entries)
        if (e.id < 1 || e.id > kTextureListMaxId || e.file.size() > kTextureListFieldMax) std::abort();
    return 0;
}
