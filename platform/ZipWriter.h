// Writing zip archives through minizip, for the data kit and tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ZipWriterMember {
    std::string name;          // stored as given
    std::string data;
    bool compress = true;      // deflate, else stored
    // Damage for tests: when set, the member is stored raw with this
    // declared uncompressed size (and the real CRC of the data unless
    // declaredCrc is set), so a reader sees a size the data does not hold.
    bool overrideDeclared = false;
    uint64_t declaredSize = 0;
    bool overrideCrc = false;
    uint32_t declaredCrc = 0;
};

// Writes a new archive at a real path (replacing any file there); false on
// any failure.
bool WriteZipArchive(const std::string& realPath, const std::vector<ZipWriterMember>& members);

} // namespace platform
