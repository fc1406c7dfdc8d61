// Sound files from disk or from the archive.
#include "sound/SoundFile.h"

#include <cctype>
#include <cstdio>

#include "core/CZipFile.h"
#include "core/EngineGlobals.h"
#include "platform/PathResolver.h"
#include "script/CScriptEngine.h"

namespace {

// Turns a sound's path into a cache key or into its bytes. Both entry points ask disk and archive
// in the same order, so the key and the bytes for one path name the same source unless files
// change in between. The archive belongs to the script engine and counts as absent while that
// engine is missing or its zip is closed.
CZipFile* OpenArchive() {
    CScriptEngine* engine = g_engine.scriptEngine;
    if (engine == nullptr || !engine->GetZip().IsOpen()) return nullptr;
    return &engine->GetZip();
}

bool ReadDiskFile(const char* path, std::vector<uint8_t>* bytes) {
    FILE* file = platform::OpenResolvedFile(path, "rb");
    if (file == nullptr) return false;
    bytes->clear();
    uint8_t chunk[65536];
    bool ok = true;
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        // Checked before the append, so the buffer stays within the limit; a file of exactly that
        // size still passes.
        if (bytes->size() + got > kMaxSoundFileBytes) {
            ok = false;
            break;
        }
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    // fread gives 0 both at the end of the file and on an error; ferror tells them apart.
    if (std::ferror(file)) ok = false;
    std::fclose(file);
    return ok;
}

}  // namespace

std::string SoundFileKey(const char* path) {
    if (path == nullptr || *path == 0) return {};
    if (platform::ResolvedFileExists(path)) return "disk:" + platform::ResolvePath(path);
    const CZipFile* zip = OpenArchive();
    if (zip == nullptr || !zip->Contains(path)) return {};
    std::string member = "archive:";
    for (const char* c = path; *c; ++c) {
        // Folding slashes and case gives Snd\Hit.wav and snd/hit.wav the same key,
        // archive:snd/hit.wav.
        member.push_back(*c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(*c))));
    }
    return member;
}

bool ReadSoundFile(const char* path, std::vector<uint8_t>* bytes) {
    if (path == nullptr || *path == 0) return false;
    if (platform::ResolvedFileExists(path)) return ReadDiskFile(path, bytes);
    CZipFile* zip = OpenArchive();
    if (zip == nullptr || !zip->Contains(path)) return false;
    std::vector<char> member;
    if (!zip->LoadFile(path, member) || member.size() > kMaxSoundFileBytes) return false;
    bytes->assign(member.begin(), member.end());
    return true;
}
