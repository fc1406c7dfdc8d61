// The tokens of the particle description language: the splitter that turns
// a description text into words, punctuation and quoted strings, and the
// classifier that gives each token its kind (keywords are found as
// substrings of the upper-cased word, first match in a fixed order).
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum ParticleTokenKind : int {
    kTokNumber = 1,
    kTokEquals = 2,
    kTokComma = 3,
    kTokOpenParen = 4,
    kTokCloseParen = 5,
    kTokOpenBrace = 6,
    kTokCloseBrace = 7,
    kTokQuoted = 8,
    kTokParticleSystem = 9,
    kTokEventSequence = 10,
    kTokRandom = 11,
    kTokVector = 12,
    kTokColor = 13,
    kTokTexture = 14,
    kTokBlendName = 15,
    kTokPosition = 16,
    kTokBlendProperty = 17,
    kTokFade = 18,
    kTokSo = 19,
    kTokAt = 20,
    kTokInitial = 21,
    kTokFinal = 22,
    kTokSizeOrTimerEvent = 23,
    kTokVelocityEvent = 24,
    kTokColorEvent = 25,
    kTokNumericProperty = 26,
    kTokVectorProperty = 27,
    kTokOther = 28,
};

struct CParticleScriptToken {
    std::string text;  // a quoted token keeps its double quotes
    int kind = kTokOther;
};

using ParticleTokenList = std::vector<CParticleScriptToken>;
using ParticleTokenIter = ParticleTokenList::const_iterator;

// Splits the text: whitespace separates, "//" comments run to the line
// feed, each of ( ) , { } and a single / stands alone, a double quote
// starts a quoted token that runs to the next double quote (or to the end
// of the text). Every other character belongs to a word, "=" and "-"
// included.
ParticleTokenList Tokenize(std::string_view text);

// Appends the token after classifying it; an empty text is dropped.
void AddToken(ParticleTokenList& list, std::string text);

// Gives the token its kind; a word is upper-cased (letters a to z) in place
// before the keywords are looked for.
void ClassifyToken(CParticleScriptToken& token);

// The text without any double-quote character.
std::string StripQuotes(std::string_view text);

// The longest leading decimal number of the text (sign, digits, point and
// fraction, exponent); 0 when there is none. A magnitude beyond the float
// range gives the largest float of its sign.
float ParticleNumberValue(std::string_view text);
