// The particle description compiler: reading a description file, the
// grammar of the system and sequence blocks, and the catching of the
// messages its readers raise.
#include <cstring>

#include "core/DiskOrArchive.h"
#include "core/EngineGlobals.h"
#include "core/FileServices.h"
#include "core/Log.h"
#include "effects/CParticleEmitter.h"
#include "effects/ParticleValueReaders.h"
#include "script/CScriptEngine.h"

namespace {

// The one text buffer every description is read into.
char g_descriptionText[CParticleEmitter::kTextBufferSize];

bool IsEventStart(int kind) { return kind == kTokFade || kind == kTokAt || kind == kTokInitial || kind == kTokFinal; }
bool IsEventProperty(int kind) {
    return kind == kTokSizeOrTimerEvent || kind == kTokVelocityEvent || kind == kTokColorEvent;
}
bool IsSequenceProperty(int kind) {
    return kind == kTokTexture || kind == kTokBlendProperty || kind == kTokNumericProperty ||
           kind == kTokVectorProperty;
}
// The keyword may stand anywhere in the word, so in the chains below the first keyword found wins.
// The match is case-sensitive.
bool Holds(const std::string& word, const char* keyword) { return word.find(keyword) != std::string::npos; }

void ParseNumericProperty(const std::string& word, const FloatRange& value, CParticleEventSequence& sequence) {
    if (Holds(word, "EMITRATE")) {
        sequence.emitRate = value;
    } else if (Holds(word, "LIFETIME")) {
        sequence.lifetime = value;
    } else if (Holds(word, "NUMPARTICLES")) {
        // A count has no use for a range, so its upper end is taken, then held within 0 and the
        // most particles a sequence may have.
        sequence.numParticles = ClampedTruncate(value.max, 0, CParticleEventSequence::kMaxParticles);
    } else if (Holds(word, "LOOPS")) {
        // Zero or a negative number means no limit, as CountToEmit tests for loops above 0. With 2
        // loops and 50 particles it stops emitting at 100.
        sequence.loops = ClampedTruncate(value.max, INT32_MIN, INT32_MAX);
    }
}

void ParseVectorProperty(const std::string& word, const VectorRange& value, CParticleEventSequence& sequence) {
    if (Holds(word, "SPAWNDIR")) {
        sequence.spawnDirection = value;
    } else if (Holds(word, "EMITRADIUS")) {
        sequence.emitRadius = value;
    } else if (Holds(word, "GRAVITY")) {
        sequence.gravity = value;
    }
}

}  // namespace

// True means that the file was read. A description that does not compile is logged by Compile and
// leaves a reset emitter, which is started as well.
bool CParticleEmitter::LoadFromFile(const char* path) {
    if (path == nullptr) path = "";
    // A path of exactly kPathSize characters is refused too, because the copy needs one more place
    // for its ending zero. The path held before is kept on this return.
    if (std::strlen(path) >= static_cast<size_t>(kPathSize)) {
        LogErrorMessage("Particle description path %s is too long, can't init particle system.", path);
        return false;
    }
    std::strcpy(m_path, path);
    // Asked before the read only to choose the message if the read fails; it does not decide where
    // the file is read from.
    const bool onDisk = CanOpenFile(path);
    CZipFile* zip = g_engine.scriptEngine != nullptr ? &g_engine.scriptEngine->GetZip() : nullptr;
    size_t bytes = 0;
    if (!ReadDiskThenArchive(zip, path, g_descriptionText, sizeof g_descriptionText, &bytes)) {
        if (onDisk) {
            LogMessage("File %s not found, can't init particle system.", path);
        } else {
            LogErrorMessage("Couldn't open %s from regular or packed file.", path);
        }
        return false;
    }
    // The view covers just the bytes read. Its buffer is shared by all emitters, so the compile
    // must finish before another description is loaded.
    Compile(std::string_view(g_descriptionText, bytes));
    Start();
    return true;
}

// The parse functions report errors by throwing, and this is where they end: whatever was built up
// to the error is dropped by a second Reset, so no half-read system remains. The old sequences are
// gone in either case.
bool CParticleEmitter::Compile(std::string_view text) {
    InvalidateSequences();
    Reset();
    try {
        ParseDescription(Tokenize(text));
    } catch (const ParticleScriptError& error) {
        Reset();
        LogErrorMessage("%s", error.what());
        return false;
    } catch (...) {
        Reset();
        LogMessage("Unhandled exception in CParticleEmitter::Compile.");
        return false;
    }
    // The position is drawn once per compile, after the parse has set its range.
    systemPosition = positionRange.Draw();
    // With a device already in place, the new sequences get their device objects now instead of
    // waiting for the next restore.
    if (m_device != nullptr) RestoreDeviceObjects(m_device);
    return true;
}

// The header is a fixed run of tokens, each checked and stepped over in turn. Reading ends at the
// closing brace of the system block, so anything after it is ignored.
void CParticleEmitter::ParseDescription(const ParticleTokenList& tokens) {
    if (tokens.size() < 2) RaiseParticleError("This script is too small to be valid.");
    ParticleTokenIter it = tokens.begin();
    const ParticleTokenIter end = tokens.end();
    ExpectToken(it, end, kTokParticleSystem, "First word must be ParticleSystem");
    ExpectToken(it, end, kTokQuoted, "Must name particle system");
    ExpectToken(it, end, kTokNumber, "Must have version number");
    ExpectToken(it, end, kTokOpenBrace, "Missing opening brace for ParticleSystem block");
    ParseSystemBlock(it, end);
}

