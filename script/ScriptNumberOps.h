// The number operations of the script language on raw values, shared by the
// interpreter's typed ops and its register runs.
#pragma once

#include <cstdint>

#include "core/Log.h"
#include "script/CScriptOp.h"

// Logs a division of ints by zero (kept out of line, so that callers keep
// their values in registers).
[[gnu::cold, gnu::noinline]] inline void LogIntDivideByZero() {
    LogErrorMessage("Error with op %d dealing with ints.", int(OP_DIVIDE));
}

// The value of int d op= int s (32-bit wrapping; a division by zero is
// logged and leaves d).
inline int32_t IntResult(int32_t d, int32_t s, int32_t op) {
    switch (op) {
    case OP_SET: return s;
    case OP_ADD: return int32_t(uint32_t(d) + uint32_t(s));
    case OP_SUBTRACT: return int32_t(uint32_t(d) - uint32_t(s));
    case OP_MULTIPLY: return int32_t(uint32_t(d) * uint32_t(s));
    case OP_DIVIDE:
        if (s == 0) {
            LogIntDivideByZero();
            return d;
        }
        return d == INT32_MIN && s == -1 ? d : d / s;
    default: return d;
    }
}

// int op= int, in place.
inline void IntAssign(int32_t& d, int32_t s, int32_t op) { d = IntResult(d, s, op); }

// float op= float, in place, in single precision.
inline void FloatAssign(float& d, float s, int32_t op) {
    switch (op) {
    case OP_SET: d = s; return;
    case OP_ADD: d += s; return;
    case OP_SUBTRACT: d -= s; return;
    case OP_MULTIPLY: d *= s; return;
    case OP_DIVIDE: d /= s; return;
    default: return;
    }
}

// Compares two numbers of one kind by a comparison operator; false for any
// other operator.
template <class T>
inline bool CompareNumbers(T a, T b, int32_t op) {
    switch (op) {
    case OP_EQUAL: return a == b;
    case OP_NOT_EQUAL: return a != b;
    case OP_GREATER: return a > b;
    case OP_LESS: return a < b;
    case OP_LESS_EQUAL: return a <= b;
    case OP_GREATER_EQUAL: return a >= b;
    default: return false;
    }
}
