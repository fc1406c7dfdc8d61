// The value readers of the particle compiler. Each takes the position in
// the token list (moved past what it reads) and the list's end, and raises
// a ParticleScriptError with the language's message text on bad input; a
// token needed past the end raises "Unexpected end-of-file.". The error
// never leaves the compiler: CParticleEmitter::Compile catches it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "effects/CParticleScriptToken.h"
#include "effects/ParticleRanges.h"

class ParticleScriptError : public std::runtime_error {
public:
    explicit ParticleScriptError(const std::string& text) : std::runtime_error(text) {}
};

[[noreturn]] void RaiseParticleError(const std::string& text);

// The message with the token's text in place of its one "%s", cut to 255
// characters.
std::string FormatTokenMessage(const char* format, const std::string& tokenText);

// The current token; raises "Unexpected end-of-file." at the end.
const CParticleScriptToken& CurrentToken(ParticleTokenIter it, ParticleTokenIter end);
// The current token must be of the kind (else the message is raised); the
// position moves past it.
const CParticleScriptToken& ExpectToken(ParticleTokenIter& it, ParticleTokenIter end, int kind,
                                        const char* message);

// A number (min = max) or Random(a,b) (kept in the order written).
FloatRange ParseNumberOrRandom(ParticleTokenIter& it, ParticleTokenIter end);
// XYZ(v,v,v), each component a number or Random.
VectorRange ParseVector(ParticleTokenIter& it, ParticleTokenIter end);
// RGBA(v,v,v,v), each component a number or Random.
ColorRange ParseColor(ParticleTokenIter& it, ParticleTokenIter end);
// One of the eleven D3DBLEND_ names (compared after upper-casing): its
// D3DBLEND value.
uint32_t ParseBlendMode(ParticleTokenIter& it, ParticleTokenIter end);

// An event time: "[fade so] at <value>", "initial" (initialTime) or
// "[fade so] final" (finalTime).
struct ParticleEventTime {
    FloatRange range;
    bool fade = false;
};
ParticleEventTime ParseTime(ParticleTokenIter& it, ParticleTokenIter end, float initialTime, float finalTime);

// Float to int by dropping the fraction, clamped into [lo, hi] (NaN: lo).
int32_t ClampedTruncate(float value, int32_t lo, int32_t hi);
