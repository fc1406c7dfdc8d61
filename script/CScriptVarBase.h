// Typed values of the script language: CScriptVarBase (a variable, a constant
// of a compiled statement, a call-block slot), CScriptVar (a named variable of
// a script) and CScriptPassVars (the call block, also a native's signature).
// A vector3 is stored inline; a text keeps its buffer for reuse.
#pragma once

#include <cstddef>
#include <cstdint>

enum ScriptVarType : int32_t {
    VAR_NONE = 0,
    VAR_INT = 1,
    VAR_FLOAT = 2,
    VAR_WCHAR = 3,
    VAR_DYNAMIC = 4,
    VAR_WAIT = 5,
    VAR_VECTOR3 = 6,
};

// Printed name of a type ("none", "int", ... "unknown"). The answer stays valid
// for the life of the program.
const char* GetVarTypeName(int32_t type);

// Converts a float to an int: truncated toward zero, NaN gives 0, values out of
// the int range give INT_MAX or INT_MIN.
int32_t ScriptFloatToInt(float f);

class CScriptVarBase {
public:
    CScriptVarBase() = default;
    virtual ~CScriptVarBase() {
        if (m_text) ReleaseText(m_text, m_cap);
    }
    CScriptVarBase(const CScriptVarBase&) = delete;
    CScriptVarBase& operator=(const CScriptVarBase&) = delete;
    // Moving hands the text buffer over (compiled ops are kept in vectors).
    CScriptVarBase(CScriptVarBase&& other) noexcept;
    CScriptVarBase& operator=(CScriptVarBase&& other) noexcept;

    ScriptVarType GetType() const { return m_type; }
    // VAR_FLOAT: truncated toward zero; any other type: the value word.
    int32_t GetInt() const { return m_type == VAR_FLOAT ? ScriptFloatToInt(m_value.f) : m_value.i; }
    // VAR_INT: converted; any other type: the value word read as a float.
    float GetFloat() const { return m_type == VAR_INT ? float(m_value.i) : m_value.f; }
    // The second value word (the variable index of a VAR_DYNAMIC).
    int32_t GetSecond() const { return m_second; }
    // VAR_FLOAT stores the integer converted; any other type keeps its type.
    void SetInt(int32_t v);
    // VAR_INT stores the float truncated; any other type keeps its type.
    void SetFloat(float f);
    // Sets the type and drops the content (text emptied, vector zeroed).
    void SetType(ScriptVarType type) {
        m_type = type;
        m_value.i = 0;
        m_second = 0;
        m_vec[0] = m_vec[1] = m_vec[2] = 0;
        m_len = 0;
        if (type == VAR_WCHAR) AssignText(u"", 0);
    }
    // The wide text of a VAR_WCHAR, the three floats of a VAR_VECTOR3, else null.
    const void* GetData() const;
    const char16_t* GetText() const { return m_type == VAR_WCHAR ? m_text : nullptr; }
    const float* GetVector() const { return m_type == VAR_VECTOR3 ? m_vec : nullptr; }
    uint32_t GetTextLength() const { return m_type == VAR_WCHAR ? m_len : 0; }
    // SetType, then the content by type: INT/WAIT value a; FLOAT a's bits;
    // WCHAR a copy of the text at data (empty for null); DYNAMIC script a,
    // variable b; VECTOR3 a copy of three floats at data ((0,0,0) for null).
    void Set(ScriptVarType type, int32_t a, int32_t b, const void* data);
    // Convenience setters (the type changes to the one named).
    void SetText(const char16_t* text, size_t length);
    void SetText(const char16_t* text);
    void SetVector(float x, float y, float z);
    // (A number keeps no content beyond its value words: the text and the
    // vector are read only under their own types.)
    void SetFloatValue(float f) {
        m_type = VAR_FLOAT;
        m_value.f = f;
        m_second = 0;
    }
    void SetIntValue(int32_t v) {
        m_type = VAR_INT;
        m_value.i = v;
        m_second = 0;
    }

    // The type, following references.
    ScriptVarType GetResolvedType() const;
    // Assignment from source; false (logged) when the two types do not mix.
    bool SetFrom(const CScriptVarBase& source);
    // += (4), -= (5), /= (6), *= (7) of source into this value.
    void ApplyOp(const CScriptVarBase& source, int32_t op);
    // The truth of (this op right) for == (8) ... >= (13).
    bool Compare(const CScriptVarBase& right, int32_t op) const;
    // Writes the text form into dest (at most capacity - 1 characters and a
    // terminator); answers the number of characters written.
    size_t ToText(char16_t* dest, size_t capacity) const;

