// Compiling particle descriptions: every message of the language with an
// input that raises it, what a successful compilation stores, and reading
// description files from disk and from the archive.
#include <gtest/gtest.h>

#include "core/CZipFile.h"
#include "effects/CParticleEmitter.h"
#include "script/CScriptEngine.h"
#include "tests/effects/EffectsTestKit.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/ArchiveWriter.h"

namespace {

// One faulty description and the exact text the compiler must log for it.
struct MessageCase {
    std::string text;
    const char* message;
};

// Puts the block directly inside the system braces, where OneSequence would put it one level
// deeper. Errors of the system block need this form, those of a sequence body the other.
std::string System(const std::string& block) { return "ParticleSystem \"s\" 1 {\n" + block + "\n}"; }

// Words quoted back in a message appear in capitals, so banana is expected as BANANA. Texts that
// stop early must report the end of the file, while one too short to hold a header gets its own
// message. The last two entries share a message: an equals sign squeezed between the property and
// its value is refused just like a missing one.
const MessageCase kMessageCases[] = {
    {"ParticleSystem \"s\" 1", "Unexpected end-of-file."},
    {"ParticleSystem \"s\" 1 { EventSequence \"a\" { lifetime = ", "Unexpected end-of-file."},
    {"ParticleSystem", "This script is too small to be valid."},
    {"", "This script is too small to be valid."},
    {"Particle \"s\" 1 { }", "First word must be ParticleSystem"},
    {"ParticleSystem s 1 { }", "Must name particle system"},
    {"ParticleSystem \"s\" one { }", "Must have version number"},
    {"ParticleSystem \"s\" 1 ( }", "Missing opening brace for ParticleSystem block"},
    {System("banana"), "Unexpected \"BANANA\" in Particle System Block!"},
    {System("EventSequence \"a\" { } position = xyz(0,0,0)"),
     "Cannot specify any particle system properties after specifying sequences."},
    {System("position xyz(0,0,0)"), "Expected equals sign!"},
    {OneSequence("lifetime 5"), "Expected equals sign!"},
    {System("EventSequence a { }"), "Must name particle sequence block!"},
    {System("EventSequence \"a\" ( }"), "Expected opening brace for particle sequence block!"},
    {OneSequence("initial size = 1 lifetime = 5"), "Cannot specify any sequence properties after specifying events."},
    {OneSequence("texture = spark.dds"), "Expected filename after texture sequence property."},
    {OneSequence("initial 5"), "Expecting particle property after time specifier!"},
    {OneSequence("initial lifetime = 5"), "Expecting particle property after time specifier!"},
    {OneSequence("fade so at 1 eventtimer = 0"), "Fading is not supported on this event."},
    {OneSequence("lifetime = 1 size = 2"), "Unexpected \"SIZE\" in Sequence Block!"},
    {OneSequence("fade at 1 size = 2"), "Expecting \"so\" after \"fade\"."},
    {OneSequence("fade so initial size = 2"), "Cannot use \"fade so\" modifier on \"initial\" times."},
    {OneSequence("fade so size = 2"), "Expected time specifier: \"[fade so] at\", \"initial\", or \"[fade so] final\""},
    {OneSequence("lifetime = xyz(1,2,3)"), "Expecting either Random(...) or a number value."},
    {OneSequence("lifetime = random 1, 2)"), "Expecting opening paren after Random keyword."},
    {OneSequence("lifetime = random(a, 2)"), "Expecting first number within Random(...)."},
    {OneSequence("lifetime = random(1 2)"), "Expecting comma within Random(...)."},
    {OneSequence("lifetime = random(1, random(1,2))"), "Expecting second number within Random(...)."},
    {OneSequence("lifetime = random(1, 2 }"), "Missing close paren on Random(...)."},
    {OneSequence("gravity = 5"), "Expecting XYZ(...)!"},
    {OneSequence("gravity = xyz 1,2,3)"), "Expecting ( after XYZ!"},
    {OneSequence("gravity = xyz(1 2 3)"), "Vector components must be seperated by a comma."},
    {OneSequence("initial color = 1"), "Expecting RGBA(...)!"},
    {OneSequence("initial color = rgba 1,1,1,1)"), "Expecting ( after RGBA!"},
    {OneSequence("initial color = rgba(1,1,1 1)"), "Color components must be seperated by a comma."},
    {OneSequence("gravity = xyz(1,2,3 }"), "Expecting ) to close vector."},
    {OneSequence("initial color = rgba(1,1,1,1 }"), "Expecting ) to close vector."},
    {OneSequence("sourceblendmode = 5"), "Expecting alpha blend mode (D3DBLEND_ZERO, D3DBLEND_ONE, etc.)."},
    {OneSequence("sourceblendmode = D3DBLEND_ONEX"), "Invalid alpha blending mode!"},
    {OneSequence("initial size 5"), "Expecting = after property."},
    {OneSequence("initial size=5"), "Expecting = after property."},
};

}  // namespace

