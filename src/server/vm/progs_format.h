// The layout of a game-logic file: little-endian tables of fixed-size records after a header of fifteen words.
#pragma once

#include <array>
#include <cstdint>

constexpr int PROGS_VERSION = 6;

// The header's checksum names the layout of the globals and fields that the file was compiled for.
constexpr int PROGS_CRC_STANDARD = 5927;
constexpr int PROGS_CRC_ENHANCED = 65093;

constexpr int WORD_SIZE = 4;
constexpr int VECTOR_WORDS = 3;

// Calls pass their values through fixed global words, with room for a vector in each.
constexpr int MAX_PARMS = 8;
constexpr int RETURN_WORD = 1;
constexpr int FIRST_PARM_WORD = 4;
constexpr int RESERVED_WORDS = FIRST_PARM_WORD + MAX_PARMS * VECTOR_WORDS;

constexpr int ParmWord(int parm)
{
    return FIRST_PARM_WORD + parm * VECTOR_WORDS;
}

// Offsets are bytes from the start of the file.
struct progs_header_t {
    int version = 0;
    int crc = 0;
    int statements_offset = 0;
    int statement_count = 0;
    int global_defs_offset = 0;
    int global_def_count = 0;
    int field_defs_offset = 0;
    int field_def_count = 0;
    int functions_offset = 0;
    int function_count = 0;
    int strings_offset = 0;
    int strings_size = 0;
    int globals_offset = 0;
    int global_count = 0;
    int entity_field_count = 0;
};

// Suffixes name the type: Float, Vector, String, Entity, FieLD, FuNCtion. Results go to c, except that a STORE copies
// a to b and a STOREP copies a to where b points.
// clang-format off
enum progs_opcode : std::uint16_t {
    OP_DONE,
    OP_MUL_F, OP_MUL_V, OP_MUL_FV, OP_MUL_VF, OP_DIV,
    OP_ADD_F, OP_ADD_V, OP_SUB_F, OP_SUB_V,
    OP_EQ_F, OP_EQ_V, OP_EQ_S, OP_EQ_E, OP_EQ_FNC,
    OP_NE_F, OP_NE_V, OP_NE_S, OP_NE_E, OP_NE_FNC,
    OP_LE, OP_GE, OP_LT, OP_GT,
    OP_LOAD_F, OP_LOAD_V, OP_LOAD_S, OP_LOAD_ENT, OP_LOAD_FLD, OP_LOAD_FNC,  // field b of entity a
    OP_ADDRESS,                                                              // a pointer to the same
    OP_STORE_F, OP_STORE_V, OP_STORE_S, OP_STORE_ENT, OP_STORE_FLD, OP_STORE_FNC,
    OP_STOREP_F, OP_STOREP_V, OP_STOREP_S, OP_STOREP_ENT, OP_STOREP_FLD, OP_STOREP_FNC,
    OP_RETURN,
    OP_NOT_F, OP_NOT_V, OP_NOT_S, OP_NOT_ENT, OP_NOT_FNC,
    OP_IF, OP_IFNOT,  // test the bits of a, and jump by b statements
    OP_CALL0, OP_CALL1, OP_CALL2, OP_CALL3, OP_CALL4, OP_CALL5, OP_CALL6, OP_CALL7, OP_CALL8,
    OP_STATE,  // self shows frame a and thinks with function b a moment later
    OP_GOTO,   // jump by a statements
    OP_AND, OP_OR, OP_BITAND, OP_BITOR,
    OPCODE_COUNT,
};
// clang-format on

// Operands are global word indexes or jump distances.
struct progs_statement_t {
    std::uint16_t opcode = 0;
    std::int16_t a = 0;
    std::int16_t b = 0;
    std::int16_t c = 0;
};

enum progs_type : std::uint16_t {
    TYPE_VOID,
    TYPE_STRING,
    TYPE_FLOAT,
    TYPE_VECTOR,
    TYPE_ENTITY,
    TYPE_FIELD,
    TYPE_FUNCTION,
    TYPE_POINTER,
};

constexpr int TypeWords(int type)
{
    return type == TYPE_VECTOR ? VECTOR_WORDS : 1;
}

// In a definition's type: saved games keep this global.
constexpr int DEF_SAVEGLOBAL = 1 << 15;

// Names a global or an entity field. Names, here and below, are offsets into the string area.
struct progs_def_t {
    std::uint16_t type = 0;
    std::uint16_t offset = 0;  // in words
    int name = 0;

    int Type() const { return type & ~DEF_SAVEGLOBAL; }
};

struct progs_function_t {
    int first_statement = 0;    // -n stands for the built-in in slot n
    int parm_start = 0;         // the global word at which its parameters and then its locals begin
    int local_count = 0;        // how many words from there are saved while it runs
    std::uint32_t profile = 0;  // statements run
    int name = 0;
    int file = 0;
    int parm_count = 0;
    std::array<std::uint8_t, MAX_PARMS> parm_sizes{};
};

// The records have no padding, so their sizes are those in the file.
static_assert(sizeof(progs_header_t) == 60 && sizeof(progs_statement_t) == 8 && sizeof(progs_def_t) == 8 &&
              sizeof(progs_function_t) == 36);
