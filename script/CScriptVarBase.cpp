// Script values: setting, arithmetic, comparison and text form.
#include "script/CScriptVarBase.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/Log.h"

namespace {

// Shared by every value in the program and read by Resolve without a lock. While it is null, a
// VAR_DYNAMIC resolves to null, so operations on references take their error paths.
ScriptVarLookup g_lookup = nullptr;

// Signed overflow is undefined in C++, so these three compute in uint32_t, where it wraps:
// 2147483647 + 1 gives -2147483648.
int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t WrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t WrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

// Integer arithmetic of one op; false when the op cannot be done (unknown op
// or a division by zero), leaving the value unchanged.
bool IntOp(int32_t& v, int32_t s, int32_t op) {
    switch (op) {
    case 4: v = WrapAdd(v, s); return true;
    case 5: v = WrapSub(v, s); return true;
    case 7: v = WrapMul(v, s); return true;
    // Both special divisors must be caught before the division. Zero reports failure so that the
    // caller logs it, and INT_MIN / -1 has no int32_t result, which makes the plain division
    // undefined.
    case 6:
        if (s == 0) return false;
        if (v == INT_MIN && s == -1) return true;  // the quotient wraps to INT_MIN
        v = v / s;
        return true;
    default: return false;
    }
}

bool FloatOp(float& v, float s, int32_t op) {
    switch (op) {
    case 4: v += s; return true;
    case 5: v -= s; return true;
    case 7: v *= s; return true;
    // A zero divisor is no failure here: under IEEE rules 1.0 / 0.0 gives infinity and 0.0 / 0.0
    // gives NaN, and nothing is logged.
    case 6: v /= s; return true;
    default: return false;
    }
}

// With a NaN on either side only != (9) answers true.
template <typename T>
bool CompareValues(T a, T b, int32_t op) {
    switch (op) {
    case 8: return a == b;
    case 9: return a != b;
    case 10: return a > b;
    case 11: return a < b;
    case 12: return a <= b;
    case 13: return a >= b;
    default: return false;
    }
}

size_t WriteNarrow(char16_t* dest, size_t capacity, const char* text) {
    if (capacity == 0) return 0;
    size_t n = 0;
    while (text[n] && n + 1 < capacity) {
        // Going through unsigned char keeps bytes above 127 from being sign-extended: 0xE9 becomes
        // 0x00E9, not 0xFFE9.
        dest[n] = char16_t(static_cast<unsigned char>(text[n]));
        ++n;
    }
    // The loop leaves one place free for this terminator. With capacity 4, "12345" is written as
    // "123" and the answer is 3.
    dest[n] = 0;
    return n;
}

}  // namespace

const char* GetVarTypeName(int32_t type) {
    switch (type) {
    case VAR_NONE: return "none";
    case VAR_INT: return "int";
    case VAR_FLOAT: return "float";
    case VAR_WCHAR: return "wchar";
    case VAR_DYNAMIC: return "dynamic";
    case VAR_WAIT: return "wait";
    case VAR_VECTOR3: return "vector3";
    default: return "unknown";
    }
}

int32_t ScriptFloatToInt(float f) {
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(f)) return 0;
    // The bound is 2^31 because INT_MAX itself has no exact float. The largest float below it,
    // 2147483520, still converts normally.
    if (f >= 2147483648.0f) return INT_MAX;
    if (f <= -2147483648.0f) return INT_MIN;
    return int32_t(f);
}

void SetScriptVarLookup(ScriptVarLookup lookup) { g_lookup = lookup; }

// Takes over the buffer without allocating. The source must lose its pointer, or both destructors
// would release the same block.
CScriptVarBase::CScriptVarBase(CScriptVarBase&& o) noexcept
    : m_type(o.m_type), m_value(o.m_value), m_second(o.m_second), m_text(o.m_text), m_len(o.m_len), m_cap(o.m_cap) {
    for (int i = 0; i < 3; ++i) m_vec[i] = o.m_vec[i];
    o.m_text = nullptr;
    o.m_len = o.m_cap = 0;
    o.m_type = VAR_NONE;
}

CScriptVarBase& CScriptVarBase::operator=(CScriptVarBase&& o) noexcept {
    // Without this test a self-move would delete the very buffer it then takes.
    if (this == &o) return *this;
    delete[] m_text;
    m_type = o.m_type;
    m_value = o.m_value;
    m_second = o.m_second;
    for (int i = 0; i < 3; ++i) m_vec[i] = o.m_vec[i];
    m_text = o.m_text;
    m_len = o.m_len;
    m_cap = o.m_cap;
    o.m_text = nullptr;
    o.m_len = o.m_cap = 0;
    o.m_type = VAR_NONE;
    return *this;
}

