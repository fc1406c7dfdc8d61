// Folder listing with opendir/readdir.
#include "platform/DirectoryList.h"

#include <dirent.h>
#include <sys/stat.h>

namespace platform {

// Reads one folder entry by entry into the caller's list, which is emptied first, so a folder that
// cannot be opened leaves it empty.
bool ListDirectory(const std::string& realFolder, std::vector<DirectoryEntry>& entries) {
    entries.clear();
    DIR* dir = opendir(realFolder.empty() ? "." : realFolder.c_str());
    if (dir == nullptr) {
        return false;
    }
    const std::string prefix = realFolder.empty() ? std::string() :
        (realFolder.back() == '/' ? realFolder : realFolder + "/");
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        DirectoryEntry e;
        e.name = name;
        if (entry->d_type == DT_DIR) {
            e.isDirectory = true;
        } else if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            // A link, or an entry of unknown type, is settled by stat, which follows links. A
            // broken link fails there and counts as no folder.
            struct stat st {};
            e.isDirectory = stat((prefix + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back(std::move(e));
    }
    closedir(dir);
    return true;
}

} // namespace platform
