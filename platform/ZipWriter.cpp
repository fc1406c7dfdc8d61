// Writing zip archives with minizip's zip.h (data kit and test fixtures).
#include "platform/ZipWriter.h"

#include <zip.h>
#include <zlib.h>

namespace platform {
namespace {

// Writes the members one after another into a new archive, by one of two routes. An ordinary
// member lets minizip deflate or store the data and work out its size and CRC. A member with
// either override goes in raw, and the caller's figures are recorded when the entry is closed.
bool WriteNormal(zipFile zf, const ZipWriterMember& m) {
    zip_fileinfo info{};
    const int method = m.compress ? Z_DEFLATED : 0;
    const int level = m.compress ? Z_DEFAULT_COMPRESSION : 0;
    if (zipOpenNewFileInZip(zf, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level) != ZIP_OK) {
        return false;
    }
    const bool wrote = m.data.empty() ||
        zipWriteInFileInZip(zf, m.data.data(), unsigned(m.data.size())) == ZIP_OK;
    // The entry is closed even after a failed write, so the next member can be opened.
    return zipCloseFileInZip(zf) == ZIP_OK && wrote;
}

// Stores the data raw (uncompressed) and declares the size and CRC given.
bool WriteDeclared(zipFile zf, const ZipWriterMember& m) {
    zip_fileinfo info{};
    if (zipOpenNewFileInZip2(zf, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1) != ZIP_OK) {
        return false;
    }
    const bool wrote = m.data.empty() ||
        zipWriteInFileInZip(zf, m.data.data(), unsigned(m.data.size())) == ZIP_OK;
    const uLong realCrc = crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), uInt(m.data.size()));
    // In raw mode minizip computes no CRC, so one must be supplied here.
    const uLong crc = m.overrideCrc ? m.declaredCrc : realCrc;
    return zipCloseFileInZipRaw(zf, uLong(m.declaredSize), crc) == ZIP_OK && wrote;
}

} // namespace

bool WriteZipArchive(const std::string& realPath, const std::vector<ZipWriterMember>& members) {
    zipFile zf = zipOpen64(realPath.c_str(), APPEND_STATUS_CREATE);
    if (zf == nullptr) {
        return false;
    }
    bool ok = true;
    for (const ZipWriterMember& m : members) {
        const bool raw = m.overrideDeclared || m.overrideCrc;
        ZipWriterMember copy = m;
        // With only the CRC overridden, the declared size falls back to the real one.
        if (raw && !m.overrideDeclared) {
            copy.declaredSize = m.data.size();
        }
        // The write stands before "&& ok", so later members are still attempted after a failure.
        ok = (raw ? WriteDeclared(zf, copy) : WriteNormal(zf, m)) && ok;
    }
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

} // namespace platform
