// Fuzzes the zip member reader: any byte image opened as an archive either
// fails or gives members whose reported size matches the bytes read, within
// the size cap, in both the allocating and the caller-buffer forms.
#include "core/CZipFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ZipArchive.h"

namespace {

void Put16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A one-member archive around fuzzed member bytes, with a fuzzed method,
// declared size and CRC, so the size checks and the unpacking are reached
// without the fuzzer first having to find the zip structure.
std::string WrapInArchive(const uint8_t* data, size_t size) {
    const uint32_t method = (data[1] & 1) ? 8 : 0;
    const uint32_t declared = Get32(data + 2);
    const uint32_t crc = Get32(data + 6);
    const std::string name = "Script/Init.c";
    const std::string body(reinterpret_cast<const char*>(data + 10), size - 10);
    std::string zip;
    Put32(zip, 0x04034b50);
    Put16(zip, 20);
    Put16(zip, 0);
    Put16(zip, method);
    Put32(zip, 0);
    Put32(zip, crc);
    Put32(zip, uint32_t(body.size()));
    Put32(zip, declared);
    Put16(zip, uint32_t(name.size()));
    Put16(zip, 0);
    zip += name + body;
    const uint32_t central = uint32_t(zip.size());
    Put32(zip, 0x02014b50);
    Put16(zip, 20);
    Put16(zip, 20);
    Put16(zip, 0);
    Put16(zip, method);
    Put32(zip, 0);
    Put32(zip, crc);
    Put32(zip, uint32_t(body.size()));
    Put32(zip, declared);
    Put16(zip, uint32_t(name.size()));
    Put32(zip, 0);  // extra and comment lengths
    Put32(zip, 0);  // disk and internal attributes
    Put32(zip, 0);  // external attributes
    Put32(zip, 0);  // local header offset
    zip += name;
    const uint32_t centralSize = uint32_t(zip.size()) - central;
    Put32(zip, 0x06054b50);
    Put32(zip, 0);
    Put16(zip, 1);
    Put16(zip, 1);
    Put32(zip, centralSize);
    Put32(zip, central);
    Put16(zip, 0);
    return zip;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs starting with 'W' are member bytes wrapped in a valid archive.
    std::string wrapped;
    if (size >= 10 && data[0] == 'W') {
        wrapped = WrapInArchive(data, size);
        data = reinterpret_cast<const uint8_t*>(wrapped.data());
        size = wrapped.size();
    }
    CZipFile zip;
    if (!zip.OpenMemory(data, size)) {
        return 0;
    }
    auto listing = platform::ZipArchive::OpenMemory(data, size);
    std::vector<std::string> names = listing ? listing->MemberNames() : std::vector<std::string>();
    names.push_back("SCRIPT\\Init.c");
    int tried = 0;
    for (const std::string& name : names) {
        if (++tried > 8) {
            break;
        }
        (void)zip.Contains(name.c_str());
        char* block = nullptr;
        uint32_t memberSize = 0;
        uint32_t got = 0;
        if (zip.LoadFile(name.c_str(), &block, 0, &memberSize, &got)) {
            if (got != memberSize || memberSize > CZipFile::kMaxMemberBytes) {
                std::abort();
            }
            block[memberSize] = 0;  // the two spare bytes belong to the caller
            block[memberSize + 1] = 0;
        }
        delete[] block;
        std::vector<char> small(64);
        char* into = small.data();
        (void)zip.LoadFile(name.c_str(), &into, uint32_t(small.size()), nullptr, &got);
        if (got > small.size()) {
            std::abort();
        }
    }
    return 0;
}
