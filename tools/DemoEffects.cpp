// The demo's skies, sprites, weathers and particle descriptions.
#include "tools/DemoEffects.h"

#include <algorithm>
#include <filesystem>

#include "tools/EffectTextures.h"
#include "tools/KitFiles.h"
#include "tools/ParticleDescriptionWriter.h"
#include "tools/SkyTextures.h"
#include "tools/WeatherFileWriter.h"

namespace datakit {
namespace {

namespace fs = std::filesystem;

// Turns the "effects" source folder into output files and archive members. The entry point at the
// end runs three steps in order: the two kits, the weathers, then the particle descriptions. Each
// step stops at its first failure with a reason in *error, and files written before that stay
// where they are. Only the particle step adds to the archive's members.
std::vector<fs::path> FilesIn(const fs::path& folder, const std::string& extension, bool recursive) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    auto take = [&](const fs::directory_entry& entry) {
        if (entry.is_regular_file() && (extension.empty() || entry.path().extension() == extension))
            files.push_back(entry.path());
    };
    if (recursive) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) take(entry);
    } else {
        for (const auto& entry : fs::directory_iterator(folder)) take(entry);
    }
    // Directory iterators promise no order; sorting gives each build the same sequence of archive
    // members and the same first failure.
    std::sort(files.begin(), files.end());
    return files;
}

bool WriteKits(const fs::path& effects, const std::string& out, std::string* error) {
    std::string text;
    // A kit that cannot be read is passed over, so a source folder may have either, both or
    // neither; one that reads but does not parse ends the build.
    if (ReadWholeFile((effects / "sky.kit").string(), &text)) {
        std::vector<SkyRecipe> skies;
        if (!ParseSkyRecipes(text, &skies, error) || !WriteSkies(out, skies, error)) return false;
    }
    if (ReadWholeFile((effects / "sprites.kit").string(), &text)) {
        std::vector<EffectTextureRecipe> sprites;
        if (!ParseEffectTextureRecipes(text, &sprites, error) || !WriteEffectTextures(out, sprites, error)) return false;
    }
    return true;
}

bool WriteWeathers(const fs::path& effects, const std::string& out, std::string* error) {
    for (const fs::path& file : FilesIn(effects, ".weather", false)) {
        std::string text;
        WeatherData record;
        if (!ReadWholeFile(file.string(), &text) || !ParseWeatherSource(text, &record, error)) {
            *error = file.filename().string() + ": " + (error->empty() ? "cannot read" : *error);
            return false;
        }
        // Only the last extension is dropped: "rain.weather" becomes "data/rain.dat".
        const std::string target = out + "/data/" + file.stem().string() + ".dat";
        if (!WriteWeatherFile(target, record)) {
            *error = "cannot write " + target;
            return false;
        }
    }
    return true;
}

// The descriptions of "particle\" and the player's under "rulvan\".
std::vector<fs::path> ParticleSources(const fs::path& effects) {
    // The empty extension takes every file at any depth here, while the player's folder gives only
    // its own ".pss" files.
    std::vector<fs::path> files = FilesIn(effects / "particle", "", true);
    const std::vector<fs::path> player = FilesIn(effects / "rulvan", ".pss", false);
    files.insert(files.end(), player.begin(), player.end());
    return files;
}

bool WriteParticles(const fs::path& effects, const std::string& out, std::vector<ArchiveMember>* members,
                    std::string* error) {
    for (const fs::path& file : ParticleSources(effects)) {
        std::string source, bytes;
        // Relative to the effects folder, so "effects/particle/a/b.pss" lands in
        // "particle/a/b.pss" under the output.
        const fs::path relative = fs::relative(file, effects);
        if (!ReadWholeFile(file.string(), &source) || !MakeParticleDescriptionFile(source, &bytes, error)) {
            *error = relative.generic_string() + ": " + *error;
            return false;
        }
        std::string name = relative.generic_string();
        if (!WriteWholeFile(out + "/" + name, bytes)) {
            *error = "cannot write " + name;
            return false;
        }
        // Done after the disk write, which needs forward slashes; the archive gets the same path
        // with backslashes, as "particle\a\b.pss".
        std::replace(name.begin(), name.end(), '/', '\\');
        members->push_back({name, bytes, true});
    }
    return true;
}

}  // namespace

// The && chain skips the later steps once one fails. Members found before a failing particle file
// stay in the list.
bool WriteDemoEffects(const std::string& source, const std::string& out, std::vector<ArchiveMember>* members,
                      std::string* error) {
    const fs::path effects = fs::path(source) / "effects";
    if (!fs::is_directory(effects)) return true;
    return WriteKits(effects, out, error) && WriteWeathers(effects, out, error) &&
           WriteParticles(effects, out, members, error);
}

}  // namespace datakit
