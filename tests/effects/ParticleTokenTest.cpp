// Splitting and classifying particle description text.
#include <gtest/gtest.h>

#include <cfloat>

#include "effects/CParticleScriptToken.h"

namespace {

std::vector<std::string> Texts(const ParticleTokenList& list) {
    std::vector<std::string> out;
    for (const auto& t : list) out.push_back(t.text);
    return out;
}

}  // namespace

TEST(ParticleTokens, SplitsWordsPunctuationQuotesAndComments) {
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    };
    // An equals sign does not split a word, but a single slash does. Two slashes drop the text up
    // to the line feed or the end, except inside quotes, where they are kept. A quote that is
    // never closed runs to the end of the text.
    const Case cases[] = {
        {"XYZ(1,2,3)", {"XYZ", "(", "1", ",", "2", ",", "3", ")"}},
        {"  XYZ ( 1 , 2 , 3 )  ", {"XYZ", "(", "1", ",", "2", ",", "3", ")"}},
        {"size=5", {"SIZE=5"}},
        {"a//comment\nb", {"A", "B"}},
        {"end // last comment without a line feed", {"END"}},
        {"\"a b // c\" next", {"\"a b // c\"", "NEXT"}},
        {"word\"quoted\"", {"WORD", "\"quoted\""}},
        {"open \"never closed", {"OPEN", "\"never closed"}},
        {"a/b", {"A", "/", "B"}},
        {"{}\t\v\f\r\n", {"{", "}"}},
        {"-1.5e2 -", {"-1.5e2", "-"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Texts(Tokenize(c.text)), c.tokens) << c.text;
}

TEST(ParticleTokens, KindsFollowTheFirstKeywordInTheirOrder) {
    struct Case {
        const char* word;
        int kind;
    };
    // Numbers and equals signs are told by their first character, so "-x" and "=5" count. Keywords
    // such as PARTICLESYSTEM match anywhere in a word, which makes the order of the tests matter:
    // "FadeTexture" is a fade before it is a texture. "so" and "at" must be the whole word.
    const Case cases[] = {
        {"12", kTokNumber},          {"-x", kTokNumber},
        {"=", kTokEquals},           {"=5", kTokEquals},
        {",", kTokComma},            {"(", kTokOpenParen},
        {")", kTokCloseParen},       {"{", kTokOpenBrace},
        {"}", kTokCloseBrace},       {"\"name\"", kTokQuoted},
        {"particlesystem", kTokParticleSystem}, {"MyParticleSystemX", kTokParticleSystem},
        {"EventSequence", kTokEventSequence},   {"random", kTokRandom},
        {"xyz", kTokVector},         {"rgba", kTokColor},
        {"Texture", kTokTexture},    {"D3DBLEND_ONE", kTokBlendName},
        {"position", kTokPosition},  {"SourceBlendMode", kTokBlendProperty},
        {"destblendmode", kTokBlendProperty}, {"fade", kTokFade},
        {"so", kTokSo},              {"soo", kTokOther},
        {"at", kTokAt},              {"hat", kTokOther},
        {"initial", kTokInitial},    {"final", kTokFinal},
        {"Size", kTokSizeOrTimerEvent}, {"EventTimer", kTokSizeOrTimerEvent},
        {"velocityx", kTokVelocityEvent}, {"color", kTokColorEvent},
        {"alpha", kTokColorEvent},   {"RedColor", kTokColorEvent},
        {"lifetime", kTokNumericProperty}, {"emitrate", kTokNumericProperty},
        {"NumParticles", kTokNumericProperty}, {"loops", kTokNumericProperty},
        {"spawndir", kTokVectorProperty}, {"gravity", kTokVectorProperty},
        {"EmitRadius", kTokVectorProperty}, {"banana", kTokOther},
        {"FadeTexture", kTokFade},   {"RandomSize", kTokRandom},
    };
    for (const Case& c : cases) {
        // Built by hand rather than by Tokenize, so the mixed-case words reach the classifier
        // without being upper-cased first.
        CParticleScriptToken token{c.word, 0};
        ClassifyToken(token);
        EXPECT_EQ(token.kind, c.kind) << c.word;
    }
}

TEST(ParticleTokens, WordsAreUpperCasedQuotedStringsKeepTheirCase) {
    const ParticleTokenList list = Tokenize("texture \"Model\\Spark.dds\"");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text, "TEXTURE");
    EXPECT_EQ(list[1].text, "\"Model\\Spark.dds\"");
    EXPECT_EQ(StripQuotes(list[1].text), "Model\\Spark.dds");
    // Every quote mark goes, not just an outer pair.
    EXPECT_EQ(StripQuotes("a\"b\"c"), "abc");
}

TEST(ParticleTokens, NumbersTakeTheirLongestLeadingDecimalNumber) {
    struct Case {
        const char* text;
        float value;
    };
    // Reading stops at the first character that cannot continue a decimal number: "1e" has no
    // exponent digits and gives 1, "0x10" stops after the 0, and text without leading digits gives
    // 0. Values too large for a float are held at plus or minus FLT_MAX, and those too small
    // become 0.
    const Case cases[] = {
        {"5", 5},       {"-2.5", -2.5f}, {"1e3", 1000}, {"1.5E-1", 0.15f}, {"3x", 3}, {"1e", 1},
        {"-", 0},       {"-.5", -0.5f},  {"0x10", 0},   {"-inf", 0},       {"7.", 7},
        {"1e99", FLT_MAX}, {"-1e99", -FLT_MAX}, {"1e-99", 0}, {"1e400", FLT_MAX},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ParticleNumberValue(c.text), c.value) << c.text;
}
