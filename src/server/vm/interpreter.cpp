// The interpreter. Operands, jumps and function records were checked when the file was loaded; entities, fields,
// pointers, strings and functions are values, and are checked here.
#include "server/vm/interpreter.h"

#include "core/console.h"
#include "core/error.h"
#include "core/host_state.h"
#include "server/server.h"
#include "server/vm/builtins.h"
#include "server/vm/entity_text.h"
#include "server/vm/instructions.h"
#include "server/vm/machine.h"
#include "server/vm/strings.h"
#include "server/vm/upcalls.h"

// Runs game logic. PR_ExecuteProgram limits nesting and cleans up after failures, Execute picks a
// built-in or a function with code, and Run goes from handler to handler until the call made by
// the engine returns. Open calls, saved locals and the instruction to blame in an error live in
// pr_machine, which nested runs share; the position and the statement count live in the
// interpreter object of each run. So the instruction has to be stored in pr_machine before any
// work that may raise an error.
machine_state pr_machine;
int pr_runaway_statement = 10'000'000;

namespace {

// A built-in can call the next without opening a call, so these are counted by themselves.
constexpr int MAX_NESTED_RUNS = 64;
int nested_runs;

// All the bits of a byte, so that a handler masked with it stays as it is.
constexpr byte EVERY_HANDLER = 0xff;

using word = std::int32_t;

// Takes the instruction as an argument because the running position is kept in the interpreter
// object, and the one in pr_machine may be older.
[[noreturn, gnu::cold]] void Fault(const progs_instruction* instruction, const char* message)
{
    pr_machine.instruction = instruction;
    PR_ProgramError("%s", message);
}

[[noreturn, gnu::cold]] void BadValue(const progs_instruction* instruction, const char* kind, word value)
{
    pr_machine.instruction = instruction;
    PR_ProgramError("bad %s value %d", kind, value);
}

// Meant for negative numbers, as a positive one would pass as well. With 100 built-ins, -99 is a
// slot and -100 is not.
bool IsBuiltinSlot(int first_statement)
{
    return first_statement > -BUILTIN_COUNT;
}

// The slot is negated in messages without overflow.
int SlotNumber(int first_statement)
{
    // The lowest int, -2147483648, has no positive counterpart in 32 bits; it is negated in 64 and
    // wraps back to itself.
    return static_cast<int>(-std::int64_t{first_statement});
}

void RunBuiltin(int slot)
{
    // Kept to compare with after the call, since a built-in may leave another progset current
    // while the caller's code still has to run in this one.
    progset_t& caller = *pr_current;
    // A count and not a flag: built-ins nest, and each level compares with its own copy, so all of
    // them notice what happened beneath.
    const unsigned abandonments = pr_machine.abandonments;
    pr_builtins[slot]();

    // A console command has ended the level, and with it the code and the entities that the callers are working on.
    if (pr_machine.abandonments != abandonments)
        throw frame_abort("the level ended while game logic was running");
    if (pr_current != &caller)
        PR_SwitchProgset(caller);
}

void CallBuiltin(int first_statement)
{
    if (!IsBuiltinSlot(first_statement))
        PR_ProgramError("Bad builtin call number as '%d'", SlotNumber(first_statement));
    RunBuiltin(-first_statement);
}

// Gives exactly -1, 0 or 1, since strcmp promises only the sign and NE_S stores this result for
// programs to read.
int CompareTexts(const progs_instruction* instruction, string_t a, string_t b)
{
    pr_machine.instruction = instruction;
    const int order = std::strcmp(PR_Text(*pr_current, a), PR_Text(*pr_current, b));
    return (order > 0) - (order < 0);
}

bool IsEmptyText(const progs_instruction* instruction, string_t value)
{
    pr_machine.instruction = instruction;
    // No string and a string without characters are alike here; the first is settled without
    // looking up any text.
    return value == string_t::none || *PR_Text(*pr_current, value) == '\0';
}

void SetState(const progs_instruction* instruction, float frame, function_t think)
{
    constexpr double FRAME_SECONDS = 0.1;
    constexpr double SHORTEST_FRAME_SECONDS = 0.0001;
    constexpr double TURBO_STEPS_PER_SECOND = 20;

    pr_machine.instruction = instruction;
    // With mod_turbo at 0 the next think is 0.1 seconds away, with 1 it is 0.05, and from 2 on the
    // interval would be zero or less, so the shortest one is used.
    const double interval = FRAME_SECONDS - mod_turbo.value / TURBO_STEPS_PER_SECOND;
    entity_fields& self = PR_Self()->fields;
    self.next_think = static_cast<float>(pr_globals->time + (interval > 0 ? interval : SHORTEST_FRAME_SECONDS));
    self.frame = frame;
    self.think = think;
}

// One call from the engine, with all that it calls in turn. Everything but Run is inlined there, so that the members
// can live in registers.
class interpreter {
public:
    // Starts at the closing instruction, where no statement has run yet, so that the first call
    // can be entered by an ordinary jump and counted like any other.
    [[gnu::always_inline]] explicit interpreter(progset_t& running)
        : progset(running), globals(running.globals.data()), end(&running.code.back()), ip(end)
    {
    }

