// One compiled statement of a script function, and its operands. The ops of a
// file are compiled once and shared by every script loaded from it: operands
// name a variable by its index in the running script (local) or in the global
// script 0, never by pointer, so each instance runs on its own variables.
#pragma once

#include <cstdint>

#include "script/CScriptVarBase.h"

enum ScriptOpCode : int32_t {
    OP_NONE = 0,
    OP_SET = 1,
    OP_CALL = 2,
    OP_ADD = 4,
    OP_SUBTRACT = 5,
    OP_DIVIDE = 6,
    OP_MULTIPLY = 7,
    OP_EQUAL = 8,
    OP_NOT_EQUAL = 9,
    OP_GREATER = 10,
    OP_LESS = 11,
    OP_LESS_EQUAL = 12,
    OP_GREATER_EQUAL = 13,
    OP_GOTO = 14,
    OP_RETURN = 15,
};

enum ScriptOpKind : int32_t {
    OPKIND_STATEMENT = 0,
    OPKIND_IF = 1,
    OPKIND_GOTO = 2,
    OPKIND_GOTO_RESOLVED = 3,
    OPKIND_LABEL = 4,
    OPKIND_RETURN = 5,
};

// Where an operand's value lives.
enum ScriptOperandKind : uint8_t {
    OPERAND_NONE = 0,      // no value (an empty slot, a failed value)
    OPERAND_CONSTANT = 1,  // the value held in the operand
    OPERAND_LOCAL = 2,     // variable `index` of the running script
    OPERAND_GLOBAL = 3,    // variable `index` of script 0
};

struct ScriptOperand {
    ScriptOperandKind kind = OPERAND_NONE;
    int32_t index = -1;
    // The type as compiled: the constant's, or the variable's declared type.
    ScriptVarType type = VAR_NONE;
    CScriptVarBase constant;
};

// How the interpreter executes an op, decided once when the function is
// finished. The generic forms do the full value operations; the typed forms
// are shortcuts for operands of the compiled types, which check those types
// again when run and hand anything else to the generic operation.
enum ScriptExec : uint8_t {
    EXEC_SKIP = 0,         // OP_NONE: a label or a failed line
    EXEC_GOTO,             // jump to `jump` (the op after the label)
    EXEC_GOTO_MISSING,     // a goto whose label does not exist
    EXEC_IF,               // compare; when false jump to `jump`
    EXEC_IF_FALSE,         // an if that failed to compile: always false
    EXEC_CALL,             // a call statement
    EXEC_CALL_ASSIGN,      // an assignment whose right side is a call
    EXEC_ASSIGN,           // an assignment of a value
    EXEC_RETURN,
    EXEC_UNHANDLED,
    EXEC_END,              // past the last op
    // int or float variable op= a variable of its type (_K: a constant of its
    // type, held in the fast op).
    EXEC_INT_SET, EXEC_INT_ADD, EXEC_INT_SUB, EXEC_INT_MUL, EXEC_INT_DIV,
    EXEC_INT_SET_K, EXEC_INT_ADD_K, EXEC_INT_SUB_K, EXEC_INT_MUL_K, EXEC_INT_DIV_K,
    EXEC_FLT_SET, EXEC_FLT_ADD, EXEC_FLT_SUB, EXEC_FLT_MUL, EXEC_FLT_DIV,
    EXEC_FLT_SET_K, EXEC_FLT_ADD_K, EXEC_FLT_SUB_K, EXEC_FLT_MUL_K, EXEC_FLT_DIV_K,
    // if (int variable cmp int variable), in the order of the op codes 8..13;
    // _K: against an int constant; IFF: the same for floats.
    EXEC_IFI_EQ, EXEC_IFI_NE, EXEC_IFI_GT, EXEC_IFI_LT, EXEC_IFI_LE, EXEC_IFI_GE,
    EXEC_IFI_EQ_K, EXEC_IFI_NE_K, EXEC_IFI_GT_K, EXEC_IFI_LT_K, EXEC_IFI_LE_K, EXEC_IFI_GE_K,
    EXEC_IFF_EQ, EXEC_IFF_NE, EXEC_IFF_GT, EXEC_IFF_LT, EXEC_IFF_LE, EXEC_IFF_GE,
    EXEC_IFF_EQ_K, EXEC_IFF_NE_K, EXEC_IFF_GT_K, EXEC_IFF_LT_K, EXEC_IFF_LE_K, EXEC_IFF_GE_K,
    EXEC_COUNT,
};

class CScriptOp {
public:
    static constexpr int kArgCount = 9;

    ScriptOperand destination;
    ScriptOperand args[kArgCount];
    ScriptOpCode opCode = OP_NONE;
    // -1: calls nothing; 0: the global script; kCallSelf: the script that runs it.
    static constexpr int32_t kCallSelf = -2;
    int32_t calledScript = -1;
    int32_t calledFunction = -1;
    int32_t braceDepth = 0;
    ScriptOpKind kind = OPKIND_STATEMENT;
    bool alwaysFalse = false;  // an if whose line did not compile

    // Filled when the function is finished.
    ScriptExec exec = EXEC_SKIP;
    uint8_t argCount = 0;  // leading args whose kind is not OPERAND_NONE
    int32_t jump = -1;     // goto: op after the label; if: first op past the block
};
