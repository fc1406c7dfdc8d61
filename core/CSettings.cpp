// Loading and saving "defaults.dat".
#include "core/CSettings.h"

#include "core/CInput.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "platform/PathResolver.h"

// A null path is replaced by an empty string, so the log's %s never receives null. The parsing is
// left to LoadFrom, and the stream is closed here whether or not that succeeds.
bool CSettings::Load(const char* path) {
    const char* shown = path != nullptr ? path : "";
    std::FILE* file = platform::OpenResolvedFile(shown, "rb");
    if (file == nullptr) {
        LogMessage("%s not found, using defaults.", shown);
        return false;
    }
    const bool ok = LoadFrom(file, g_engine.input);
    std::fclose(file);
    return ok;
}

bool CSettings::LoadFrom(std::FILE* file, CInput* input) {
    // Zeroed before reading, so a failed read leaves zeros rather than the previous settings.
    m_record = SettingsRecord{0, 0, 0, 0};
    uint32_t size = 0;
    if (!defaults_dat::ReadUInt32(file, size)) {
        LogErrorMessage("Couldn't read CSettings size info");
        return false;
    }
    // Filled separately and copied to m_record only after a complete read, so a partly read record
    // is never kept.
    SettingsRecord record{0, 0, 0, 0};
    if (!defaults_dat::ReadSettingsRecord(file, size, record)) {
        LogErrorMessage("Couldn't read CSetting info");
        return false;
    }
    m_record = record;
    // The bindings follow the record in the stream, so this must come after the record read.
    if (input != nullptr) {
        input->LoadBindings(file);
    }
    return true;
}

bool CSettings::Save(const char* path) const {
    const char* shown = path != nullptr ? path : "";
    std::FILE* file = platform::OpenResolvedFile(shown, "wb");
    if (file == nullptr) {
        LogErrorMessage("Error saving CSettings to %s.", shown);
        return false;
    }
    bool ok = SaveTo(file, g_engine.input);
    // fclose flushes buffered data, so a write error may first show here. It stands left of && so
    // that the file is closed even when SaveTo failed.
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        LogErrorMessage("Error saving CSettings to %s.", shown);
    }
    return ok;
}

bool CSettings::SaveTo(std::FILE* file, const CInput* input) const {
    bool ok = defaults_dat::WriteSettingsRecord(file, m_record);
    if (ok && input != nullptr) {
        ok = input->SaveBindings(file);
    }
    return ok;
}