TEST(ParticleCompile, EveryMessageIsLoggedAsItsTextAndLeavesNoSequences) {
    EffectsScope scope;
    for (const MessageCase& c : kMessageCases) {
        // A fresh capture for each case keeps a message logged by an earlier case from satisfying
        // this one.
        LogCapture log;
        // The emitter first compiles a valid text and holds one sequence. The empty list checked
        // afterwards therefore proves that the failed compilation dropped the old sequences, and
        // not merely that it added none.
        auto* emitter = CompiledEmitter(scope, OneSequence("lifetime = 1 emitrate = 100"));
        ASSERT_EQ(emitter->Sequences().size(), 1u);
        EXPECT_FALSE(emitter->Compile(c.text)) << c.text;
        EXPECT_TRUE(log.HasError(c.message)) << c.text << "\nlogged: " << ::testing::PrintToString(log.Errors());
        EXPECT_TRUE(emitter->Sequences().empty()) << c.text;
    }
}

// The token holds printf directives. If the message were itself used as a format string, they
// would be expanded or would read arguments that don't exist; here they must come out literally,
// only in capitals. The line has to reach both the general log and the error log.
TEST(ParticleCompile, TheSystemBlockMessageIsAlsoADebugLineAndTextIsNeverAFormat) {
    EffectsScope scope;
    LogCapture log;
    CParticleEmitter emitter;
    EXPECT_FALSE(emitter.Compile(System("%s%n%d")));
    EXPECT_TRUE(log.HasMessage("Unexpected \"%S%N%D\" in Particle System Block!"));
    EXPECT_TRUE(log.HasError("Unexpected \"%S%N%D\" in Particle System Block!"));
}

// The limit applies to the whole message, including the words around the token: 400 letters come
// out as a message of exactly 255 characters. The compiler also stops at the first error, so just
// one is logged.
TEST(ParticleCompile, LongTokensAreCutInTheirMessage) {
    EffectsScope scope;
    LogCapture log;
    CParticleEmitter emitter;
    EXPECT_FALSE(emitter.Compile(OneSequence(std::string(400, 'Q'))));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0].size(), 255u);
}