    static void Run(progset_t& progset, progs_function_t& function);

private:
#define INLINE [[gnu::always_inline]]

    INLINE byte* Global(std::size_t index) const
    {
        return globals + index * WORD_SIZE;
    }

    // No range test is needed: the index was checked at load, and the spare words behind the
    // globals cover a vector that begins at the last one.
    template <typename T = float>
    INLINE T A() const
    {
        return PR_ReadValue<T>(Global(ip->a));
    }

    template <typename T = float>
    INLINE T B() const
    {
        return PR_ReadValue<T>(Global(ip->b));
    }

    template <typename T>
    INLINE void Result(const T& value) const
    {
        PR_WriteValue(Global(ip->c), value);
    }

    // Chosen before the template when the value is a bool, as programs expect a truth to be the
    // float 1 or 0.
    INLINE void Result(bool truth) const
    {
        Result(truth ? 1.0f : 0.0f);
    }

    // Vectors move word by word: a wider load has to wait until the narrower stores before it have reached the cache.
    INLINE static void CopyWords(byte* to, const byte* from, int count)
    {
        for (int index = 0; index < count; ++index)
            PR_WriteValue(to + index * WORD_SIZE, PR_ReadValue<word>(from + index * WORD_SIZE));
    }

    INLINE static void CopyVector(byte* to, const byte* from)
    {
        CopyWords(to, from, 1);
        CopyWords(to + WORD_SIZE, from + WORD_SIZE, 1);
        CopyWords(to + 2 * WORD_SIZE, from + 2 * WORD_SIZE, 1);
    }

    // Of field b of entity a, in the field blocks.
    INLINE std::uint32_t FieldOffset() const
    {
        const auto entity = A<std::uint32_t>();
        const auto field = B<std::uint32_t>();
        // An entity value is a byte offset into the field blocks, which is why the field can
        // simply be added to it. Both values are unsigned here, so negative ones are too large and
        // fail the same tests.
        if (sv_entities.NumberOf(static_cast<entity_t>(entity)) >= sv_entities.records.size())
            BadValue(ip, "entity", A<word>());
        if (field >= static_cast<std::uint32_t>(sv_entities.field_words))
            BadValue(ip, "field", B<word>());
        return entity + field * WORD_SIZE;
    }

    INLINE const byte* Field() const
    {
        return sv_entities.field_blocks + FieldOffset();
    }

    INLINE byte* Address() const
    {
        const std::uint32_t pointer = FieldOffset();
        // The world may be written to until the server is active, that is, while a level is being
        // set up.
        if (A<entity_t>() == entity_t::world && sv.state == server_state::active)
            Fault(ip, "assignment to world entity");
        // Also done when a joined store uses the returned address at once, since later statements
        // may read the pointer from c.
        Result(pointer);
        return sv_entities.field_blocks + pointer;
    }

    // The word that b points to.
    INLINE byte* Pointee() const
    {
        // A program can keep a pointer in a global and use it much later, so it is checked at each
        // use. One of 10 fails the first test, as it does not start a four-byte word.
        const auto pointer = B<std::uint32_t>();
        if (pointer % WORD_SIZE != 0 || pointer / WORD_SIZE >= sv_entities.records.size() * sv_entities.field_words)
            BadValue(ip, "pointer", B<word>());
        return sv_entities.field_blocks + pointer;
    }

    // Counts the statements run, modulo 2^32 and from an arbitrary start.
    INLINE std::uint32_t Clock() const
    {
        // Begins at minus the runaway limit and is 0 at the runaway statement. A plain step moves
        // ip by 1; a jump by d moves ip by d and slack by d - 1, so it counts as 1 too.
        return static_cast<std::uint32_t>(ip - end - slack);
    }

