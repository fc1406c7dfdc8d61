// Helpers shared by the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

// The fuzz input XOR-ed over a valid seed file: the first bytes of the seed
// are flipped by the input, input bytes past the seed's end are appended.
// An empty input gives the seed itself.
inline std::vector<uint8_t> XorOverSeed(const std::vector<uint8_t>& seed, const uint8_t* data, size_t size) {
    std::vector<uint8_t> mixed = seed;
    for (size_t i = 0; i < size && i < mixed.size(); ++i) mixed[i] ^= data[i];
    if (size > mixed.size()) mixed.insert(mixed.end(), data + mixed.size(), data + size);
    return mixed;
}

// Runs check on the raw input, then on the input XOR-ed over the seed, so
// short inputs also reach the fields deep inside a valid file.
template <class Check>
int CheckRawAndOverSeed(Check check, const std::vector<uint8_t>& seed, const uint8_t* data, size_t size) {
    check(data, size);
    const std::vector<uint8_t> mixed = XorOverSeed(seed, data, size);
    check(mixed.data(), mixed.size());
    return 0;
}

}  // namespace fuzz
