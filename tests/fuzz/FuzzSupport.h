// Helpers shared by the fuzz targets, and their one start-up: every target
// includes this header (once, in its one source file), so every target runs
// LLVMFuzzerInitialize below before its first input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/AppInfo.h"
#include "core/Log.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBoxSink.h"

namespace fuzz {

// Answers every box with its first button and shows nothing.
class QuietMessageBoxes : public IMessageBoxSink {
public:
    MessageBoxAnswer Show(const MessageBoxRequest& request) override { return FirstButtonAnswer(request.buttons); }
};

// Sends the engine's output nowhere: lines of LogMessage and LogErrorMessage
// are still formatted (so a bad argument is still caught) but reach no
// stream, no log file, no console and no observer; debug prints and message
// boxes go nowhere either. A fuzzer's hundreds of thousands of rejected
// inputs would otherwise write gigabytes to stderr.
inline void SilenceOutput() {
    SetDebugOutputSink([](void*, const char*) {}, nullptr);
    SetLogObserver(nullptr, nullptr);
    SetLogConsoleEcho(nullptr, nullptr);
    g_appInfo.debugMode = false;
    // Should debug mode be switched on by an input, the files go nowhere.
    SetLogFolder("/nonexistent-fuzz-log-folder");
    static QuietMessageBoxes boxes;
    SetMessageBoxSink(&boxes);
}

// The fuzz input XOR-ed over a valid seed file: the first bytes of the seed
// are flipped by the input, input bytes past the seed's end are appended.
// An empty input gives the seed itself.
inline std::vector<uint8_t> XorOverSeed(const std::vector<uint8_t>& seed, const uint8_t* data, size_t size) {
    std::vector<uint8_t> mixed = seed;
    for (size_t i = 0; i < size && i < mixed.size(); ++i) mixed[i] ^= data[i];
    if (size > mixed.size()) mixed.insert(mixed.end(), data + mixed.size(), data + size);
    return mixed;
}

// Runs check on the raw input, then on the input XOR-ed over the seed, so
// short inputs also reach the fields deep inside a valid file.
template <class Check>
int CheckRawAndOverSeed(Check check, const std::vector<uint8_t>& seed, const uint8_t* data, size_t size) {
    check(data, size);
    const std::vector<uint8_t> mixed = XorOverSeed(seed, data, size);
    check(mixed.data(), mixed.size());
    return 0;
}

}  // namespace fuzz

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceOutput();
    return 0;
}
