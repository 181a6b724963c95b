// Checking a file's statements, and preparing them for the interpreter.
#include "server/vm/instructions.h"

#include <utility>

#include "core/byte_reader.h"

namespace {

// Turns statements into instructions in one pass, checking the operands of each before it is
// decoded, so that the interpreter can use them without range tests. Decode maps some opcodes to
// others, and JoinPair then gives an instruction a combined handler when the next one uses its
// result. Its plain_handler still names the single step, for when statements must run one at a
// time. A closing instruction follows the last statement, so code that runs on past it meets a
// handler.
struct statement_pair {
    int first;
    int second;
    instruction_handler handler;
};

// Compared after decoding, so a greater-than test followed by IF arrives as OP_LT and is joined
// too. OP_STOREP_S has no row, as it also converts the string, which the joined stores do not.
constexpr statement_pair PAIRS[] = {
    {OP_LT, OP_IF, HANDLER_LT_IF},
    {OP_LT, OP_IFNOT, HANDLER_LT_IFNOT},
    {OP_LE, OP_IF, HANDLER_LE_IF},
    {OP_LE, OP_IFNOT, HANDLER_LE_IFNOT},
    {OP_EQ_F, OP_IF, HANDLER_EQ_IF},
    {OP_EQ_F, OP_IFNOT, HANDLER_EQ_IFNOT},
    {OP_NE_F, OP_IF, HANDLER_NE_IF},
    {OP_NE_F, OP_IFNOT, HANDLER_NE_IFNOT},
    {OP_ADDRESS, OP_STOREP_F, HANDLER_ADDRESS_STOREP},
    {OP_ADDRESS, OP_STOREP_ENT, HANDLER_ADDRESS_STOREP},
    {OP_ADDRESS, OP_STOREP_FNC, HANDLER_ADDRESS_STOREP},
    {OP_ADDRESS, OP_STOREP_V, HANDLER_ADDRESS_STOREP_V},
};

// One letter for each of a, b and c: a global, a jump distance, or unused.
std::string_view OperandUses(int opcode)
{
    const auto between = [opcode](int first, int last) { return opcode >= first && opcode <= last; };
    // An unknown opcode passes the check with no operands, so the file loads and the error comes
    // only if the statement is run.
    if (opcode >= OPCODE_COUNT)
        return "---";
    if (opcode == OP_GOTO)
        return "j--";
    if (between(OP_IF, OP_IFNOT))
        return "gj-";
    if (opcode == OP_DONE || opcode == OP_RETURN || between(OP_CALL0, OP_CALL8))
        return "g--";
    if (opcode == OP_STATE || between(OP_STORE_F, OP_STOREP_FNC))
        return "gg-";
    return between(OP_NOT_F, OP_NOT_FNC) ? "g-g" : "ggg";
}

void CheckOperands(std::span<const progs_statement_t> statements, int index, int global_count)
{
    const progs_statement_t& statement = statements[index];
    const char* use = OperandUses(statement.opcode).data();
    for (const int operand : {statement.a, statement.b, statement.c}) {
        if (*use == 'g' && (operand < 0 || operand >= global_count))
            Damaged("statement %d uses global %d of %d", index, operand, global_count);
        // The distance counts from the jump itself: in 100 statements, number 98 may jump by 1 but
        // not by 2.
        if (*use == 'j' && (index + operand < 0 || index + operand >= std::ssize(statements)))
            Damaged("statement %d jumps out of the code", index);
        ++use;
    }
}

progs_instruction Decode(progs_statement_t statement)
{
    // a > b is the same as b < a, so two handlers serve four comparisons.
    if (statement.opcode == OP_GT || statement.opcode == OP_GE) {
        statement.opcode = statement.opcode == OP_GT ? OP_LT : OP_LE;
        std::swap(statement.a, statement.b);
    } else if (statement.opcode == OP_DONE) {
        statement.opcode = OP_RETURN;
    } else if (statement.opcode >= OPCODE_COUNT) {
        statement.opcode = HANDLER_BAD_OPCODE;
    }
    const auto handler = static_cast<byte>(statement.opcode);
    // Jump distances lose their sign here: -3 is kept as 65533, and the interpreter must cast it
    // back to 16 signed bits.
    return {handler, handler, static_cast<std::uint16_t>(statement.a), static_cast<std::uint16_t>(statement.b),
            static_cast<std::uint16_t>(statement.c)};
}

void JoinPair(progs_instruction& first, const progs_instruction& second)
{
    // An address is used as operand b of the store, a comparison as operand a of the branch.
    // Neighbours that do not share that global stay apart.
    if (first.c != (first.plain_handler == OP_ADDRESS ? second.b : second.a))
        return;
    for (const statement_pair& pair : PAIRS)
        if (pair.first == first.plain_handler && pair.second == second.plain_handler)
            first.handler = pair.handler;
}

}  // namespace

std::vector<progs_instruction> PR_DecodeStatements(std::span<const progs_statement_t> statements, int global_count)
{
    std::vector<progs_instruction> code;
    code.reserve(statements.size() + 1);
    for (int index = 0; index < std::ssize(statements); ++index) {
        CheckOperands(statements, index, global_count);
        code.push_back(Decode(statements[index]));
        // Reaches back to the previous instruction, since a pair is known only once both are
        // decoded.
        if (index > 0)
            JoinPair(code[index - 1], code[index]);
    }
    code.push_back({.handler = HANDLER_END_OF_CODE, .plain_handler = HANDLER_END_OF_CODE});
    return code;
}