void CScriptVarBase::SetInt(int32_t v) {
    if (m_type == VAR_FLOAT)
        m_value.f = float(v);
    else
        m_value.i = v;
}

void CScriptVarBase::SetFloat(float f) {
    if (m_type == VAR_INT)
        m_value.i = ScriptFloatToInt(f);
    else
        m_value.f = f;
}

const void* CScriptVarBase::GetData() const {
    if (m_type == VAR_WCHAR) return m_text;
    if (m_type == VAR_VECTOR3) return m_vec;
    return nullptr;
}

// Replaces the content but leaves the type to the caller. The old characters are not carried into
// a new block, since the whole text is overwritten.
void CScriptVarBase::AssignText(const char16_t* text, size_t length) {
    // Keeps length + 1 and a doubled capacity within uint32_t.
    if (length >= 0x3fffffff) length = 0x3fffffff;
    if (!m_text || m_cap < length + 1) {
        size_t cap = length + 1 < 16 ? 16 : length + 1;
        // Example: a 16-character buffer given 16 characters needs 17 with the terminator and
        // grows to 32, while one given 100 characters gets exactly 101.
        if (m_text && cap < size_t(m_cap) * 2) cap = size_t(m_cap) * 2;  // a growing text doubles
        char16_t* block = new (std::nothrow) char16_t[cap];
        if (!block) {
            LogErrorMessage("Out of memory for a script text.");
            // When memory runs out the value becomes an empty text in its old buffer, if it has
            // one.
            length = 0;
            if (!m_text) return;
        } else {
            delete[] m_text;
            m_text = block;
            m_cap = uint32_t(cap);
        }
    }
    // memmove, because the source may be a part of this same buffer.
    if (length && text != m_text) std::memmove(m_text, text, length * sizeof(char16_t));
    m_text[length] = 0;
    m_len = uint32_t(length);
}

namespace {

struct SpareText {
    char16_t* text = nullptr;
    uint32_t capacity = 0;
    ~SpareText() { delete[] text; }
};
// Owns at most one large buffer per thread, so no locking is needed. ReserveText empties it when
// it takes the buffer.
thread_local SpareText t_spare;

}  // namespace

void CScriptVarBase::ReleaseText(char16_t* text, uint32_t capacity) {
    // The larger buffer wins: with 2048 characters spare, a released 1024 is freed, while a
    // released 4096 replaces the spare.
    if (capacity >= 1024 && capacity > t_spare.capacity) {
        delete[] t_spare.text;
        t_spare.text = text;
        t_spare.capacity = capacity;
        return;
    }
    delete[] text;
}

// The capacity counts the terminator and must be at least 1. Earlier text is lost, even when the
// buffer is reused.
char16_t* CScriptVarBase::ReserveText(size_t capacity) {
    m_type = VAR_WCHAR;
    if (!m_text || m_cap < capacity) {
        char16_t* block = nullptr;
        uint32_t blockCap = uint32_t(capacity);
        // The spare is taken before the old buffer is released, so the old one can fill the vacant
        // place. A value holding 2048 that asks for 3000 with 4096 spare gets the 4096, and its
        // 2048 becomes the spare.
        if (t_spare.text && t_spare.capacity >= capacity) {
            block = t_spare.text;
            blockCap = t_spare.capacity;
            t_spare.text = nullptr;
            t_spare.capacity = 0;
        } else {
            block = new (std::nothrow) char16_t[capacity];
        }
        if (!block) return nullptr;
        if (m_text) ReleaseText(m_text, m_cap);
        m_text = block;
        m_cap = blockCap;
    }
    m_text[0] = 0;
    m_len = 0;
    return m_text;
}

void CScriptVarBase::SetText(const char16_t* text, size_t length) {
    m_type = VAR_WCHAR;
    AssignText(text ? text : u"", text ? length : 0);
}

void CScriptVarBase::SetText(const char16_t* text) {
    size_t n = 0;
    if (text)
        while (text[n]) ++n;
    SetText(text, n);
}

void CScriptVarBase::SetVector(float x, float y, float z) {
    m_type = VAR_VECTOR3;
    m_vec[0] = x;
    m_vec[1] = y;
    m_vec[2] = z;
}