    INLINE void ChargeRunningFunction()
    {
        // Has to run before the depth changes, so that the statements since the last charge go to
        // the function that ran them. The unsigned difference stays right when the clock wraps.
        pr_machine.frames[pr_machine.depth - 1].function->profile += Clock() - charged_until;
        charged_until = Clock();
    }

    INLINE void JumpBy(std::ptrdiff_t distance)
    {
        ip += distance;
        // A loop of five statements and a GOTO back by 5 takes 6 from slack on each turn, which is
        // the number of statements it runs.
        slack += distance - 1;
        // While slack is positive, straight code reaches its end before the limit, so nothing has
        // to be tested. From here on the limit may lie within the code, and the careful step looks
        // for it.
        if (slack <= 0) [[unlikely]]
            handler_mask = HANDLER_CAREFUL_STEP;
    }

    INLINE void Branch(bool taken)
    {
        if (taken)
            JumpBy(static_cast<std::int16_t>(ip->b));
        else
            ++ip;
    }

    // Runs a comparison and the branch behind it as one. The truth is still written to c, as other
    // statements may read it.
    INLINE void CompareAndBranch(bool truth, bool taken_when)
    {
        if (truth == taken_when) {
            Result(taken_when);
            // The jump distance belongs to the second instruction and counts from there, so ip
            // must be on it before the branch is taken.
            ++ip;
            Branch(true);
        } else {
            Result(!taken_when);
            ip += 2;
        }
    }

    INLINE void PR_PushCall(progs_function_t& function, const progs_instruction* call)
    {
        const int depth = pr_machine.depth;
        const int locals_used = pr_machine.locals_used;
        // Both limits are tested before anything is changed, so a fault finds the stack of calls
        // intact.
        if (depth == MAX_OPEN_CALLS)
            Fault(call, "stack overflow");
        if (function.local_count > LOCALS_STACK_WORDS - locals_used)
            Fault(call, "PR_ExecuteProgram: locals stack overflow\n");
        pr_machine.frames[depth] = {&function, &progset, call};
        pr_machine.depth = depth + 1;
        pr_machine.locals_used = locals_used + function.local_count;

        byte* next = Global(function.parm_start);
        // Locals live at fixed places among the globals, so a function that calls itself would
        // overwrite its own. The old values are saved first, because the parameters are copied
        // over the same words next.
        CopyWords(reinterpret_cast<byte*>(pr_machine.locals.data() + locals_used), next, function.local_count);
        // Callers put each parameter in a place of its own, but the function has them packed:
        // after a vector and a float, the third begins at word 4 of its locals.
        for (int parm = 0, count = function.parm_count; parm < count; ++parm) {
            const int size = function.parm_sizes[parm];
            CopyWords(next, Global(ParmWord(parm)), size);
            next += size * WORD_SIZE;
        }
        JumpBy(&progset.code[function.first_statement] - ip);
    }

    // False when it was the engine that made the call.
    INLINE bool PR_PopCall()
    {
        // Must come before the frame is removed, as it charges the function on top.
        ChargeRunningFunction();
        const call_frame frame = pr_machine.frames[--pr_machine.depth];
        const int locals_used = pr_machine.locals_used -= frame.function->local_count;
        // Gives the locals back the values they had before the call, which an outer call of the
        // same function may still be using.
        CopyWords(Global(frame.function->parm_start),
                  reinterpret_cast<const byte*>(pr_machine.locals.data() + locals_used), frame.function->local_count);
        if (!frame.call)
            return false;
        // Goes on behind the call; the call itself was counted when it jumped into the function.
        JumpBy(frame.call + 1 - ip);
        return true;
    }

