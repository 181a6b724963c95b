// Checking a file's statements, and preparing them for the interpreter.
#pragma once

#include "server/vm/progset.h"

// An instruction's handler is its statement's opcode, or one of these.
enum instruction_handler : byte {
    // No instruction has this one, since DONE is given the handler of RETURN.
    HANDLER_CAREFUL_STEP = OP_DONE,

    HANDLER_BAD_OPCODE = OPCODE_COUNT,
    HANDLER_END_OF_CODE,

    // Frequent pairs, in which the second statement uses the result of the first. The second keeps its own instruction
    // for those who jump to it.
    HANDLER_LT_IF,
    HANDLER_LT_IFNOT,
    HANDLER_LE_IF,
    HANDLER_LE_IFNOT,
    HANDLER_EQ_IF,
    HANDLER_EQ_IFNOT,
    HANDLER_NE_IF,
    HANDLER_NE_IFNOT,
    HANDLER_ADDRESS_STOREP,
    HANDLER_ADDRESS_STOREP_V,

    HANDLER_COUNT,
};

// Behind the globals, so that any operand can be read as a vector.
constexpr int SPARE_GLOBAL_WORDS = VECTOR_WORDS - 1;

// Throws damaged_data for an operand outside the globals or a jump outside the statements.
std::vector<progs_instruction> PR_DecodeStatements(std::span<const progs_statement_t> statements, int global_count);