// Keywords are written in mixed case to show that case doesn't matter, and the property names in
// the text map to differently named fields, such as SpawnDir to spawnDirection. The text after the
// closing brace of the system would be an error if it were read.
TEST(ParticleCompile, StoresPropertiesAndIgnoresWhatFollowsTheSystemBlock) {
    EffectsScope scope;
    FixedRandom random(0);
    CParticleEmitter emitter;
    ASSERT_TRUE(emitter.Compile(
        "particlesystem \"Fountain\" 1.0 {\n"
        "  position = XYZ ( 1 , random(2,3) , 4 )\n"
        "  EventSequence \"water\" {\n"
        "    LifeTime = Random(3, 2)\n"
        "    EmitRate = 50\n"
        "    NumParticles = 2.7\n"
        "    Loops = Random(1, 3.9)\n"
        "    SpawnDir = XYZ(0,1,0)\n"
        "    EmitRadius = xyz(random(-1,1), 0, 0)\n"
        "    Gravity = XYZ(0,-9.8,0)\n"
        "    SourceBlendMode = d3dblend_one\n"
        "    DestBlendMode = D3DBLEND_ONE\n"
        "    LifeTime = 2 // the later value wins\n"
        "    initial size = 1\n"
        "  }\n"
        "}\n"
        "anything at all, even { unbalanced"));
    ASSERT_EQ(emitter.Sequences().size(), 1u);
    const CParticleEventSequence& s = *emitter.Sequences()[0];
    // The lifetime is given twice, first as Random(3, 2) and later as 2, and the second assignment
    // replaces both ends of the range.
    EXPECT_EQ(s.lifetime.min, 2);
    EXPECT_EQ(s.emitRate.max, 50);
    // Counts are whole numbers cut toward zero: 2.7 particles become 2. The loop count takes the
    // upper bound of its range, so Random(1, 3.9) gives 3 even though the random source answers 0.
    EXPECT_EQ(s.numParticles, 2);
    EXPECT_EQ(s.loops, 3);
    EXPECT_EQ(s.spawnDirection.max, D3DXVECTOR3(0, 1, 0));
    // Each vector component may be a number or a range. A plain number fills both bounds, so only
    // x differs between min and max here.
    EXPECT_EQ(s.emitRadius.min, D3DXVECTOR3(-1, 0, 0));
    EXPECT_EQ(s.emitRadius.max, D3DXVECTOR3(1, 0, 0));
    EXPECT_FLOAT_EQ(s.gravity.min.y, -9.8f);
    EXPECT_EQ(s.sourceBlend, uint32_t(D3DBLEND_ONE));
    EXPECT_EQ(s.destBlend, uint32_t(D3DBLEND_ONE));
    // The position keeps its range as well as one value drawn from it. Only y is random, hence (1,
    // 2, 4) to (1, 3, 4).
    EXPECT_EQ(emitter.positionRange.min, D3DXVECTOR3(1, 2, 4));
    EXPECT_EQ(emitter.positionRange.max, D3DXVECTOR3(1, 3, 4));
    EXPECT_EQ(emitter.systemPosition, D3DXVECTOR3(1, 2, 4));  // draws of 0 take the minimum
}

// A range written backwards is stored as it stands, so code that uses it can't assume min <= max.
// Counts are brought into range instead: -4 particles become 0, and 1e30 loops, too large for an
// int, become INT32_MAX.
TEST(ParticleCompile, RangesKeepTheOrderWrittenAndCountsAreBounded) {
    EffectsScope scope;
    CParticleEmitter emitter;
    ASSERT_TRUE(emitter.Compile(OneSequence("lifetime = random(5, 1) numparticles = -4 loops = 1e30")));
    const CParticleEventSequence& s = *emitter.Sequences()[0];
    EXPECT_EQ(s.lifetime.min, 5);
    EXPECT_EQ(s.lifetime.max, 1);
    EXPECT_EQ(s.numParticles, 0);
    EXPECT_EQ(s.loops, INT32_MAX);
    // Compiling again replaces the sequences, so the reference s above is read only before this
    // call. The particle count has its own upper limit, lower than what the text asks for.
    ASSERT_TRUE(emitter.Compile(OneSequence("numparticles = 1e30")));
    EXPECT_EQ(emitter.Sequences()[0]->numParticles, CParticleEventSequence::kMaxParticles);
}

