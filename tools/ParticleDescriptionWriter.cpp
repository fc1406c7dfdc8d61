// Checking and writing particle descriptions.
#include "tools/ParticleDescriptionWriter.h"

#include <string_view>

#include "core/Log.h"
#include "effects/CParticleEmitter.h"

namespace datakit {
namespace {

// Keeps the last error line the compiler logs.
struct LastError {
    // Stays empty until an Error line arrives.
    std::string text;
    LogLineHook previousHook = nullptr;
    void* previousContext = nullptr;
    // Registers this object's address, so it must stay in place while it observes; the destructor
    // puts the earlier observer back.
    LastError() { SetLogObserver(&OnLine, this, &previousHook, &previousContext); }
    ~LastError() { SetLogObserver(previousHook, previousContext); }
    static void OnLine(void* context, LogChannel channel, const char* line) {
        auto* self = static_cast<LastError*>(context);
        if (channel == LogChannel::Error) self->text = line;
        // Lines are passed on, so the earlier observer misses nothing meanwhile.
        if (self->previousHook != nullptr) self->previousHook(self->previousContext, channel, line);
    }
};

std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // Dropping each CR and adding one before each LF gives the same result for both kinds of
        // line end.
        if (c == '\r') continue;
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

}  // namespace

bool MakeParticleDescriptionFile(const std::string& source, std::string* file, std::string* error) {
    *file = WithCrLf(source);
    // The size is checked after conversion, because the added CR bytes count too.
    if (file->size() > static_cast<size_t>(CParticleEmitter::kTextBufferSize)) {
        *error = "longer than the " + std::to_string(CParticleEmitter::kTextBufferSize) + " bytes the engine reads";
        return false;
    }
    // Must exist before Compile runs to catch its message, and being declared before the emitter
    // it also outlives it.
    LastError last;
    CParticleEmitter emitter;
    if (!emitter.Compile(source)) {
        *error = "does not compile: " + last.text;
        return false;
    }
    return true;
}

}  // namespace datakit
