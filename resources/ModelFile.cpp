// Whole-file reads for the model readers.
#include "resources/ModelFile.h"

#include <cstdio>

#include "platform/PathResolver.h"

// The size is measured by seeking to the end and checked against the cap before any memory is
// taken for it. A failure at any step leaves the output empty, so callers never see partial data.
bool ReadModelFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    FILE* f = platform::OpenResolvedFile(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && static_cast<unsigned long>(size) <= kMaxModelFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        // An empty file succeeds without a read, while a short read counts as failure.
        ok = size == 0 || std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

bool ModelFileExists(const std::string& path) {
    FILE* f = platform::OpenResolvedFile(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}