// A system without sequences is valid and compiles to an empty list. An empty sequence is valid
// too and takes the defaults checked below, including ordinary alpha blending and no texture.
TEST(ParticleCompile, DefaultsOfASequenceAndAnEmptySystem) {
    EffectsScope scope;
    CParticleEmitter emitter;
    EXPECT_TRUE(emitter.Compile("ParticleSystem \"empty\" 0 { }"));
    EXPECT_TRUE(emitter.Sequences().empty());
    ASSERT_TRUE(emitter.Compile(OneSequence("")));
    const CParticleEventSequence& s = *emitter.Sequences()[0];
    EXPECT_EQ(s.numParticles, 100);
    EXPECT_EQ(s.loops, -1);
    EXPECT_EQ(s.sourceBlend, uint32_t(D3DBLEND_SRCALPHA));
    EXPECT_EQ(s.destBlend, uint32_t(D3DBLEND_INVSRCALPHA));
    EXPECT_TRUE(s.textureFile.empty());
}

// A final event gets its time while the text is being read, from the upper bound of the lifetime
// known at that point. The first sequence has no lifetime yet, so its event lands at 0; the second
// has read random(2, 3), so its event lands at 3. A lifetime must therefore stand before the
// events, which the language demands of sequence properties anyway.
TEST(ParticleCompile, FinalTimesComeFromTheLifetimeReadSoFar) {
    EffectsScope scope;
    CParticleEmitter emitter;
    ASSERT_TRUE(emitter.Compile(
        "ParticleSystem \"s\" 1 { EventSequence \"early\" { final alpha = 0 }"
        " EventSequence \"late\" { lifetime = random(2, 3) initial alpha = 1 fade so final alpha = 0 } }"));
    ASSERT_EQ(emitter.Sequences().size(), 2u);
    EXPECT_EQ(emitter.Sequences()[0]->events[0]->time, 0);
    EXPECT_EQ(emitter.Sequences()[1]->events[1]->time, 3);
    EXPECT_TRUE(emitter.Sequences()[1]->events[1]->fade);
}

// The value form depends on the property: color takes rgba(...), velocity takes xyz(...), and the
// others take a number. Eleven events share the time 1 and must keep the order in which they were
// written. The last one checks that a fade yields the same class as a plain alpha event.
TEST(ParticleCompile, EventsGetTheirClassAndTheirValueForm) {
    EffectsScope scope;
    CParticleEmitter emitter;
    ASSERT_TRUE(emitter.Compile(OneSequence(
        "at 1 size = 1\n at 1 eventtimer = 0\n at 1 redcolor = 1\n at 1 greencolor = 1\n at 1 bluecolor = 1\n"
        " at 1 alpha = 1\n at 1 color = rgba(1,1,1,1)\n at 1 velocityx = 1\n at 1 velocityy = 1\n"
        " at 1 velocityz = 1\n at 1 velocity = xyz(1,1,1)\n fade so at 2 alpha = 0")));
    const auto& events = emitter.Sequences()[0]->events;
    const int kinds[] = {kEventSize,      kEventTimer,     kEventRed,       kEventGreen,
                         kEventBlue,      kEventAlpha,     kEventColor,     kEventVelocityX,
                         kEventVelocityY, kEventVelocityZ, kEventVelocity,  kEventAlpha};
    ASSERT_EQ(events.size(), std::size(kinds));
    for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i]->Kind(), kinds[i]) << i;
}

TEST(ParticleCompile, RecompilingARunningEmitterDropsItsParticles) {
    EffectsScope scope;
    auto* emitter = CompiledEmitter(scope, OneSequence("lifetime = 10 emitrate = 1000"));
    emitter->Start();
    // A rate of 1000 a second over 0.01 seconds gives 10 births, well under the default limit of
    // 100 particles.
    emitter->Update(0.01f, 0, 0, 0);
    ASSERT_EQ(emitter->Sequences()[0]->Pool()->UsedCount(), 10);
    ASSERT_TRUE(emitter->Compile(OneSequence("lifetime = 10 emitrate = 1000")));
    // The new sequence has a pool of its own, which already exists here but is empty, so the old
    // particles don't carry over.
    EXPECT_EQ(emitter->Sequences()[0]->Pool()->UsedCount(), 0);
    EXPECT_TRUE(emitter->IsRunning());  // the recompilation restored it with its device
}