    INLINE void Call()
    {
        const auto index = A<std::uint32_t>();
        // The reserved value serves as its own first statement, so a self call needs no record in
        // the table of functions. Any other value beyond the table's limit is a bad one, and
        // negative values land there too, as the index is unsigned.
        int first_statement = static_cast<int>(function_t::self_call);
        if (index != 0 && index <= static_cast<std::uint32_t>(progset.selfcall_function)) [[likely]]
            first_statement = progset.functions[index].first_statement;
        else if (index == 0)
            Fault(ip, "NULL function at OP_CALL");
        else if (A<function_t>() != function_t::self_call)
            BadValue(ip, "function", A<word>());

        if (first_statement >= 0) {
            ChargeRunningFunction();
            PR_PushCall(progset.functions[index], ip);
            return;
        }
        // Built-ins raise errors and start runs of their own, so they need to find the calling
        // instruction here.
        pr_machine.instruction = ip;
        // The opcodes for calls follow one another by number of arguments, so OP_CALL3 gives 3.
        pr_machine.argument_count = ip->plain_handler - OP_CALL0;
        CallBuiltin(first_statement);
        // Chosen anew after each built-in, as tracing may have been switched meanwhile. A mask
        // that is close to the limit must stay careful even when tracing is off.
        handler_mask = pr_machine.trace || slack <= 0 ? byte{HANDLER_CAREFUL_STEP} : EVERY_HANDLER;
        ++ip;
    }

    // Before each statement while tracing, or close to the runaway limit. False when the run has been ended.
    INLINE bool CarefulStep()
    {
        // The closing instruction has no statement to look up, and with a slack of 0 it would be
        // taken for the runaway one.
        if (ip == end)
            return true;
        const progs_statement_t& statement = progset.statements[ip - progset.code.data()];
        // Equal only at the one statement where the count reaches the limit; up to there the step
        // does no more than trace.
        if (ip - end != slack) {
            if (pr_machine.trace)
                PR_DumpStatement(statement);
            return true;
        }

        if (!mod_rpg.Enabled())
            Fault(ip, "runaway loop error");
        Con_Printf("RUNAWAY ESCAPING!!\n");
        // The escape returns operand a as if the statement were a RETURN. For a GOTO that operand
        // is a distance, and for an unknown opcode it was never checked, so neither may be read as
        // a global.
        if (statement.opcode != OP_GOTO && statement.opcode < OPCODE_COUNT)
            CopyVector(Global(RETURN_WORD), Global(statement.a));
        // Closes every call of this run, so that all saved locals are put back. The engine then
        // sees an ordinary return.
        while (PR_PopCall()) {
        }
        return false;
    }

#undef INLINE

    progset_t& progset;
    byte* const globals;
    const progs_instruction* const end;
    const progs_instruction* ip;

    // Statements are not counted one by one. If the code ran straight on from here, the runaway statement would be this
    // far beyond its end, and that changes only with a jump.
    std::ptrdiff_t slack = pr_runaway_statement;
    // Reads ip, end and slack, so it must be declared after them.
    std::uint32_t charged_until = Clock();

