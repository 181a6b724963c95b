// The program being compiled: its names, its storage and the code so far.
#include "sample/compiler/program.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

// Gives values their places among the global words and emits the statements that work on them. An
// operand says what a value is or where it is; Loaded and WordOf turn it into a word that a
// statement can name, Compute adds a statement with a fresh result word, and Store and Assign put
// a value where it belongs. Each of these may append statements, so the order in which they are
// called shapes the order of execution. Store also depends on it, as it compares an operand's
// producer with the latest statement.
constexpr int MAX_OPERAND = std::numeric_limits<std::int16_t>::max();

// A row's position is the number of its type: AcceptType derives the type from it and TypeName
// looks it up. TYPE_POINTER has no row, so an operand of that type must not reach Store or
// TypeName.
struct type_row {
    const char* name;
    int variant;  // its place among the LOAD, the STORE and the STOREP opcodes
};

// By progs_type.
constexpr type_row TYPES[] = {
    {"void", 0}, {"string", 2}, {"float", 0}, {"vector", 1}, {"entity", 3}, {"field", 4}, {"function", 5},
};

}  // namespace

operand Constant(progs_type type, std::int32_t word)
{
    return {.type = type, .kind = operand_kind::constant, .constant = {word}};
}

operand NumberConstant(float value)
{
    return Constant(TYPE_FLOAT, std::bit_cast<std::int32_t>(value));
}

std::string TypeName(progs_type type)
{
    return TYPES[type].name;
}

std::optional<progs_type> program::AcceptType()
{
    for (const type_row& type : TYPES)
        if (in.Accept(type.name))
            return static_cast<progs_type>(&type - TYPES);
    return std::nullopt;
}

progs_type program::ExpectValueType()
{
    // A missing type and void are refused alike.
    const progs_type type = AcceptType().value_or(TYPE_VOID);
    if (type == TYPE_VOID)
        in.Fail("expected the type of a value");
    return type;
}

const operand& program::Lookup(const std::string& name) const
{
    // The innermost scope comes first, so a local variable hides an outer one or a global of the
    // same name.
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope)
        if (scope->contains(name))
            return scope->at(name);
    if (!globals.contains(name))
        in.Fail(name + " is not declared");
    return globals.at(name);
}

void program::DeclareLocal(const std::string& name, const operand& variable)
{
    // Only the innermost scope is checked, so an inner one can reuse a name.
    if (!scopes.back().emplace(name, variable).second)
        in.Fail(name + " is declared twice");
}

operand program::Allocate(progs_type type, operand_kind kind)
{
    if (scopes.empty())
        in.Fail("only constants can be used outside a function");
    const operand place{.type = type, .kind = kind, .word = frame_start + frame_used};
    // With the frame at 100 and 4 words in use, a vector gets word 104 and leaves 7 in use. The
    // peak keeps the highest use even after frame_used is set back.
    frame_used += TypeWords(type);
    frame_peak = std::max(frame_peak, frame_used);
    if (frame_used > FRAME_WORDS)
        in.Fail("the function has too many variables");
    return place;
}

int program::Emit(int opcode, int a, int b, int c)
{
    image.statements.push_back({static_cast<std::uint16_t>(opcode), static_cast<std::int16_t>(a),
                                static_cast<std::int16_t>(b), static_cast<std::int16_t>(c)});
    return Here() - 1;
}

void program::SetJumpTarget(int jump, int target)
{
    if (std::abs(target - jump) > MAX_OPERAND)
        in.Fail("the function is too long");
    // The distance counts from the jump itself: from 10 to 13 it is 3. OP_GOTO holds it in a,
    // while a conditional jump needs a for its condition and holds it in b.
    progs_statement_t& statement = image.statements[jump];
    (statement.opcode == OP_GOTO ? statement.a : statement.b) = static_cast<std::int16_t>(target - jump);
}

int program::WordOf(const operand& value)
{
    if (value.kind != operand_kind::constant)
        return Loaded(value).word;

    const int size = TypeWords(value.type);
    // Constants are shared by size and bits, not by type: the number 0, null and the world use one
    // word, while -0 has its own. Nothing may therefore write to such a word.
    const auto [place, is_new] = placed_constants.try_emplace({size, value.constant}, image.globals.size());
    if (is_new)
        image.globals.insert(image.globals.end(), value.constant.begin(), value.constant.begin() + size);
    if (image.globals.size() > MAX_OPERAND)
        in.Fail("the program has too many globals and constants");
    return place->second;
}

operand program::Loaded(const operand& value)
{
    if (value.kind != operand_kind::entity_field)
        return value;
    // The entity is passed as a plain result, so WordOf within Compute answers its word and does
    // not load again.
    return Compute(OP_LOAD_F + TYPES[value.type].variant, value.type, {.type = TYPE_ENTITY, .word = value.word},
                   Constant(TYPE_FIELD, value.field));
}

operand program::Compute(int opcode, progs_type type, const operand& a, const operand& b)
{
    // Both words are found first, since that may emit loads which have to run before this
    // statement.
    const int a_word = WordOf(a);
    const int b_word = WordOf(b);
    operand result = Allocate(type, operand_kind::result);
    result.producer = Emit(opcode, a_word, b_word, result.word);
    return result;
}

void program::Store(const operand& value, int word)
{
    const operand source = Loaded(value);
    // A producer of 0 stands for no single known statement, so such a value is copied.
    if (source.producer != Here() - 1 || source.producer == 0) {
        Emit(OP_STORE_F + TYPES[source.type].variant, WordOf(source), word);
        return;
    }

    // The statement that has just made the value can put it there itself.
    progs_statement_t& producer = image.statements.back();
    // Storing a + b in x just changes the addition's destination to x. The result's former word is
    // then left unwritten, so the operand must not be read again. A copy has its destination in b,
    // other producers in c.
    const bool is_copy = producer.opcode >= OP_STORE_F && producer.opcode <= OP_STORE_FNC;
    (is_copy ? producer.b : producer.c) = static_cast<std::int16_t>(word);
}

void program::Assign(const operand& target, const operand& value)
{
    RequireType(value, target.type);
    if (target.kind == operand_kind::variable) {
        Store(value, target.word);
    } else if (target.kind == operand_kind::entity_field) {
        // A field is written in two steps: OP_ADDRESS makes a pointer from the entity and the
        // field's offset, and the STOREP opcode writes the value through it.
        const int source = WordOf(value);
        const operand pointer = Compute(OP_ADDRESS, TYPE_POINTER, {.type = TYPE_ENTITY, .word = target.word},
                                        Constant(TYPE_FIELD, target.field));
        Emit(OP_STOREP_F + TYPES[target.type].variant, source, pointer.word);
    } else {
        in.Fail("only variables and fields can be assigned to");
    }
}

void program::RequireType(const operand& value, progs_type type) const
{
    if (value.type != type)
        in.Fail("expected " + TypeName(type) + ", not " + TypeName(value.type));
}