// The members are built in this order and destroyed in reverse. The engine scope thus comes first
// and goes last, and outlives the folder, the log capture and the emitters local to a test.
class ParticleFiles : public ::testing::Test {
protected:
    EffectsScope scope;
    TempFolder dir;
    LogCapture log;
};

// LoadFromFile answers whether the text could be read, not whether it compiled. Both loads below
// return true and leave the emitter running, although the second text is broken and logs an error.
TEST_F(ParticleFiles, ADiskFileIsCutAt5000BytesAndRunsEvenWhenItFails) {
    // A valid description padded by a comment; the cut lands inside it.
    const std::string text = OneSequence("lifetime = 1") + "//" + std::string(6000, 'x');
    // Only the first 5000 bytes are used. The description takes well under a hundred bytes, so all
    // its braces are kept and only the comment is shortened.
    const std::string path = dir.Write("long.txt", text);
    CParticleEmitter emitter;
    ASSERT_TRUE(emitter.LoadFromFile(path.c_str()));
    EXPECT_EQ(emitter.Sequences().size(), 1u);
    EXPECT_TRUE(emitter.IsRunning());
    EXPECT_STREQ(emitter.Path(), path.c_str());
    // Cut before the closing braces: the compiler never reads past the cut.
    const std::string cut = std::string("ParticleSystem \"s\" 1 {") + std::string(4990, ' ') + "}";
    // The opening part is 22 characters long and 4990 blanks follow, which puts the closing brace
    // at offset 5012, beyond the cut.
    const std::string cutPath = dir.Write("cut.txt", cut);
    ASSERT_TRUE(emitter.LoadFromFile(cutPath.c_str()));
    EXPECT_TRUE(log.HasError("Unexpected end-of-file."));
    EXPECT_TRUE(emitter.IsRunning());
}

TEST_F(ParticleFiles, TheArchiveHoldsWhatFitsAndRefusesLongerMembers) {
    CScriptEngine engine;
    // The emitter finds the open archive through the engine record, so the script engine has to be
    // published there before the loads below.
    g_engine.scriptEngine = &engine;
    const std::string archive = dir.File("resource.dat");
    // Both members exist only in the archive, so a load that succeeds must have come from there.
    // The second holds 6000 bytes: a disk file of that length would be cut at 5000, but an archive
    // member is refused whole.
    ASSERT_TRUE(WriteArchive(archive.c_str(), {{"particle\\fit.txt", OneSequence("lifetime = 1"), true},
                                                         {"particle\\long.txt", std::string(6000, ' '), true}}));
    ASSERT_TRUE(engine.OpenZip(archive.c_str()));
    CParticleEmitter emitter;
    EXPECT_TRUE(emitter.LoadFromFile("particle\\fit.txt"));
    EXPECT_EQ(emitter.Sequences().size(), 1u);
    // The refusal comes before any compilation, which is why the sequence from fit.txt survives. A
    // text that was read but failed to compile would have emptied the list.
    EXPECT_FALSE(emitter.LoadFromFile("particle\\long.txt"));
    EXPECT_TRUE(log.HasError("Couldn't open particle\\long.txt from regular or packed file."));
    EXPECT_EQ(emitter.Sequences().size(), 1u);  // untouched
    EXPECT_FALSE(emitter.LoadFromFile("particle\\missing.txt"));
    EXPECT_TRUE(log.HasError("Couldn't open particle\\missing.txt from regular or packed file."));
}

// The path is checked before anything else is changed: it is neither shortened nor stored, and the
// emitter isn't started. The message still quotes all 300 characters.
TEST_F(ParticleFiles, APathLongerThanItsFieldIsRefused) {
    CParticleEmitter emitter;
    const std::string path(300, 'p');
    EXPECT_FALSE(emitter.LoadFromFile(path.c_str()));
    EXPECT_TRUE(log.HasError("Particle description path " + path + " is too long, can't init particle system."));
    EXPECT_STREQ(emitter.Path(), "");
    EXPECT_FALSE(emitter.IsRunning());
}