    // With no bits set it sends every instruction to the careful step.
    std::size_t handler_mask = EVERY_HANDLER;
};

// Each handler ends in a jump of its own to the next, which processors predict far better than one shared switch.
// clang-format off
void interpreter::Run(progset_t& progset, progs_function_t& function)
{
    // Indexed by handler number, so the order has to follow the opcodes and then
    // instruction_handler. The assertion below notices a missing entry but not two that are
    // swapped. The careful step takes the place of DONE, which no decoded instruction has.
    static const void* const HANDLERS[] = {
        &&careful_step, &&mul_f, &&mul_v, &&mul_fv, &&mul_vf, &&div, &&add_f, &&add_v, &&sub_f, &&sub_v,
        &&eq_f, &&eq_v, &&eq_s, &&eq_word, &&eq_word, &&ne_f, &&ne_v, &&ne_s, &&ne_word, &&ne_word,
        &&le, nullptr, &&lt, nullptr,  // GE and GT have had their operands swapped
        &&load, &&load_v, &&load_s, &&load, &&load, &&load, &&address,
        &&store, &&store_v, &&store, &&store, &&store, &&store,
        &&storep, &&storep_v, &&storep_s, &&storep, &&storep, &&storep,
        &&leave, &&not_f, &&not_v, &&not_s, &&not_word, &&not_word, &&if_set, &&if_clear,
        &&call, &&call, &&call, &&call, &&call, &&call, &&call, &&call, &&call,
        &&state, &&jump, &&both, &&either, &&bit_and, &&bit_or,
        &&bad_opcode, &&end_of_code,
        &&lt_if, &&lt_ifnot, &&le_if, &&le_ifnot, &&eq_if, &&eq_ifnot, &&ne_if, &&ne_ifnot,
        &&address_storep, &&address_storep_v,
    };
    static_assert(std::size(HANDLERS) == HANDLER_COUNT);

#define GO goto* HANDLERS[m.ip->handler & m.handler_mask]
#define NEXT ++m.ip; GO

    interpreter m(progset);
    // Declared ahead of the labels, since a jump may not pass the initialization of a variable in
    // its scope.
    byte* field = nullptr;
    // The missing call marks this frame as the engine's, and the run ends when it is popped.
    m.PR_PushCall(function, nullptr);
    GO;

mul_f:    m.Result(m.A() * m.B()); NEXT;
mul_v:    m.Result(DotProduct(m.A<vec3>(), m.B<vec3>())); NEXT;
mul_fv:   m.Result(m.A() * m.B<vec3>()); NEXT;
mul_vf:   m.Result(m.A<vec3>() * m.B()); NEXT;
div:      m.Result(m.A() / m.B()); NEXT;
add_f:    m.Result(m.A() + m.B()); NEXT;
add_v:    m.Result(m.A<vec3>() + m.B<vec3>()); NEXT;
sub_f:    m.Result(m.A() - m.B()); NEXT;
sub_v:    m.Result(m.A<vec3>() - m.B<vec3>()); NEXT;
// Floats lose their fraction before the bits are combined: 6.7 and 3 give 2.
bit_and:  m.Result(static_cast<float>(Truncate(m.A()) & Truncate(m.B()))); NEXT;
bit_or:   m.Result(static_cast<float>(Truncate(m.A()) | Truncate(m.B()))); NEXT;

eq_f:     m.Result(m.A() == m.B()); NEXT;
eq_v:     m.Result(m.A<vec3>() == m.B<vec3>()); NEXT;
eq_s:     m.Result(CompareTexts(m.ip, m.A<string_t>(), m.B<string_t>()) == 0); NEXT;
eq_word:  m.Result(m.A<word>() == m.B<word>()); NEXT;
ne_f:     m.Result(m.A() != m.B()); NEXT;
ne_v:     m.Result(m.A<vec3>() != m.B<vec3>()); NEXT;
// Stores the order and not just a truth: "apple" against "pear" gives -1, which a program can use
// for sorting and which still counts as true.
ne_s:     m.Result(static_cast<float>(CompareTexts(m.ip, m.A<string_t>(), m.B<string_t>()))); NEXT;
ne_word:  m.Result(m.A<word>() != m.B<word>()); NEXT;
le:       m.Result(m.A() <= m.B()); NEXT;
lt:       m.Result(m.A() < m.B()); NEXT;
not_f:    m.Result(m.A() == 0); NEXT;
not_v:    m.Result(m.A<vec3>() == vec3{}); NEXT;
not_s:    m.Result(IsEmptyText(m.ip, m.A<string_t>())); NEXT;
not_word: m.Result(m.A<word>() == 0); NEXT;
both:     m.Result(m.A() != 0 && m.B() != 0); NEXT;
either:   m.Result(m.A() != 0 || m.B() != 0); NEXT;

store:    PR_WriteValue(m.Global(m.ip->b), m.A<word>()); NEXT;
store_v:  CopyVector(m.Global(m.ip->b), m.Global(m.ip->a)); NEXT;
load:     m.Result(PR_ReadValue<word>(m.Field())); NEXT;
load_v:   CopyVector(m.Global(m.ip->c), m.Field()); NEXT;
// Strings in entity fields are held as values of the main progset, so they are converted on the
// way in and back again in storep_s.
load_s:   m.Result(PR_ConvertString(PR_ReadValue<string_t>(m.Field()), pr_main_progset, progset)); NEXT;
address:  m.Address(); NEXT;
storep:   PR_WriteValue(m.Pointee(), m.A<word>()); NEXT;
storep_v: CopyVector(m.Pointee(), m.Global(m.ip->a)); NEXT;
// The pointer is checked first, so that a bad one faults before a string is converted for it.
storep_s: field = m.Pointee(); PR_WriteValue(field, PR_ConvertString(m.A<string_t>(), progset, pr_main_progset)); NEXT;
state:    SetState(m.ip, m.A(), m.B<function_t>()); NEXT;

// Tests the bits of the word, so that one handler serves every type. A float of -0 therefore
// counts as set, although NOT_F calls it zero.
if_set:   m.Branch(m.A<word>() != 0); GO;
if_clear: m.Branch(m.A<word>() == 0); GO;
jump:     m.JumpBy(static_cast<std::int16_t>(m.ip->a)); GO;
call:     m.Call(); GO;
// The result is copied out before the call is popped, because it may lie in a local that is about
// to get its old value back.
leave:    CopyVector(m.Global(RETURN_WORD), m.Global(m.ip->a)); if (!m.PR_PopCall()) { return; } GO;

lt_if:    m.CompareAndBranch(m.A() < m.B(), true); GO;
lt_ifnot: m.CompareAndBranch(m.A() < m.B(), false); GO;
le_if:    m.CompareAndBranch(m.A() <= m.B(), true); GO;
le_ifnot: m.CompareAndBranch(m.A() <= m.B(), false); GO;
eq_if:    m.CompareAndBranch(m.A() == m.B(), true); GO;
eq_ifnot: m.CompareAndBranch(m.A() == m.B(), false); GO;
ne_if:    m.CompareAndBranch(m.A() != m.B(), true); GO;
ne_ifnot: m.CompareAndBranch(m.A() != m.B(), false); GO;
// The address comes from the first instruction and the value from the second, so ip moves between
// them. The pointer needs no second check, as the two were joined only because the store uses this
// very result.
address_storep:   field = m.Address(); ++m.ip; PR_WriteValue(field, m.A<word>()); NEXT;
address_storep_v: field = m.Address(); ++m.ip; CopyVector(field, m.Global(m.ip->a)); NEXT;

// Goes by the plain handler, so that a joined pair runs as two statements and the limit or the
// trace misses neither.
careful_step: if (!m.CarefulStep()) { return; } goto* HANDLERS[m.ip->plain_handler];
end_of_code:  Fault(m.ip, "the code ends without a return");
bad_opcode:   pr_machine.instruction = m.ip;
              // The decoded instruction only says that the opcode is bad, so its number is taken
              // from the statement at the same index.
              PR_ProgramError("Bad opcode %i", progset.statements[m.ip - progset.code.data()].opcode);

#undef NEXT
#undef GO
}
// clang-format on

[[noreturn]] void NullFunction()
{
    // The world is not dumped, and neither is a self that designates no entity.
    if (const edict_t* self = sv_entities.Find(pr_globals->self); self && self->number != 0)
        ED_Dump(self);
    Host_Error("PR_ExecuteProgram: NULL function");
}

void Execute(int number)
{
    // A negative number is a built-in slot by itself and needs no record: -5 runs slot 5.
    if (number < 0) {
        if (!IsBuiltinSlot(number))
            PR_ProgramError("Bad builtin call number '%d'", SlotNumber(number));
        return RunBuiltin(-number);
    }
    if (number == 0 || number >= std::ssize(pr_current->functions))
        NullFunction();

    progs_function_t& function = pr_current->functions[number];
    // A record may stand for a built-in too, and then holds the negated slot where others have
    // their first statement.
    if (function.first_statement < 0)
        return CallBuiltin(function.first_statement);
    // Each run starts untraced, including one that a built-in starts in the middle of a traced
    // run.
    pr_machine.trace = false;
    interpreter::Run(*pr_current, function);
}

}  // namespace

