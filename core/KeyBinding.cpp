// Key bindings: parsing binding texts, naming them, and their per-tick update.
#include "core/KeyBinding.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/CInput.h"
#include "core/KeyNames.h"
#include "core/KeyScriptHost.h"
#include "core/Log.h"

namespace {

constexpr size_t kMaxWord = 63;

void CopyText(char* dest, size_t size, const char* text) {
    if (dest == nullptr || size == 0) {
        return;
    }
    std::snprintf(dest, size, "%s", text);
}

} // namespace

// The member initialisers have already set the alias index to -1, so this call only resets fields
// and never reaches a host.
KeyBinding::KeyBinding() {
    Clear();
}

// An alias script is deleted through the host here. The binding does not own the host, so the host
// must outlive any binding that still holds a script.
KeyBinding::~KeyBinding() {
    Clear();
}

void KeyBinding::Clear() {
    m_virtualKey = -1;
    m_key = 0;
    m_shift = false;
    m_alt = false;
    m_control = false;
    m_extra = -1;
    if (m_aliasScript >= 0 && m_host != nullptr) {
        m_host->DeleteScript(m_aliasScript);
    }
    // With the index at -1, a second Clear, such as the destructor's, does not delete the same
    // script twice. The host pointer stays set, but nothing uses it without an index.
    m_aliasScript = -1;
}

// For "control,x" the first pass sets the control flag; the second finds no named key "x" and
// takes code 45 from the character table. A trailing comma yields one more, empty word, which sets
// the key back to 0.
void KeyBinding::Parse(const char* text) {
    if (text == nullptr || text[0] == '\0') {
        ParseKeyName("");
        return;
    }
    const char* start = text;
    while (true) {
        const char* end = std::strchr(start, ',');
        const size_t length = end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start);
        char word[kMaxWord + 1];
        const size_t kept = length < kMaxWord ? length : kMaxWord;
        std::memcpy(word, start, kept);
        word[kept] = '\0';
        ParseKeyName(word);
        if (end == nullptr) {
            break;
        }
        start = end + 1;
    }
}

void KeyBinding::ParseKeyName(const char* word) {
    if (word == nullptr) {
        word = "";
    }
    if (strcasecmp(word, "control") == 0) {
        m_control = true;
    } else if (strcasecmp(word, "shift") == 0) {
        m_shift = true;
    } else if (strcasecmp(word, "alt") == 0) {
        m_alt = true;
    } else if (strcasecmp(word, "none") == 0) {
        // Named keys are tried before single characters, otherwise "f1" would bind the letter f
        // (33) instead of code 59. "nokey" also passes this test, as its code 255 is not negative.
        m_key = 0;
    } else if (const int named = KeyCodeFromName(word); named >= 0) {
        m_key = static_cast<uint8_t>(named);
    } else {
        m_key = KeyCodeFromChar(word[0]);
    }
}

void KeyBinding::GetKeyText(char* dest, size_t size) const {
    char name[kKeyNameSize];
    if (!KeyNameFromCode(name, sizeof name, m_key)) {
        CopyText(dest, size, "none");
        return;
    }
    CopyText(dest, size, name);
}

void KeyBinding::GetBindingText(char* dest, size_t size) const {
    char name[kKeyNameSize];
    if (!KeyNameFromCode(name, sizeof name, m_key)) {
        CopyText(name, sizeof name, "nokey");
    }
    // The longest prefix, "control,shift,alt,", takes 18 characters and a name at most 63, so the
    // 128 bytes hold any combination uncut.
    char text[kKeyNameSize * 2];
    std::snprintf(text, sizeof text, "%s%s%s%s", m_control ? "control," : "", m_shift ? "shift," : "",
                  m_alt ? "alt," : "", name);
    CopyText(dest, size, text);
}

// The old script must go through the old host, so it is deleted before m_host is replaced. After a
// failure the new host stays stored with index -1, and Update then runs no script.
bool KeyBinding::BindAlias(const char* scriptPath, IKeyScriptHost* host) {
    if (m_aliasScript >= 0 && m_host != nullptr) {
        m_host->DeleteScript(m_aliasScript);
    }
    m_aliasScript = -1;
    m_host = host;
    const char* path = scriptPath != nullptr ? scriptPath : "";
    // A null host gives index -1, which in turn skips the load, so both cases end in the failure
    // branch below without a call on the host.
    const int index = host != nullptr ? host->NewScript() : -1;
    const int loaded = index >= 0 ? host->LoadScript(path, index) : -1;
    if (loaded < 0) {
        if (index >= 0) {
            host->DeleteScript(index);
        }
        LogMessage("Error binding alias to script %s.", path);
        return false;
    }
    m_aliasScript = loaded;
    return true;
}

// Either the left or the right key satisfies a modifier. Modifiers that are not required are not
// looked at, so a plain "x" binding also fires while shift is held.
bool KeyBinding::ModifiersHeld(const CInput& input) const {
    if (m_control && !input.IsKeyDown(KEY_LCONTROL) && !input.IsKeyDown(KEY_RCONTROL)) {
        return false;
    }
    if (m_shift && !input.IsKeyDown(KEY_LSHIFT) && !input.IsKeyDown(KEY_RSHIFT)) {
        return false;
    }
    if (m_alt && !input.IsKeyDown(KEY_LALT) && !input.IsKeyDown(KEY_RALT)) {
        return false;
    }
    return true;
}

void KeyBinding::Update(CInput& input) {
    const bool active = input.IsKeyDown(m_key) && ModifiersHeld(input);
    if (m_virtualKey >= 0) {
        // The state is written on every update, false included, so releasing the key or a required
        // modifier also releases the virtual key.
        input.SetVKState(m_virtualKey, active);
    }
    // Holding the key does not repeat the script, because a fresh hit is needed. Pressing the
    // modifier after the key runs nothing either, since the hit has passed by then.
    if (active && input.IsKeyHit(m_key) && m_aliasScript >= 0 && m_host != nullptr) {
        // The script may rebind keys while it runs; this binding stays valid.
        m_host->RunFunction(m_aliasScript, "MAIN");
    }
}
