// The output folder, written afresh through a staging folder and the list of
// written files.
#include "tools/FolderRefresh.h"

#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

#include "tools/KitFiles.h"

namespace datakit {
namespace {

namespace fs = std::filesystem;

// A staging folder beside the output, removed with its content at the end.
class StagingFolder {
 public:
  // The process id keeps two runs at once from sharing a folder: "data/demo" in process 42 stages
  // in "data/demo.datakit-42". Anything left under that name is removed first.
  explicit StagingFolder(const fs::path& out) {
    const fs::path parent = out.has_parent_path() ? out.parent_path() : fs::path(".");
    path_ = parent / (out.filename().string() + ".datakit-" + std::to_string(getpid()));
    std::error_code code;
    fs::remove_all(path_, code);
    // create_directories answers false for a folder that already exists, so an old one that could
    // not be removed counts as a failure and its files never mix with the new ones.
    made_ = fs::create_directories(path_, code) && !code;
  }
  ~StagingFolder() {
    std::error_code code;
    fs::remove_all(path_, code);
  }
  // A copy's destructor would delete the folder while the first object still needs it.
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  bool Made() const { return made_; }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
  bool made_ = false;
};

// Paths are relative with '/' between the parts, the same form as the list's entries, so the two
// can be compared as plain strings.
std::set<std::string> FilesUnder(const fs::path& folder) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder).generic_string());
  }
  return files;
}

// A list entry that names a file inside the folder.
bool StaysInside(const std::string& entry) {
  const fs::path path(entry);
  if (entry.empty() || path.is_absolute() || path.has_root_name()) return false;
  // Compares whole parts, so "a..b" passes, while "a/../b" is refused even though it would end up
  // inside.
  for (const fs::path& part : path) {
    if (part == "..") return false;
  }
  return true;
}

// Without a readable list the answer is empty, so a first run removes nothing.
std::vector<std::string> ReadWrittenList(const fs::path& out) {
  std::string text;
  std::vector<std::string> entries;
  if (!ReadWholeFile((out / kWrittenFilesList).string(), &text)) return entries;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // With the '\r' left on, an entry would match no file on disk and its stale file would stay.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (StaysInside(line)) entries.push_back(line);
  }
  return entries;
}

// Removes the file and then each parent folder it leaves empty, up to `out`.
void RemoveStale(const fs::path& out, const std::string& entry) {
  std::error_code code;
  fs::path path = out / entry;
  // symlink_status does not follow links, so a link, a folder or a missing file at this path is
  // left alone.
  if (!fs::is_regular_file(fs::symlink_status(path, code))) return;
  fs::remove(path, code);
  // Climbs until it meets `out`, a folder that still holds something, or an error. For "a/b/c.txt"
  // it removes "a/b" and then "a" if each is empty.
  for (path = path.parent_path(); !code && path != out && fs::is_empty(path, code); path = path.parent_path()) {
    fs::remove(path, code);
  }
}

// A file standing where the file's folders must be (such as an old program
// named like a data folder), or an empty path.
fs::path FileInTheWay(const fs::path& out, const std::string& file) {
  fs::path at = out;
  std::error_code code;
  for (const fs::path& part : fs::path(file).parent_path()) {
    at /= part;
    // is_directory follows links, so a link to a folder is not in the way, but a dangling link is.
    if (fs::exists(fs::symlink_status(at, code)) && !fs::is_directory(at, code)) return at;
  }
  return {};
}

bool CopyInto(const fs::path& staging, const fs::path& out, const std::set<std::string>& files, std::string* error) {
  for (const std::string& file : files) {
    std::string bytes;
    if (!ReadWholeFile((staging / file).string(), &bytes) || !WriteWholeFile((out / file).string(), bytes)) {
      const fs::path blocking = FileInTheWay(out, file);
      *error = "cannot write " + (out / file).string();
      if (!blocking.empty()) *error += ": " + blocking.string() + " is a file where a folder must be";
      return false;
    }
  }
  return true;
}

}  // namespace

bool WriteFolderAfresh(const std::string& out, const FolderWriter& write, std::string* error) {
  const fs::path outPath = fs::path(out).lexically_normal();
  std::error_code code;
  fs::create_directories(outPath, code);
  if (code) {
    *error = "cannot make " + out;
    return false;
  }
  StagingFolder staging(outPath);
  if (!staging.Made()) {
    *error = "cannot make a staging folder beside " + out;
    return false;
  }
  // Until the writer has succeeded, no file in the output is touched.
  if (!write(staging.Path().string(), error)) return false;
  std::set<std::string> files = FilesUnder(staging.Path());
  // The list's own name is reserved: a file the writer made under it is neither copied nor listed.
  files.erase(kWrittenFilesList);
  // Stale files go before the copy, since an old file "data" would otherwise block a new
  // "data/x.txt". The old list must also be read before the new one replaces it.
  for (const std::string& old : ReadWrittenList(outPath)) {
    if (files.count(old) == 0) RemoveStale(outPath, old);
  }
  if (!CopyInto(staging.Path(), outPath, files, error)) return false;
  std::string list;
  // Written last, once the files it names are in place. The set keeps them sorted, so the same
  // files give the same list.
  for (const std::string& file : files) list += file + "\n";
  if (!WriteWholeFile((outPath / kWrittenFilesList).string(), list)) {
    *error = "cannot write " + (outPath / kWrittenFilesList).string();
    return false;
  }
  return true;
}

}  // namespace datakit