void PR_ExecuteProgram(function_t function)
{
    // Counts this run before the test, so the 64th level is refused. The test is for equality, so
    // logic run while that error is handled, at level 65, gets through.
    const auto nested = ScopedValue(nested_runs, nested_runs + 1);
    if (nested_runs == MAX_NESTED_RUNS)  // only at the limit, since ending the game runs game logic once more
        PR_ProgramError("stack overflow");

    // A run started by a built-in moves the instruction on; unless it is put back, a later error
    // in that built-in would be blamed on the wrong statement.
    const progs_instruction* const callers_instruction = pr_machine.instruction;
    try {
        Execute(static_cast<int>(function));
    } catch (...) {
        // The frames belong to runs that the exception is leaving, so they are dropped here for
        // all levels at once, and outer levels may do it again without harm.
        PR_AbandonCalls();
        throw;
    }
    pr_machine.instruction = callers_instruction;
}

void PR_AbandonCalls()
{
    pr_machine.depth = 0;
    // The saved locals are forgotten and not put back into the globals.
    pr_machine.locals_used = 0;
    pr_machine.instruction = nullptr;
    // Tells each built-in still running that the calls beneath it are gone, so that RunBuiltin
    // does not return into them.
    ++pr_machine.abandonments;
    PR_SwitchProgset(pr_main_progset);
}
