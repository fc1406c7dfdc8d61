// The input manager's key-binding operations: binding virtual keys and alias
// scripts, the per-tick pass over the bindings, and the binding block of
// "defaults.dat".
#include <cstdio>

#include "core/CInput.h"
#include "core/DefaultsDatFormat.h"
#include "core/KeyBinding.h"
#include "core/Log.h"

int CInput::FindFirstBinding(int virtualKey) const {
    for (size_t index = 0; index < m_bindings.size(); ++index) {
        if (m_bindings[index]->GetVirtualKey() == virtualKey) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

const KeyBinding* CInput::GetBinding(int index) const {
    if (index < 0 || index >= GetBindingCount()) {
        return nullptr;
    }
    return m_bindings[static_cast<size_t>(index)].get();
}

// Reuses the virtual key's first binding or appends one. An index that is not
// a virtual key binds nothing and answers -1.
int CInput::BindVK(const char* text, int virtualKey) {
    if (virtualKey < 0 || virtualKey >= GetVKCount()) {
        return -1;
    }
    int index = FindFirstBinding(virtualKey);
    if (index >= 0) {
        m_bindings[static_cast<size_t>(index)]->Clear();
    } else {
        m_bindings.push_back(std::make_unique<KeyBinding>());
        index = GetBindingCount() - 1;
    }
    KeyBinding& binding = *m_bindings[static_cast<size_t>(index)];
    binding.Parse(text);
    binding.SetVirtualKey(virtualKey);
    return index;
}

int CInput::VKeySet(const char* virtualKeyName, const char* text) {
    const int virtualKey = FindVK(virtualKeyName);
    if (virtualKey < 0) {
        LogErrorMessage("Unable to find virtual key %s.", virtualKeyName != nullptr ? virtualKeyName : "");
        return -1;
    }
    return BindVK(text, virtualKey);
}

void CInput::VKeyToString(char* dest, size_t size, const char* virtualKeyName) const {
    if (dest == nullptr || size == 0) {
        return;
    }
    const int virtualKey = FindVK(virtualKeyName);
    if (virtualKey < 0) {
        std::snprintf(dest, size, "%s", "BADVKEY");
        return;
    }
    const int index = FindFirstBinding(virtualKey);
    if (index < 0) {
        std::snprintf(dest, size, "%s", "none");
        return;
    }
    m_bindings[static_cast<size_t>(index)]->GetKeyText(dest, size);
}

int CInput::BindKeyToScript(const char* text, const char* scriptPath, int extra) {
    m_bindings.push_back(std::make_unique<KeyBinding>());
    KeyBinding& binding = *m_bindings.back();
    binding.SetExtra(extra);
    binding.Parse(text);
    binding.BindAlias(scriptPath, m_scriptHost);
    return GetBindingCount() - 1;
}

// Walks by index up to the count of this pass's start: a script that adds
// bindings while it runs neither invalidates the walk nor fires them now.
void CInput::UpdateBindings() {
    const size_t count = m_bindings.size();
    for (size_t index = 0; index < count && index < m_bindings.size(); ++index) {
        m_bindings[index]->Update(*this);
    }
}

// Writes the count of virtual-key bindings, then each one's index and whole
// binding text, in table order.
bool CInput::SaveBindings(std::FILE* file) const {
    int32_t count = 0;
    for (const auto& binding : m_bindings) {
        if (binding->GetVirtualKey() >= 0) {
            ++count;
        }
    }
    bool ok = defaults_dat::WriteInt32(file, count);
    for (const auto& binding : m_bindings) {
        if (!ok || binding->GetVirtualKey() < 0) {
            continue;
        }
        SavedBinding saved;
        saved.virtualKey = binding->GetVirtualKey();
        char text[kSavedKeyTextSize];
        binding->GetBindingText(text, sizeof text);
        defaults_dat::SetSavedKeyText(saved, text);
        ok = defaults_dat::WriteSavedBinding(file, saved);
    }
    return ok;
}

// Reads the binding block; a record whose index is not a virtual key is
// passed over. Errors are logged and answer false; the bindings read before
// stay bound.
bool CInput::LoadBindings(std::FILE* file) {
    int32_t count = 0;
    if (!defaults_dat::ReadInt32(file, count)) {
        LogErrorMessage("Error reading key bindings.");
        return false;
    }
    for (int32_t record = 0; record < count; ++record) {
        int32_t virtualKey = -1;
        if (!defaults_dat::ReadInt32(file, virtualKey)) {
            LogErrorMessage("Error reading vk info");
            return false;
        }
        char text[kSavedKeyTextSize];
        if (!defaults_dat::ReadSavedKeyText(file, text)) {
            LogErrorMessage("Error reading vkey info");
            return false;
        }
        if (virtualKey >= 0 && virtualKey < GetVKCount()) {
            BindVK(text, virtualKey);
        }
    }
    return true;
}
