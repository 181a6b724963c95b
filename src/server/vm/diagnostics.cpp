// Program errors, and the statements and call stacks that come with them.
#include "core/console.h"
#include "core/error.h"
#include "core/text.h"
#include "server/vm/entity_text.h"
#include "server/vm/interpreter.h"
#include "server/vm/machine.h"

namespace {

// clang-format off
constexpr const char* OPCODE_NAMES[] = {
    "DONE", "MUL_F", "MUL_V", "MUL_FV", "MUL_VF", "DIV", "ADD_F", "ADD_V", "SUB_F", "SUB_V",
    "EQ_F", "EQ_V", "EQ_S", "EQ_E", "EQ_FNC", "NE_F", "NE_V", "NE_S", "NE_E", "NE_FNC", "LE", "GE", "LT", "GT",
    "INDIRECT", "INDIRECT", "INDIRECT", "INDIRECT", "INDIRECT", "INDIRECT", "ADDRESS",
    "STORE_F", "STORE_V", "STORE_S", "STORE_ENT", "STORE_FLD", "STORE_FNC",
    "STOREP_F", "STOREP_V", "STOREP_S", "STOREP_ENT", "STOREP_FLD", "STOREP_FNC",
    "RETURN", "NOT_F", "NOT_V", "NOT_S", "NOT_ENT", "NOT_FNC", "IF", "IFNOT",
    "CALL0", "CALL1", "CALL2", "CALL3", "CALL4", "CALL5", "CALL6", "CALL7", "CALL8",
    "STATE", "GOTO", "AND", "OR", "BITAND", "BITOR",
};
// clang-format on
static_assert(std::size(OPCODE_NAMES) == OPCODE_COUNT);

// Pads to 20 characters and adds a blank. Longer text is not cut, so it pushes the rest of the
// line along.
std::string Column(const std::string& text)
{
    return COM_Format("%-20s ", text.c_str());
}

std::string GlobalName(int word)
{
    const progs_def_t* definition = ED_GlobalDefAt(word);
    return definition ? COM_Format("%i(%s)", word, pr_current->NameOf(*definition)) : COM_Format("%i(?]", word);
}

std::string PR_GlobalNameText(int word)
{
    return Column(GlobalName(word));
}

// A global has no type without its definition, so a word that has none is shown by name only. The
// word number is scaled to bytes to find the value.
std::string PR_GlobalText(int word)
{
    const progs_def_t* definition = ED_GlobalDefAt(word);
    if (!definition)
        return PR_GlobalNameText(word);
    return Column(GlobalName(word) + PR_ValueText(definition->Type(), &pr_current->globals[word * WORD_SIZE]));
}

// Operands that a statement reads are shown with their values. The one that it writes, b of a
// store and otherwise c, is shown by name only, since its value is not the statement's input.
// Jumps print their distance as a plain number.
std::string OperandsText(const progs_statement_t& statement)
{
    const auto [opcode, a, b, c] = statement;
    if (opcode == OP_IF || opcode == OP_IFNOT)
        return COM_Format("%sbranch %i", PR_GlobalText(a).c_str(), b);
    if (opcode == OP_GOTO)
        return COM_Format("branch %i", a);
    if (opcode >= OP_STORE_F && opcode <= OP_STORE_FNC)
        return PR_GlobalText(a) + PR_GlobalNameText(b);
    // An operand of 0 counts as unused here and prints nothing.
    return (a ? PR_GlobalText(a) : "") + (b ? PR_GlobalText(b) : "") + (c ? PR_GlobalNameText(c) : "");
}

void DumpRunningStatement()
{
    // Without a call in progress or a current instruction there is no statement to show.
    if (pr_machine.depth == 0 || !pr_machine.instruction)
        return;
    progset_t& progset = *pr_machine.frames[pr_machine.depth - 1].progset;
    // The names and values of operands are looked up through pr_current, so the progset of the
    // innermost frame has to be current for as long as the dump runs.
    const auto in_its_progset = PR_ScopedProgset(progset);
    // The instruction points into the progset's code, whose positions match those of its
    // statements. A position past the last statement prints nothing.
    const auto index = pr_machine.instruction - progset.code.data();
    if (index < std::ssize(progset.statements))
        PR_DumpStatement(progset.statements[index]);
}

void PR_PrintCallStack()
{
    // Goes from the innermost call outwards. Each frame carries its own progset, and file and
    // function names are read from that one rather than from pr_current.
    for (int depth = pr_machine.depth; depth > 0; --depth) {
        const auto& [function, progset, call] = pr_machine.frames[depth - 1];
        Con_Printf("%12s : %s\n", progset->strings + function->file, progset->NameOf(*function));
    }
    Con_Printf(pr_machine.depth == 0 ? "<NO STACK>\n" : "<NO FUNCTION>\n");
}

}  // namespace

const char* PR_RunningFunctionName()
{
    // An empty text, not null, when nothing is running.
    if (pr_machine.depth == 0)
        return "";
    const call_frame& frame = pr_machine.frames[pr_machine.depth - 1];
    return frame.progset->NameOf(*frame.function);
}

void PR_DumpStatement(const progs_statement_t& statement)
{
    // An opcode outside the name table prints its operands alone.
    if (statement.opcode < OPCODE_COUNT)
        Con_Printf("%-10s ", OPCODE_NAMES[statement.opcode]);
    Con_Printf("%s\n", OperandsText(statement).c_str());
}

// The order matters: the statement and the call stack are read from the frames, so both are
// printed before PR_AbandonCalls drops them. Host_Error comes last because it does not return.
void PR_ProgramError(const char* format, ...)
{
    FORMAT_ARGUMENTS(message, MAX_TEXT_SIZE, format);
    DumpRunningStatement();
    PR_PrintCallStack();
    Con_Printf("%s\n", message);
    PR_AbandonCalls();
    Host_Error("Program error");
}