    // Makes this an empty text whose buffer holds at least `capacity`
    // characters (terminator included) and answers the buffer (null when it
    // cannot be had). Finish with SetTextLength.
    char16_t* ReserveText(size_t capacity);
    // Sets the length of a text written through ReserveText (cut to the
    // buffer) and terminates it.
    void SetTextLength(size_t length) {
        if (m_type != VAR_WCHAR || !m_text) return;
        if (length >= m_cap) length = m_cap - 1;
        m_text[length] = 0;
        m_len = uint32_t(length);
    }
    // Exchanges the text buffers of two VAR_WCHAR values (no copy); does
    // nothing unless both are texts.
    void SwapText(CScriptVarBase& other) {
        if (m_type != VAR_WCHAR || other.m_type != VAR_WCHAR) return;
        char16_t* t = m_text;
        m_text = other.m_text;
        other.m_text = t;
        uint32_t l = m_len;
        m_len = other.m_len;
        other.m_len = l;
        uint32_t c = m_cap;
        m_cap = other.m_cap;
        other.m_cap = c;
    }

    // Becomes the text of `from` by taking its buffer (no copy), and hands
    // `from` this value's old buffer: `from` becomes VAR_NONE. Does nothing
    // unless `from` is a text.
    void ExchangeTextFrom(CScriptVarBase& from) {
        if (from.m_type != VAR_WCHAR || &from == this) return;
        char16_t* text = m_text;
        const uint32_t cap = m_cap;
        m_type = VAR_WCHAR;
        m_text = from.m_text;
        m_len = from.m_len;
        m_cap = from.m_cap;
        from.m_text = text;
        from.m_len = 0;
        from.m_cap = text ? cap : 0;
        from.m_type = VAR_NONE;
    }

    // Becomes VAR_NONE with a zero value as a new value, but keeps its text
    // buffer for a later text (call-block slots that are used again).
    void MakeNewKeepingBuffer() {
        m_type = VAR_NONE;
        m_value.i = 0;
        m_second = 0;
    }

    // Direct access to the value word for the interpreter's typed fast paths
    // (the caller has checked the type).
    int32_t& RawInt() { return m_value.i; }
    float& RawFloat() { return m_value.f; }

    // Copies content of the same type without any checks (fast path of the
    // interpreter): the destination takes the source's type and content.
    void CopyFrom(const CScriptVarBase& source) {
        if (source.m_type == VAR_WCHAR || source.m_type == VAR_VECTOR3) {
            CopyFromSlow(source);
            return;
        }
        m_type = source.m_type;
        m_value = source.m_value;
        m_second = source.m_second;
    }

private:
    // The value a reference names (this value itself when it is no reference;
    // null when the reference leads nowhere).
    const CScriptVarBase* Resolve() const;
    CScriptVarBase* Resolve();
    void AssignText(const char16_t* text, size_t length);
    // Frees a text buffer, or keeps one large buffer for the next ReserveText
    // of this thread (long texts are rebuilt over and over by expansions).
    static void ReleaseText(char16_t* text, uint32_t capacity);
    void CopyFromSlow(const CScriptVarBase& source);

    ScriptVarType m_type = VAR_NONE;
    union {
        int32_t i;
        float f;
    } m_value = {0};
    int32_t m_second = 0;
    float m_vec[3] = {0, 0, 0};
    char16_t* m_text = nullptr;  // terminated while the type is VAR_WCHAR
    uint32_t m_len = 0;
    uint32_t m_cap = 0;           // characters the buffer holds, terminator included
};

// A script variable: a value with its upper-case name (at most 31 characters).
class CScriptVar : public CScriptVarBase {
public:
    static constexpr size_t kNameSize = 32;
    CScriptVar();
    // The name is cut to 31 characters and upper-cased.
    explicit CScriptVar(const char* name);
    const char* GetName() const { return m_name; }

private:
    char m_name[kNameSize];
};

// The call block of a function: nine parameters, the result (slot 9) and the
// index of the calling script (-1 when none).
class CScriptPassVars {
public:
    static constexpr int kParmCount = 9;
    static constexpr int kResultSlot = 9;
    CScriptPassVars() = default;
    // All ten slots VAR_NONE, caller -1.
    void Reset();
    // The same, keeping the slots' text buffers for the next call.
    void MakeNew() {
        for (auto& s : slots) s.MakeNewKeepingBuffer();
        caller = -1;
    }
    CScriptVarBase& Slot(int i) { return slots[i]; }
    CScriptVarBase& Result() { return slots[kResultSlot]; }
    // Number of leading parameter slots whose type is not VAR_NONE.
    int GetParmCount() const;

    CScriptVarBase slots[10];
    int32_t caller = -1;
};

// The engine-wide lookup through which references are followed; installed by
// the script engine.
using ScriptVarLookup = CScriptVarBase* (*)(int32_t script, int32_t var);
void SetScriptVarLookup(ScriptVarLookup lookup);
