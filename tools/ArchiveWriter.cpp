// The data kit's zip archive writer.
#include "tools/ArchiveWriter.h"

#include "platform/PathResolver.h"
#include "platform/ZipWriter.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Turns a list of named byte strings into a zip archive on disk. CollectArchiveMembers can fill
// that list from files. WriteArchive resolves the target path, makes its parent folder, and copies
// the members into the zip writer's records with their backslashes turned to slashes by SlashName.
std::string SlashName(std::string name) {
    for (char& c : name) {
        if (c == '\\') {
            c = '/';
        }
    }
    return name;
}

} // namespace

bool WriteArchive(const char* archivePath, const std::vector<ArchiveMember>& members) {
    const std::string real = platform::ResolvePath(archivePath);
    if (real.empty()) {
        return false;
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(real).parent_path();
    // The parent is empty for a bare file name. An error in making the folders is not reported
    // here; the result comes from the archive write alone.
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ec);
    }
    std::vector<platform::ZipWriterMember> zipMembers;
    for (const ArchiveMember& m : members) {
        platform::ZipWriterMember z;
        z.name = SlashName(m.name);
        z.data = m.data;
        z.compress = m.compress;
        zipMembers.push_back(std::move(z));
    }
    const bool ok = platform::WriteZipArchive(real, zipMembers);
    // Done whether or not the write succeeded, since folders may have been created either way.
    platform::DropPathCache();
    return ok;
}

bool CollectArchiveMembers(const std::string& baseFolder, const std::vector<std::string>& names,
                           std::vector<ArchiveMember>& members) {
    for (const std::string& name : names) {
        const std::string path = baseFolder.empty() ? name : baseFolder + "/" + name;
        std::ifstream in(platform::ResolvePath(path.c_str()), std::ios::binary);
        if (!in) {
            // Members read before the failing file stay in the caller's list.
            return false;
        }
        ArchiveMember m;
        m.name = name;
        m.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        members.push_back(std::move(m));
    }
    return true;
}