void CScriptVarBase::Set(ScriptVarType type, int32_t a, int32_t b, const void* data) {
    // This clears the old content before data is read, so data must not point into this value's
    // own text or vector.
    SetType(type);
    switch (type) {
    case VAR_INT:
    case VAR_WAIT: m_value.i = a; break;
    // The union reinterprets the word without converting it: a = 0x3F800000 reads back as 1.0f.
    case VAR_FLOAT: m_value.i = a; break;  // a holds the float's bits
    case VAR_WCHAR: SetText(static_cast<const char16_t*>(data)); break;
    case VAR_DYNAMIC:
        m_value.i = a;
        m_second = b;
        break;
    case VAR_VECTOR3:
        if (data) {
            const float* v = static_cast<const float*>(data);
            SetVector(v[0], v[1], v[2]);
        }
        break;
    default: break;
    }
}

const CScriptVarBase* CScriptVarBase::Resolve() const {
    const CScriptVarBase* v = this;
    for (int hops = 0; v && v->m_type == VAR_DYNAMIC; ++hops) {
        // At most 16 references are followed, which ends a circular chain such as two variables
        // naming each other. A longer chain gives null.
        if (hops >= 16 || !g_lookup) return nullptr;
        v = g_lookup(v->m_value.i, v->m_second);
    }
    return v;
}

CScriptVarBase* CScriptVarBase::Resolve() {
    return const_cast<CScriptVarBase*>(static_cast<const CScriptVarBase*>(this)->Resolve());
}

ScriptVarType CScriptVarBase::GetResolvedType() const {
    const CScriptVarBase* v = Resolve();
    return v ? v->m_type : VAR_NONE;
}

// Copies the two kinds with content outside the value words. A text goes through AssignText, so a
// large enough buffer here is reused.
void CScriptVarBase::CopyFromSlow(const CScriptVarBase& s) {
    if (&s == this) return;
    if (s.m_type == VAR_WCHAR)
        SetText(s.m_text, s.m_len);
    else
        SetVector(s.m_vec[0], s.m_vec[1], s.m_vec[2]);
}

// Both sides are resolved first, so setting a reference writes to the variable it names and leaves
// the reference itself intact.
bool CScriptVarBase::SetFrom(const CScriptVarBase& source) {
    CScriptVarBase* d = Resolve();
    const CScriptVarBase* s = source.Resolve();
    ScriptVarType dt = d ? d->m_type : VAR_NONE;
    ScriptVarType st = s ? s->m_type : VAR_NONE;
    if (d && s) {
        // Equal types alone are not enough: two VAR_WAIT or two VAR_NONE values fall through to
        // the error.
        if (dt == st && (dt == VAR_INT || dt == VAR_FLOAT || dt == VAR_WCHAR || dt == VAR_VECTOR3)) {
            d->CopyFrom(*s);
            return true;
        }
        if (dt == VAR_FLOAT && st == VAR_INT) {
            d->m_value.f = float(s->m_value.i);
            return true;
        }
        if (dt == VAR_INT && st == VAR_FLOAT) {
            d->m_value.i = ScriptFloatToInt(s->m_value.f);
            return true;
        }
    }
    // A vector3 given anything else keeps its value, like every other pair.
    LogErrorMessage("Don't know how to SET %s to a %s.", GetVarTypeName(dt), GetVarTypeName(st));
    return false;
}

// The result keeps the destination's type, whatever the source is. A failed operation is logged
// and leaves the destination unchanged.
void CScriptVarBase::ApplyOp(const CScriptVarBase& source, int32_t op) {
    CScriptVarBase* d = Resolve();
    const CScriptVarBase* s = source.Resolve();
    ScriptVarType dt = d ? d->m_type : VAR_NONE;
    ScriptVarType st = s ? s->m_type : VAR_NONE;
    if (dt == VAR_INT && st == VAR_INT) {
        if (!IntOp(d->m_value.i, s->m_value.i, op)) LogErrorMessage("Error with op %d dealing with ints.", op);
    } else if (dt == VAR_FLOAT && st == VAR_FLOAT) {
        if (!FloatOp(d->m_value.f, s->m_value.f, op)) LogErrorMessage("Error with op %d dealing with floats.", op);
    } else if (dt == VAR_FLOAT && st == VAR_INT) {
        if (!FloatOp(d->m_value.f, float(s->m_value.i), op))
            LogErrorMessage("Error with op %d dealing with floats and ints", op);
    } else if (dt == VAR_INT && st == VAR_FLOAT) {
        // The source is truncated before the operation, not after: int 10 *= 2.5 gives 20, and int
        // 10 /= 0.5 is a division by zero that leaves 10.
        int32_t sv = ScriptFloatToInt(s->m_value.f);
        if (!IntOp(d->m_value.i, sv, op)) {
            if (op == 6)
                LogErrorMessage("Error with op %d dealing with ints.", op);
            else
                LogErrorMessage("Error with op %d dealing with ints and floats", op);
        }
    } else if (dt == VAR_VECTOR3 && st == VAR_VECTOR3) {
        if (op == 4 || op == 5) {
            float sign = op == 4 ? 1.0f : -1.0f;
            for (int i = 0; i < 3; ++i) d->m_vec[i] += sign * s->m_vec[i];
        } else {
            LogErrorMessage("Error with op %d dealing with vector3.", op);
        }
    } else {
        LogErrorMessage("Don't know how to modify %s with %s.", GetVarTypeName(dt), GetVarTypeName(st));
    }
}

