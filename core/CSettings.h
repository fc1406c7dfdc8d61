// The settings kept in "defaults.dat": a display record (read and written
// back, not applied) and the input manager's virtual-key bindings.
#pragma once

#include <cstdio>

#include "core/DefaultsDatFormat.h"

class CInput;

class CSettings {
public:
    CSettings() = default;  // 0, 800, 600, 32

    // Reads the file (a Windows path, through the path resolver). The binding
    // block is read into the published input manager (g_engine.input) when
    // there is one. Missing file: debug log "%s not found, using defaults.",
    // false, nothing changes. A short record: "Couldn't read CSettings size
    // info" or "Couldn't read CSetting info", false, bindings not read.
    bool Load(const char* path);
    // Creates the file and writes the record and, when the input manager is
    // published, its bindings. Failure: "Error saving CSettings to %s.", false.
    bool Save(const char* path) const;

    // The same on an open stream with an explicit input manager (may be null).
    bool LoadFrom(std::FILE* file, CInput* input);
    bool SaveTo(std::FILE* file, const CInput* input) const;

    const SettingsRecord& GetRecord() const { return m_record; }
    void SetRecord(const SettingsRecord& record) { m_record = record; }

private:
    SettingsRecord m_record;
};
