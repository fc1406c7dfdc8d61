// Fuzz target: the "defaults.dat" reader (record and binding block), then a
// save of what was read and a second load of that save, which must agree.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/CInput.h"
#include "core/CSettings.h"
#include "core/KeyBinding.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Joins the bindings in index order as "key=text;" pieces, so one string comparison shows a
// difference in count, order, key or text.
std::string AllBindingTexts(const CInput& input) {
    std::string texts;
    for (int i = 0; i < input.GetBindingCount(); ++i) {
        char text[64];
        input.GetBinding(i)->GetBindingText(text, sizeof text);
        texts += std::to_string(input.GetBinding(i)->GetVirtualKey()) + "=" + text + ";";
    }
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Some C libraries refuse a zero-length fmemopen, so an empty input opens one byte instead;
    // "rb" only reads, which makes the const_cast harmless.
    std::FILE* file = fmemopen(const_cast<uint8_t*>(size > 0 ? data : reinterpret_cast<const uint8_t*>("")),
                               size > 0 ? size : 1, "rb");
    if (file == nullptr) {
        return 0;
    }
    // Uses up that one byte, leaving LoadFrom at the end of the stream.
    if (size == 0) {
        std::fgetc(file);  // an empty stream
    }
    CInput input;
    CSettings settings;
    const bool loaded = settings.LoadFrom(file, &input);
    std::fclose(file);
    if (!loaded) {
        return 0;
    }

    char* buffer = nullptr;
    size_t length = 0;
    std::FILE* out = open_memstream(&buffer, &length);
    if (out == nullptr) {
        return 0;
    }
    settings.SaveTo(out, &input);
    // open_memstream guarantees buffer and length only after a flush or close, so this must
    // precede the reload.
    std::fclose(out);

    std::FILE* again = fmemopen(buffer, length, "rb");
    CInput reloaded;
    CSettings settingsAgain;
    if (again != nullptr) {
        // A failed load short-circuits the comparisons; the records must match byte for byte.
        if (!settingsAgain.LoadFrom(again, &reloaded) || AllBindingTexts(reloaded) != AllBindingTexts(input) ||
            std::memcmp(&settingsAgain.GetRecord(), &settings.GetRecord(), sizeof(SettingsRecord)) != 0) {
            std::abort();
        }
        std::fclose(again);
    }
    // The caller owns open_memstream's buffer, and the stream reading it is closed by now.
    std::free(buffer);
    return 0;
}