void CParticleEmitter::ParseSystemBlock(ParticleTokenIter& it, ParticleTokenIter end) {
    while (CurrentToken(it, end).kind != kTokCloseBrace) {
        const CParticleScriptToken& token = *it;
        if (token.kind == kTokEventSequence) {
            // The sequence joins the list before its block is read, so the emitter owns it if the
            // parse throws, and the Reset in Compile clears it away.
            m_sequences.push_back(std::make_unique<CParticleEventSequence>());
            m_sequences.back()->Reset();
            // This returns with the iterator past the sequence's own closing brace, so the brace
            // the loop stops at is the system's.
            ParseSequenceBlock(it, end, *m_sequences.back());
        } else if (token.kind == kTokPosition) {
            // The position is accepted only ahead of the first sequence; once one exists, the
            // whole description is refused.
            if (!m_sequences.empty())
                RaiseParticleError("Cannot specify any particle system properties after specifying sequences.");
            ++it;
            ExpectToken(it, end, kTokEquals, "Expected equals sign!");
            positionRange = ParseVector(it, end);
        } else {
            const std::string message = FormatTokenMessage("Unexpected \"%s\" in Particle System Block!", token.text);
            LogMessage("%s", message.c_str());
            RaiseParticleError(message);
        }
    }
}

void CParticleEmitter::ParseSequenceBlock(ParticleTokenIter& it, ParticleTokenIter end,
                                          CParticleEventSequence& sequence) {
    ++it;  // the event sequence keyword
    ExpectToken(it, end, kTokQuoted, "Must name particle sequence block!");
    ExpectToken(it, end, kTokOpenBrace, "Expected opening brace for particle sequence block!");
    while (CurrentToken(it, end).kind != kTokCloseBrace) {
        const int kind = it->kind;
        if (IsSequenceProperty(kind)) {
            // Event times are read against the sequence's lifetime, so the properties have to be
            // complete before the first event. A LIFETIME given later would not reach events
            // already read.
            if (!sequence.events.empty())
                RaiseParticleError("Cannot specify any sequence properties after specifying events.");
            ParseSequenceProperty(it, end, sequence);
        } else if (IsEventStart(kind)) {
            ParseEvent(it, end, sequence);
        } else {
            RaiseParticleError(FormatTokenMessage("Unexpected \"%s\" in Sequence Block!", it->text));
        }
    }
    // These steps need the whole block. Each event gets its time first, then the events are put in
    // order, and the fades are linked last, over the ordered list.
    sequence.ChooseEventTimes();
    sequence.SortEvents();
    sequence.LinkFades();
    ++it;
}

void CParticleEmitter::ParseSequenceProperty(ParticleTokenIter& it, ParticleTokenIter end,
                                             CParticleEventSequence& sequence) {
    // The reference stays valid after the step forward, because the token list lives in Compile's
    // call until the parse is over.
    const CParticleScriptToken& property = *it++;
    ExpectToken(it, end, kTokEquals, "Expected equals sign!");
    switch (property.kind) {
        case kTokTexture:
            sequence.SetTexture(
                StripQuotes(ExpectToken(it, end, kTokQuoted, "Expected filename after texture sequence property.").text));
            break;
        case kTokBlendProperty:
            // The other words of this token kind all set the destination blend.
            if (Holds(property.text, "SOURCEBLENDMODE")) {
                sequence.sourceBlend = ParseBlendMode(it, end);
            } else {
                sequence.destBlend = ParseBlendMode(it, end);
            }
            break;
        case kTokNumericProperty:
            // The value is read before the word is looked at, so a word that matches no keyword
            // still has its value consumed and changes nothing.
            ParseNumericProperty(property.text, ParseNumberOrRandom(it, end), sequence);
            break;
        default:
            ParseVectorProperty(property.text, ParseVector(it, end), sequence);
            break;
    }
}

void CParticleEmitter::ParseEvent(ParticleTokenIter& it, ParticleTokenIter end, CParticleEventSequence& sequence) {
    // The bounds passed are 0 and the longest lifetime the sequence can draw.
    const ParticleEventTime time = ParseTime(it, end, 0.0f, sequence.lifetime.max);
    const CParticleScriptToken& property = CurrentToken(it, end);
    // A token that is not an event property and a word no event is made for both end as null and
    // share one error.
    std::unique_ptr<CParticleEvent> event =
        IsEventProperty(property.kind) ? CreateParticleEvent(property.text) : nullptr;
    if (event == nullptr) RaiseParticleError("Expecting particle property after time specifier!");
    // Checked before the value is read, so an event that cannot fade is refused whatever follows
    // it.
    if (time.fade && !event->CanFade()) RaiseParticleError("Fading is not supported on this event.");
    ++it;
    event->ParseValue(it, end);
    event->timeRange = time.range;
    event->fade = time.fade;
    // The sequence takes ownership. From the first event on, the block accepts no more sequence
    // properties.
    sequence.events.push_back(std::move(event));
}
