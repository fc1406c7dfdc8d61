// The demo folder builder.
#include "tools/DemoBuilder.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "tools/ArchiveWriter.h"
#include "tools/DemoEffects.h"
#include "tools/DemoSounds.h"
#include "tools/DemoWorld.h"
#include "tools/FolderRefresh.h"
#include "tools/GeneratedTextures.h"
#include "tools/InterfaceArt.h"
#include "tools/KitFiles.h"
#include "tools/ScriptTextWriter.h"

namespace datakit {
namespace {

namespace fs = std::filesystem;

// Relative path with backslashes, as the engine names files.
std::string WindowsName(const fs::path& relative) {
  // generic_string gives forward slashes on every platform, so only those need replacing.
  std::string name = relative.generic_string();
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

bool WriteScripts(const fs::path& source, const fs::path& out, std::vector<ArchiveMember>* members,
                  std::string* error) {
  const fs::path scripts = source / "script";
  // A source without scripts is valid and adds no members.
  if (!fs::is_directory(scripts)) return true;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(scripts)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting keeps the order of the archive's members the
  // same from build to build.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // Taken relative to source rather than to the script folder, so the "script" part stays in the
    // name: source/script/init.c becomes script\init.c.
    const fs::path relative = fs::relative(file, source);
    std::string utf8;
    if (!ReadWholeFile(file.string(), &utf8)) {
      *error = "cannot read " + file.string();
      return false;
    }
    // The converted text, not the UTF-8 source, goes both to the loose file and into the archive.
    const std::string text = Utf8ToScriptText(utf8);
    if (!WriteWholeFile((out / relative).string(), text)) {
      *error = "cannot write " + (out / relative).string();
      return false;
    }
    members->push_back({WindowsName(relative), text, true});
  }
  return true;
}

bool CopyFiles(const fs::path& source, const fs::path& out, std::string* error) {
  const fs::path files = source / "files";
  if (!fs::is_directory(files)) return true;
  for (const auto& entry : fs::recursive_directory_iterator(files)) {
    if (!entry.is_regular_file()) continue;
    std::string bytes;
    // Here the "files" part is dropped: files/a/b.txt lands in out/a/b.txt. These copies are not
    // added to the archive.
    const fs::path target = out / fs::relative(entry.path(), files);
    if (!ReadWholeFile(entry.path().string(), &bytes) || !WriteWholeFile(target.string(), bytes)) {
      *error = "cannot copy " + entry.path().string();
      return false;
    }
  }
  return true;
}

// Runs the build steps in turn and stops at the first failure, with earlier output left in the
// folder. The generated art, world and sounds go straight to disk, while scripts and effects also
// share the member list that becomes the archive.
bool WriteDemoFolder(const std::string& source, const std::string& out, std::string* error) {
  std::error_code code;
  // An existing folder is not an error, so code is set only when the folder cannot be made.
  fs::create_directories(out, code);
  if (code) {
    *error = "cannot make " + out;
    return false;
  }
  std::string kit;
  // The recipes are optional: if the file cannot be read the step is skipped, but a recipe that
  // fails to parse ends the build.
  if (ReadWholeFile(source + "/textures.kit", &kit)) {
    std::vector<TextureRecipe> recipes;
    if (!ParseTextureRecipes(kit, &recipes, error) || !WriteGeneratedTextures(out, recipes, error)) {
      return false;
    }
  }
  // The town zone, its objects and the props category.
  if (!WriteDemoWorld(out, error)) {
    return false;
  }
  // The panels, arrows, title, button, meter and pointer of the interface.
  if (!WriteInterfaceArt(out, error)) {
    return false;
  }
  // The effects and the tune.
  if (!WriteDemoSounds(out, error)) {
    return false;
  }
  std::vector<ArchiveMember> members;
  // The list must be filled before the archive is written below, and scripts come before effects
  // in it.
  if (!WriteScripts(source, out, &members, error) || !WriteDemoEffects(source, out, &members, error) ||
      !CopyFiles(source, out, error)) {
    return false;
  }
  const std::string archive = out + "/data/resource.dat";
  if (!WriteArchive(archive.c_str(), members)) {
    *error = "cannot write data\\resource.dat";
    return false;
  }
  return true;
}

}  // namespace

bool BuildDemoFolder(const std::string& source, const std::string& out, std::string* error) {
  // The callback builds in the folder it is handed and never uses out itself, so WriteFolderAfresh
  // decides where the files go.
  return WriteFolderAfresh(
      out, [&source](const std::string& folder, std::string* why) { return WriteDemoFolder(source, folder, why); },
      error);
}

}  // namespace datakit