bool CScriptVarBase::Compare(const CScriptVarBase& right, int32_t op) const {
    const CScriptVarBase* l = Resolve();
    const CScriptVarBase* r = right.Resolve();
    ScriptVarType lt = l ? l->m_type : VAR_NONE;
    ScriptVarType rt = r ? r->m_type : VAR_NONE;
    if (lt == VAR_INT && rt == VAR_INT) return CompareValues(l->m_value.i, r->m_value.i, op);
    if (lt == VAR_FLOAT && rt == VAR_FLOAT) return CompareValues(l->m_value.f, r->m_value.f, op);
    // Mixed numbers compare as floats, which hold integers exactly only up to 2^24, so int
    // 16777217 equals float 16777216.0.
    if (lt == VAR_FLOAT && rt == VAR_INT) return CompareValues(l->m_value.f, float(r->m_value.i), op);
    if (lt == VAR_INT && rt == VAR_FLOAT) return CompareValues(float(l->m_value.i), r->m_value.f, op);
    if (lt == VAR_WCHAR && rt == VAR_WCHAR) {
        if (op == 8 || op == 9) {
            // The lengths are compared first, so memcmp never reads past the shorter text.
            bool same = l->m_len == r->m_len && std::memcmp(l->m_text, r->m_text, l->m_len * sizeof(char16_t)) == 0;
            return op == 8 ? same : !same;
        }
        // "abc" <= "xyz" and "abc" >= "xyz" are both true, although == is false.
        return CompareValues(l->m_len, r->m_len, op);  // texts order by their lengths
    }
    LogErrorMessage("Don't know how to compare %s to a %s in IF statement.", GetVarTypeName(lt), GetVarTypeName(rt));
    // An unsupported pair, two vectors included, is false for every operator, even !=.
    return false;
}

size_t CScriptVarBase::ToText(char16_t* dest, size_t capacity) const {
    const CScriptVarBase* v = Resolve();
    ScriptVarType t = v ? v->m_type : VAR_NONE;
    char buffer[512];
    switch (t) {
    case VAR_INT: std::snprintf(buffer, sizeof buffer, "%d", v->m_value.i); break;
    case VAR_FLOAT: std::snprintf(buffer, sizeof buffer, "%f", double(v->m_value.f)); break;
    case VAR_VECTOR3:
        std::snprintf(buffer, sizeof buffer, "X: %.4f Y: %.4f Z: %.4f", double(v->m_vec[0]), double(v->m_vec[1]),
                      double(v->m_vec[2]));
        break;
    case VAR_WCHAR: {
        // Checked before capacity - 1, which would wrap to a huge size_t.
        if (capacity == 0) return 0;
        size_t n = v->m_len < capacity - 1 ? v->m_len : capacity - 1;
        std::memcpy(dest, v->m_text, n * sizeof(char16_t));
        dest[n] = 0;
        return n;
    }
    // Nothing is written to dest here, not even a terminator, so the caller must go by the count
    // of 0. VAR_WAIT ends here too.
    default:
        LogErrorMessage("Don't know how to convert a token of var type %s into a string.", GetVarTypeName(t));
        return 0;
    }
    return WriteNarrow(dest, capacity, buffer);
}

CScriptVar::CScriptVar() { m_name[0] = 0; }

// Only ASCII a to z are changed, whatever the locale. A null name gives an empty one.
CScriptVar::CScriptVar(const char* name) {
    size_t n = 0;
    for (; name && name[n] && n < kNameSize - 1; ++n) {
        char c = name[n];
        m_name[n] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    m_name[n] = 0;
}

void CScriptPassVars::Reset() {
    // SetType also zeroes the vector and the text length, which MakeNew leaves as they are.
    for (auto& s : slots) s.SetType(VAR_NONE);
    caller = -1;
}

// Counting stops at the first gap: int, none, int gives 1. The bound keeps the result slot out of
// the count.
int CScriptPassVars::GetParmCount() const {
    int n = 0;
    while (n < kParmCount && slots[n].GetType() != VAR_NONE) ++n;
    return n;
}
