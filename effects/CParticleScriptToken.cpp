// Splitting and classifying particle description tokens.
#include "effects/CParticleScriptToken.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace {

// Splits a description into classified tokens and converts number text to floats. Tokenize gathers
// ordinary characters in a pending word and hands it to AddToken whenever a space, comment, quote
// or single-character token begins, and once more at the end. AddToken drops empty text, so those
// hand-overs need no check, and it calls ClassifyToken before storing. Words are upper-cased
// inside the token, so later readers see capitals, while numbers and quoted text keep their
// spelling. ParticleNumberValue is separate and needs nothing but the text.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSingle(char c) { return c == '(' || c == ')' || c == ',' || c == '{' || c == '}'; }
// The bounds test comes before the second read, so a slash that ends the text is a plain token.
bool IsCommentAt(std::string_view text, size_t i) { return text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/'; }

// Keywords in the order they are tried, with the kind each gives. "SO"
// and "AT" count only as the whole word.
struct Keyword {
    const char* text;
    int kind;
    // Without this flag SO would claim SOURCEBLENDMODE and AT would claim EMITRATE, because both
    // short words stand earlier in the table.
    bool whole;
};
// The first match wins, so D3DBLEND_ must stay ahead of ALPHA: D3DBLEND_SRCALPHA contains both and
// has to come out as a blend name.
constexpr Keyword kKeywords[] = {
    {"PARTICLESYSTEM", kTokParticleSystem, false}, {"EVENTSEQUENCE", kTokEventSequence, false},
    {"RANDOM", kTokRandom, false},                 {"XYZ", kTokVector, false},
    {"RGBA", kTokColor, false},                    {"FADE", kTokFade, false},
    {"INITIAL", kTokInitial, false},               {"FINAL", kTokFinal, false},
    {"TEXTURE", kTokTexture, false},               {"SO", kTokSo, true},
    {"AT", kTokAt, true},                          {"D3DBLEND_", kTokBlendName, false},
    {"SOURCEBLENDMODE", kTokBlendProperty, false}, {"DESTBLENDMODE", kTokBlendProperty, false},
    {"LIFETIME", kTokNumericProperty, false},      {"EMITRATE", kTokNumericProperty, false},
    {"NUMPARTICLES", kTokNumericProperty, false},  {"LOOPS", kTokNumericProperty, false},
    {"SPAWNDIR", kTokVectorProperty, false},       {"GRAVITY", kTokVectorProperty, false},
    {"EMITRADIUS", kTokVectorProperty, false},     {"POSITION", kTokPosition, false},
    {"SIZE", kTokSizeOrTimerEvent, false},         {"EVENTTIMER", kTokSizeOrTimerEvent, false},
    {"VELOCITY", kTokVelocityEvent, false},        {"COLOR", kTokColorEvent, false},
    {"ALPHA", kTokColorEvent, false},
};

// Zero can stand for no match because the token kinds start at 1; ClassifyToken tests the result
// as a condition.
int PunctuationKind(char c) {
    switch (c) {
        case '=': return kTokEquals;
        case ',': return kTokComma;
        case '(': return kTokOpenParen;
        case ')': return kTokCloseParen;
        case '{': return kTokOpenBrace;
        case '}': return kTokCloseBrace;
        default: return 0;
    }
}

// Length of the decimal number at the start of the text (0: none).
size_t DecimalPrefix(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    const size_t digitsStart = i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    size_t digits = i - digitsStart;
    if (i < t.size() && t[i] == '.') {
        const size_t afterPoint = ++i;
        while (i < t.size() && IsDigit(t[i])) ++i;
        digits += i - afterPoint;
    }
    // A lone sign or point is not a number, while "5." and ".5" both count.
    if (digits == 0) return 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '-' || t[j] == '+')) ++j;
        const size_t expStart = j;
        while (j < t.size() && IsDigit(t[j])) ++j;
        // An exponent is taken only when it has a digit: "2e+" gives length 1, "2e+3" gives 4.
        if (j > expStart) i = j;
    }
    return i;
}

}  // namespace

ParticleTokenList Tokenize(std::string_view text) {
    ParticleTokenList list;
    std::string pending;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (IsSpace(c)) {
            AddToken(list, std::move(pending));
            // A moved-from string has unspecified content, so it must be cleared before the next
            // word is gathered.
            pending.clear();
            ++i;
        } else if (IsCommentAt(text, i)) {
            // A comment also ends the word before it. The skip stops at the line feed, which the
            // next pass treats as space.
            AddToken(list, std::move(pending));
            pending.clear();
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '"') {
            AddToken(list, std::move(pending));
            const size_t close = text.find('"', i + 1);
            // The end lies one past the closing quote, so both quotes stay in the token and
            // scanning resumes behind them.
            const size_t end = close == std::string_view::npos ? text.size() : close + 1;
            pending.assign(text.substr(i, end - i));
            AddToken(list, std::move(pending));
            pending.clear();
            i = end;
        } else if (IsSingle(c) || c == '/') {
            AddToken(list, std::move(pending));
            AddToken(list, std::string(1, c));
            pending.clear();
            ++i;
        } else {
            pending.push_back(c);
            ++i;
        }
    }
    AddToken(list, std::move(pending));
    return list;
}

void AddToken(ParticleTokenList& list, std::string text) {
    if (text.empty()) return;
    CParticleScriptToken token{std::move(text), kTokOther};
    ClassifyToken(token);
    list.push_back(std::move(token));
}

void ClassifyToken(CParticleScriptToken& token) {
    std::string& t = token.text;
    if (t.empty()) {
        token.kind = kTokOther;
        return;
    }
    if (IsDigit(t[0]) || t[0] == '-') {
        token.kind = kTokNumber;
        return;
    }
    if (const int punctuation = PunctuationKind(t[0])) {
        token.kind = punctuation;
        return;
    }
    // Returning before the upper-casing keeps quoted text, such as a texture file name, in its
    // written letter case.
    if (t[0] == '"') {
        token.kind = kTokQuoted;
        return;
    }
    for (char& c : t) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    for (const Keyword& k : kKeywords) {
        if (k.whole ? t == k.text : t.find(k.text) != std::string::npos) {
            token.kind = k.kind;
            return;
        }
    }
    token.kind = kTokOther;
}

std::string StripQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '"') out.push_back(c);
    }
    return out;
}

// Parses as double and then narrows, so a value too large for a float can still be compared and
// clamped.
float ParticleNumberValue(std::string_view text) {
    const size_t length = DecimalPrefix(text);
    if (length == 0) return 0.0f;
    const char* first = text.data();
    if (*first == '+') ++first;  // from_chars takes no plus sign
    double value = 0;
    const auto result = std::from_chars(first, text.data() + length, value);
    if (result.ec == std::errc::result_out_of_range) {
        const std::string_view number = text.substr(0, length);
        // The range error does not say which end was passed, so the exponent's sign decides:
        // "1e-400" becomes 0, "1e400" the largest float.
        const bool tiny = number.find("e-") != std::string_view::npos || number.find("E-") != std::string_view::npos;
        if (tiny) return 0.0f;
        return text[0] == '-' ? -FLT_MAX : FLT_MAX;
    }
    if (result.ec != std::errc()) return 0.0f;
    // Catches values that fit a double but not a float, such as 1e39; converting them unclamped
    // would be undefined.
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}
