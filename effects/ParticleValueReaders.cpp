// Number, Random, vector, colour, blend-mode and time readers of the
// particle compiler.
#include "effects/ParticleValueReaders.h"

#include <cmath>
#include <cstdio>

namespace {

// Turns the tokens of a particle script into numbers, ranges, colours, blend values and event
// times. The larger readers are built from the smaller ones: vectors and colours take their
// components from ParseNumberOrRandom, and so does an "at" time. They share the caller's iterator
// by reference, and both the end check and the kind check sit in CurrentToken and ExpectToken.
// Errors leave as exceptions, so after one the iterator may stand in the middle of a form.
struct BlendName {
    const char* name;
    uint32_t value;
};
// The numbers are Direct3D's own D3DBLEND values, so a result needs no further mapping.
constexpr BlendName kBlendModes[] = {
    {"D3DBLEND_ZERO", 1},          {"D3DBLEND_ONE", 2},          {"D3DBLEND_SRCCOLOR", 3},
    {"D3DBLEND_INVSRCCOLOR", 4},   {"D3DBLEND_SRCALPHA", 5},     {"D3DBLEND_INVSRCALPHA", 6},
    {"D3DBLEND_DESTALPHA", 7},     {"D3DBLEND_INVDESTALPHA", 8}, {"D3DBLEND_DESTCOLOR", 9},
    {"D3DBLEND_INVDESTCOLOR", 10}, {"D3DBLEND_SRCALPHASAT", 11},
};

float TakeNumber(ParticleTokenIter& it, ParticleTokenIter end, const char* message) {
    return ParticleNumberValue(ExpectToken(it, end, kTokNumber, message).text);
}

// Reads count components separated by commas into min[i] and max[i].
void ParseComponents(ParticleTokenIter& it, ParticleTokenIter end, int count, float* min, float* max,
                     const char* commaMessage) {
    for (int i = 0; i < count; ++i) {
        // The comma is demanded before each component but the first. A trailing comma is therefore
        // left over and fails at the caller's closing paren check.
        if (i > 0) ExpectToken(it, end, kTokComma, commaMessage);
        const FloatRange r = ParseNumberOrRandom(it, end);
        // Random(2,5) stores 2 and 5 here, while a plain 7 stores 7 in both arrays.
        min[i] = r.min;
        max[i] = r.max;
    }
}

}  // namespace

// Declared noreturn, which is why callers may end on it without returning a value.
void RaiseParticleError(const std::string& text) { throw ParticleScriptError(text); }

std::string FormatTokenMessage(const char* format, const std::string& tokenText) {
    char buffer[256];
    // Only one argument is passed, so the format must hold no conversion besides its one "%s".
    // Longer results are cut and still terminated.
    std::snprintf(buffer, sizeof buffer, format, tokenText.c_str());
    return buffer;
}

// Takes the iterator by value, so it only looks and never moves the caller's position.
const CParticleScriptToken& CurrentToken(ParticleTokenIter it, ParticleTokenIter end) {
    if (it == end) RaiseParticleError("Unexpected end-of-file.");
    return *it;
}

const CParticleScriptToken& ExpectToken(ParticleTokenIter& it, ParticleTokenIter end, int kind,
                                        const char* message) {
    const CParticleScriptToken& token = CurrentToken(it, end);
    // On a mismatch the position has not moved and still stands on the offending token.
    if (token.kind != kind) RaiseParticleError(message);
    ++it;
    // The reference names the list's own element, so it stays usable after the step as long as the
    // list is unchanged.
    return token;
}

