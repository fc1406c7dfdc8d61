// A key binding: one key with optional required modifiers (control, shift,
// alt), tied either to a virtual key of the input manager or to an alias
// script of its own whose "MAIN" runs when the key goes down.
#pragma once

#include <cstddef>
#include <cstdint>

class CInput;
class IKeyScriptHost;

class KeyBinding {
public:
    KeyBinding();
    ~KeyBinding();
    KeyBinding(const KeyBinding&) = delete;
    KeyBinding& operator=(const KeyBinding&) = delete;

    // Back to an unbound state: no virtual key, key 0, no modifiers, extra -1;
    // an alias script is deleted through its host.
    void Clear();

    void SetExtra(int extra) { m_extra = extra; }
    void SetVirtualKey(int virtualKey) { m_virtualKey = virtualKey; }

    // Reads a binding text such as "control,shift,x": the text is split at
    // every ',' and each word (cut to 63 characters) goes to ParseKeyName, so
    // modifiers add up and the last other word decides the key. Null or
    // empty text gives key 0. Modifiers already set stay set.
    void Parse(const char* text);

    // One word: "control", "shift" or "alt" (any case) sets that modifier; a
    // key name or "nokey" sets the key; "none" sets no key (0); any other
    // word sets the key of its first character, looked up exactly.
    void ParseKeyName(const char* word);

    // The key's name, or "none" when it has none; modifiers are not written.
    void GetKeyText(char* dest, size_t size) const;

    // The whole binding as a text that Parse reads back to the same binding:
    // the required modifiers ("control", "shift", "alt") and the key's name,
    // separated by ','; "nokey" stands for no key or a key without a name.
    void GetBindingText(char* dest, size_t size) const;

    // Creates a script through the host and loads the file into it; the
    // binding's alias becomes that script. On failure the script slot is
    // deleted again, the debug log gets "Error binding alias to script %s."
    // and the answer is false.
    bool BindAlias(const char* scriptPath, IKeyScriptHost* host);

    // Once per input update: sets the bound virtual key's state from the key
    // and its modifiers, and runs the alias script's "MAIN" when the key went
    // down at this tick with its modifiers held.
    void Update(CInput& input);

    // True when every required modifier is held.
    bool ModifiersHeld(const CInput& input) const;

    int GetVirtualKey() const { return m_virtualKey; }
    int GetAliasScript() const { return m_aliasScript; }
    uint8_t GetKey() const { return m_key; }
    bool NeedsShift() const { return m_shift; }
    bool NeedsAlt() const { return m_alt; }
    bool NeedsControl() const { return m_control; }
    int GetExtra() const { return m_extra; }

private:
    int32_t m_virtualKey = -1;
    int32_t m_aliasScript = -1;
    uint8_t m_key = 0;
    bool m_shift = false;
    bool m_alt = false;
    bool m_control = false;
    int32_t m_extra = -1;
    IKeyScriptHost* m_host = nullptr;
};