FloatRange ParseNumberOrRandom(ParticleTokenIter& it, ParticleTokenIter end) {
    const CParticleScriptToken& token = CurrentToken(it, end);
    if (token.kind == kTokNumber) {
        ++it;
        const float v = ParticleNumberValue(token.text);
        return {v, v};
    }
    if (token.kind != kTokRandom) RaiseParticleError("Expecting either Random(...) or a number value.");
    ++it;
    ExpectToken(it, end, kTokOpenParen, "Expecting opening paren after Random keyword.");
    FloatRange range;
    // Both bounds go through TakeNumber, so a Random inside a Random is refused.
    range.min = TakeNumber(it, end, "Expecting first number within Random(...).");
    ExpectToken(it, end, kTokComma, "Expecting comma within Random(...).");
    range.max = TakeNumber(it, end, "Expecting second number within Random(...).");
    ExpectToken(it, end, kTokCloseParen, "Missing close paren on Random(...).");
    return range;
}

VectorRange ParseVector(ParticleTokenIter& it, ParticleTokenIter end) {
    ExpectToken(it, end, kTokVector, "Expecting XYZ(...)!");
    ExpectToken(it, end, kTokOpenParen, "Expecting ( after XYZ!");
    float min[3], max[3];
    ParseComponents(it, end, 3, min, max, "Vector components must be seperated by a comma.");
    ExpectToken(it, end, kTokCloseParen, "Expecting ) to close vector.");
    return {D3DXVECTOR3(min[0], min[1], min[2]), D3DXVECTOR3(max[0], max[1], max[2])};
}

ColorRange ParseColor(ParticleTokenIter& it, ParticleTokenIter end) {
    ExpectToken(it, end, kTokColor, "Expecting RGBA(...)!");
    ExpectToken(it, end, kTokOpenParen, "Expecting ( after RGBA!");
    ColorRange range;
    // The colour's own arrays are filled in place, in the order red, green, blue, alpha.
    ParseComponents(it, end, 4, range.min, range.max, "Color components must be seperated by a comma.");
    ExpectToken(it, end, kTokCloseParen, "Expecting ) to close vector.");
    return range;
}

uint32_t ParseBlendMode(ParticleTokenIter& it, ParticleTokenIter end) {
    const CParticleScriptToken& token =
        ExpectToken(it, end, kTokBlendName, "Expecting alpha blend mode (D3DBLEND_ZERO, D3DBLEND_ONE, etc.).");
    for (const BlendName& mode : kBlendModes) {
        // The comparison is exact, so the token's text must already be in capitals to match.
        if (token.text == mode.name) return mode.value;
    }
    RaiseParticleError("Invalid alpha blending mode!");
}

ParticleEventTime ParseTime(ParticleTokenIter& it, ParticleTokenIter end, float initialTime, float finalTime) {
    ParticleEventTime time;
    // The optional prefix is consumed first, and from here on only the flag tells that it was
    // there.
    if (CurrentToken(it, end).kind == kTokFade) {
        ++it;
        ExpectToken(it, end, kTokSo, "Expecting \"so\" after \"fade\".");
        time.fade = true;
    }
    switch (CurrentToken(it, end).kind) {
        case kTokAt:
            ++it;
            time.range = ParseNumberOrRandom(it, end);
            return time;
        case kTokInitial:
            if (time.fade) RaiseParticleError("Cannot use \"fade so\" modifier on \"initial\" times.");
            ++it;
            // A fixed time is stored as a range with equal ends, just as a plain number is.
            time.range = {initialTime, initialTime};
            return time;
        case kTokFinal:
            ++it;
            time.range = {finalTime, finalTime};
            return time;
        default:
            RaiseParticleError("Expected time specifier: \"[fade so] at\", \"initial\", or \"[fade so] final\"");
    }
}

int32_t ClampedTruncate(float value, int32_t lo, int32_t hi) {
    // Negated so that NaN, which fails every comparison, also lands here instead of reaching the
    // cast, where its result would be undefined.
    if (!(value >= static_cast<float>(lo))) return lo;
    // Tested with >= because a large hi can round up as a float: INT32_MAX becomes 2147483648,
    // which no longer fits the cast. With limits 0 and 255, 254.9 gives 254 and 300 gives 255.
    if (value >= static_cast<float>(hi)) return hi;
    return static_cast<int32_t>(value);
}
