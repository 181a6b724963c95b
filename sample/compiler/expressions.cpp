// Compiles expressions. What is made of constants alone becomes a constant.
#include "sample/compiler/expressions.h"

#include <bit>
#include <cstdlib>

#include "core/math.h"

namespace {

// From the loosest to the tightest.
constexpr std::array<std::string_view, 6> PRECEDENCE[] = {
    {"||"}, {"&&"}, {"==", "!=", "<", "<=", ">", ">="}, {"|"}, {"&"}, {"+", "-"}, {"*", "/"},
};

// One operator for one exact pair of operand types. Without a fold the operator becomes a
// statement even between two constants, and so cannot be used where no function is being compiled,
// as in a const declaration.
struct operator_row {
    std::string_view sign;
    progs_type left, right, result;
    progs_opcode opcode;
    float (*fold)(float, float) = nullptr;
};

// Operands are not converted, so a pair of types without a row is an error. ApplyOperator rewrites
// two cases before it searches here: a vector divided by a number, and the inequality of texts.
constexpr operator_row OPERATORS[] = {
    {"+", TYPE_FLOAT, TYPE_FLOAT, TYPE_FLOAT, OP_ADD_F, [](float a, float b) { return a + b; }},
    {"-", TYPE_FLOAT, TYPE_FLOAT, TYPE_FLOAT, OP_SUB_F, [](float a, float b) { return a - b; }},
    {"*", TYPE_FLOAT, TYPE_FLOAT, TYPE_FLOAT, OP_MUL_F, [](float a, float b) { return a * b; }},
    {"/", TYPE_FLOAT, TYPE_FLOAT, TYPE_FLOAT, OP_DIV, [](float a, float b) { return a / b; }},
    {"&", TYPE_FLOAT, TYPE_FLOAT, TYPE_FLOAT, OP_BITAND,
     [](float a, float b) { return static_cast<float>(Truncate(a) & Truncate(b)); }},
    {"|", TYPE_FLOAT, TYPE_FLOAT, TYPE_FLOAT, OP_BITOR,
     [](float a, float b) { return static_cast<float>(Truncate(a) | Truncate(b)); }},
    {"+", TYPE_VECTOR, TYPE_VECTOR, TYPE_VECTOR, OP_ADD_V},
    {"-", TYPE_VECTOR, TYPE_VECTOR, TYPE_VECTOR, OP_SUB_V},
    {"*", TYPE_VECTOR, TYPE_VECTOR, TYPE_FLOAT, OP_MUL_V},
    {"*", TYPE_FLOAT, TYPE_VECTOR, TYPE_VECTOR, OP_MUL_FV},
    {"*", TYPE_VECTOR, TYPE_FLOAT, TYPE_VECTOR, OP_MUL_VF},
    {"<", TYPE_FLOAT, TYPE_FLOAT, TYPE_FLOAT, OP_LT},
    {"<=", TYPE_FLOAT, TYPE_FLOAT, TYPE_FLOAT, OP_LE},
    {">", TYPE_FLOAT, TYPE_FLOAT, TYPE_FLOAT, OP_GT},
    {">=", TYPE_FLOAT, TYPE_FLOAT, TYPE_FLOAT, OP_GE},
    {"==", TYPE_FLOAT, TYPE_FLOAT, TYPE_FLOAT, OP_EQ_F},
    {"==", TYPE_VECTOR, TYPE_VECTOR, TYPE_FLOAT, OP_EQ_V},
    {"==", TYPE_STRING, TYPE_STRING, TYPE_FLOAT, OP_EQ_S},
    {"==", TYPE_ENTITY, TYPE_ENTITY, TYPE_FLOAT, OP_EQ_E},
    {"==", TYPE_FUNCTION, TYPE_FUNCTION, TYPE_FLOAT, OP_EQ_FNC},
    {"!=", TYPE_FLOAT, TYPE_FLOAT, TYPE_FLOAT, OP_NE_F},
    {"!=", TYPE_VECTOR, TYPE_VECTOR, TYPE_FLOAT, OP_NE_V},
    {"!=", TYPE_ENTITY, TYPE_ENTITY, TYPE_FLOAT, OP_NE_E},
    {"!=", TYPE_FUNCTION, TYPE_FUNCTION, TYPE_FLOAT, OP_NE_FNC},
};

bool IsConstant(const operand& value)
{
    return value.kind == operand_kind::constant;
}

// A number is kept as the bits of its float, so this makes sense only for a constant of
// TYPE_FLOAT.
float NumberOf(const operand& constant)
{
    return std::bit_cast<float>(constant.constant[0]);
}

// Spares a value that is already 0 or 1 the comparison that Truth would add.
operand AsTruth(operand value)
{
    value.is_truth = true;
    return value;
}

operand Not(program& code, const operand& value)
{
    const auto test = [&](progs_opcode opcode) { return AsTruth(code.Compute(opcode, TYPE_FLOAT, value)); };
    switch (value.type) {
    case TYPE_FLOAT: return test(OP_NOT_F);
    case TYPE_VECTOR: return test(OP_NOT_V);
    case TYPE_STRING: return test(OP_NOT_S);
    case TYPE_ENTITY: return test(OP_NOT_ENT);
    case TYPE_FUNCTION: return test(OP_NOT_FNC);
    default: code.in.Fail(TypeName(value.type) + " is neither true nor false");
    }
}

// The machine's own test takes -0 and an empty text for true.
operand Truth(program& code, const operand& value)
{
    // The value is compared with the zero of its own type, and -0 != 0 gives 0. For a text,
    // ApplyOperator turns this into Not of "==". A type without such a comparison, like void,
    // fails there.
    return value.is_truth ? value : ApplyOperator(code, "!=", value, Constant(value.type));
}

operand Number(program& code, const std::string& text)
{
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // strtof stops at the first character it cannot use: of 1.2.3 it leaves ".3", which is refused
    // here.
    if (*end != '\0')
        code.in.Fail(text + " is not a number");
    return NumberConstant(value);
}

operand Vector(program& code)
{
    std::array<operand, VECTOR_WORDS> components;
    operand vector = Constant(TYPE_VECTOR);
    bool all_constant = true;
    for (int axis = 0; axis < VECTOR_WORDS; ++axis) {
        // A field is read right away, so that a call in a later component cannot change what this
        // one contributes.
        components[axis] = code.Loaded(CompileExpression(code));
        code.RequireType(components[axis], TYPE_FLOAT);
        code.in.Expect(axis + 1 < VECTOR_WORDS ? "," : "]");
        vector.constant[axis] = components[axis].constant[0];
        all_constant = all_constant && IsConstant(components[axis]);
    }
    // A vector such as [1, 2, 3] needs neither a statement nor a frame word, so it can be the
    // initial value of a global.
    if (all_constant)
        return vector;

    vector = code.Allocate(TYPE_VECTOR, operand_kind::result);
    // Backwards, because Store can redirect only the latest statement. In [0, 0, a + b] the
    // addition is the latest and writes straight into the last word; storing the first component
    // before it would add a statement and force a copy of the sum.
    for (int axis = VECTOR_WORDS - 1; axis >= 0; --axis)
        code.Store(components[axis], vector.word + axis);
    return vector;
}

field_slot ExpectField(program& code)
{
    const std::string name = code.in.ExpectName();
    if (!code.fields.contains(name))
        code.in.Fail(name + " is not a field");
    return code.fields.at(name);
}

operand Primary(program& code)
{
    if (code.in.Accept("(")) {
        // The operand is passed on as it is, so a field in brackets stays unloaded and can still
        // be assigned to.
        const operand inner = CompileExpression(code);
        code.in.Expect(")");
        return inner;
    }
    if (code.in.Accept("["))
        return Vector(code);
    // With no owner before the dot, the value is the field itself, represented by its offset. The
    // type of what the field holds is not kept.
    if (code.in.Accept("."))
        return Constant(TYPE_FIELD, ExpectField(code).offset);

    const token& first = code.in.Next();
    switch (first.kind) {
    case token_kind::number: return Number(code, first.text);
    case token_kind::text: return Constant(TYPE_STRING, code.image.StringOffset(first.text));
    case token_kind::word: return code.Lookup(first.text);
    default: code.in.Fail("expected a value, not " + first.text);
    }
}

operand Component(program& code, const operand& vector)
{
    const std::string name = code.in.ExpectName();
    if (name != "x" && name != "y" && name != "z")
        code.in.Fail("a vector has x, y and z, but no " + name);
    const int axis = name[0] - 'x';

    if (IsConstant(vector))
        return Constant(TYPE_FLOAT, vector.constant[axis]);
    // The component keeps its vector's kind, so a component of a variable or a field can be
    // assigned to. In a field the offset moves and the entity's word stays: y of field 10 is field
    // 11. Otherwise the word moves: y of word 40 is word 41. The producer stays 0, because the
    // statement that made the vector writes all three words and must not be redirected for one of
    // them.
    operand component{.type = TYPE_FLOAT, .kind = vector.kind, .word = vector.word, .field = vector.field};
    (vector.kind == operand_kind::entity_field ? component.field : component.word) += axis;
    return component;
}

operand Member(program& code, const operand& owner)
{
    if (owner.type == TYPE_VECTOR)
        return Component(code, owner);
    code.RequireType(owner, TYPE_ENTITY);
    const field_slot field = ExpectField(code);
    // WordOf loads an owner that is itself a field: in a.b.c the read of b is emitted here, while
    // c stays unloaded until its value is needed.
    return {.type = field.type, .kind = operand_kind::entity_field, .word = code.WordOf(owner), .field = field.offset};
}

std::vector<operand> Arguments(program& code, const function_signature& signature)
{
    std::vector<operand> arguments;
    while (!code.in.Accept(")")) {
        if (!arguments.empty())
            code.in.Expect(",");
        const operand argument = code.Loaded(CompileExpression(code));
        // Arguments beyond the named parameters may have any type but void. Surplus ones are still
        // compiled, and are refused after the loop if the function does not take more.
        if (arguments.size() < signature.parameters.size())
            code.RequireType(argument, signature.parameters[arguments.size()].first);
        else if (argument.type == TYPE_VOID)
            code.in.Fail("an argument has no value");
        arguments.push_back(argument);
    }
    if (arguments.size() < signature.parameters.size())
        code.in.Fail("too few arguments");
    if (arguments.size() > (signature.takes_more ? MAX_PARMS : signature.parameters.size()))
        code.in.Fail("too many arguments");
    return arguments;
}

operand Call(program& code, const operand& callee)
{
    code.RequireType(callee, TYPE_FUNCTION);
    // Only a function named directly has a known signature. A call through a variable or a field
    // accepts arguments of any type and counts as returning nothing, so it cannot be used as a
    // value.
    const bool is_known = IsConstant(callee) && code.signatures.contains(callee.constant[0]);
    const function_signature signature =
        is_known ? code.signatures.at(callee.constant[0]) : function_signature{.takes_more = true};
    const int callee_word = code.WordOf(callee);

    // Arguments may hold calls of their own, so none is passed before all are known.
    const std::vector<operand> arguments = Arguments(code, signature);
    const int count = static_cast<int>(arguments.size());
    // The last argument goes first, so that Store can redirect the statement that made it into the
    // parameter word, as in Vector.
    for (int parm = count - 1; parm >= 0; --parm)
        code.Store(arguments[parm], ParmWord(parm));
    code.Emit(OP_CALL0 + count, callee_word);
    if (signature.result == TYPE_VOID)
        return {};

    // The next call that returns a value overwrites RETURN_WORD, so the result is copied into the
    // frame at once. Naming that copy as the producer lets Store redirect it: putting f() into x
    // takes the call and a single copy from RETURN_WORD to x.
    operand result = code.Allocate(signature.result, operand_kind::result);
    code.Store({.type = signature.result, .word = RETURN_WORD}, result.word);
    result.producer = code.Here() - 1;
    return result;
}

operand Negated(program& code, const operand& value)
{
    // Subtracting, unlike multiplying by -1, never makes -0.
    if (value.type != TYPE_VECTOR)
        return ApplyOperator(code, "-", NumberConstant(0), value);
    // The subtraction of vectors has no fold, so even a negated constant vector becomes a
    // statement.
    return ApplyOperator(code, "-", Constant(TYPE_VECTOR), value);
}

// A prefix applies to what follows it together with its dots and calls: -a.b negates the field b.
// It binds tighter than an operator between two values, so !a == b compares !a with b.
operand Unary(program& code)
{
    if (code.in.Accept("!"))
        return Not(code, Unary(code));
    if (code.in.Accept("-"))
        return Negated(code, Unary(code));
    // In two's complement ~x equals -1 - x: for 5 that is -6. A constant is folded on the way.
    if (code.in.Accept("~"))
        return ApplyOperator(code, "-", NumberConstant(-1), Unary(code));

    for (operand value = Primary(code);;) {
        if (code.in.Accept("."))
            value = Member(code, value);
        else if (code.in.Accept("("))
            value = Call(code, value);
        else
            return value;
    }
}

operand Binary(program& code, std::size_t level);

// The right side is evaluated only when the left one leaves the answer open.
operand ShortCircuit(program& code, progs_opcode settles, const operand& left, std::size_t right_level)
{
    // Two statements write this word, so its producer stays 0. Were the second one redirected by a
    // later Store, the answer would be lost whenever the right side is skipped.
    const operand answer = code.Allocate(TYPE_FLOAT, operand_kind::result);
    code.Store(Truth(code, left), answer.word);
    // For numbers, a && b gives three statements: a != 0 into the answer, OP_IFNOT on the answer,
    // b != 0 into the answer. The jump distance is 2, which lands just behind the last. For "||"
    // OP_IF leaves in the same way when the answer is 1.
    const int jump = code.Emit(settles, answer.word);
    code.Store(Truth(code, Binary(code, right_level)), answer.word);
    code.SetJumpTarget(jump, code.Here());
    return AsTruth(answer);
}

std::string_view AcceptOperator(program& code, std::size_t level)
{
    // Rows with fewer than six signs are padded with empty ones, which are skipped. An empty
    // return therefore means that no operator of this level follows.
    for (const std::string_view sign : PRECEDENCE[level])
        if (!sign.empty() && code.in.Accept(sign))
            return sign;
    return {};
}

// Each level reads its operands from the next tighter one, down to Unary. In 2 + 3 * 4 the "+"
// level takes 2, gets 12 from the "*" level as its right side and makes 14. The loop groups to the
// left, so 10 - 4 - 3 is 3. Unlike in C, "&" and "|" bind tighter than comparisons: a & b == c
// compares a & b with c.
operand Binary(program& code, std::size_t level)
{
    if (level == std::size(PRECEDENCE))
        return Unary(code);

    operand left = Binary(code, level + 1);
    for (std::string_view sign; !(sign = AcceptOperator(code, level)).empty();) {
        // Only an operand followed by an operator is loaded; one that stands alone is returned
        // unloaded, so that it can be assigned to. Loading it before the right side is compiled
        // keeps a call there from changing the field's value first.
        left = code.Loaded(left);
        if (sign == "&&" || sign == "||")
            left = ShortCircuit(code, sign == "&&" ? OP_IFNOT : OP_IF, left, level + 1);
        else
            left = ApplyOperator(code, sign, left, Binary(code, level + 1));
    }
    return left;
}

}  // namespace

operand ApplyOperator(program& code, std::string_view sign, const operand& left, const operand& right)
{
    // v / 4 becomes v * 0.25: the reciprocal of a constant is folded, which leaves one statement.
    if (sign == "/" && left.type == TYPE_VECTOR && right.type == TYPE_FLOAT)
        return ApplyOperator(code, "*", left, ApplyOperator(code, "/", NumberConstant(1), right));

    // The machine's own inequality of texts may answer -1.
    if (sign == "!=" && left.type == TYPE_STRING && right.type == TYPE_STRING)
        return Not(code, ApplyOperator(code, "==", left, right));

    for (const operator_row& row : OPERATORS) {
        if (row.sign != sign || row.left != left.type || row.right != right.type)
            continue;
        if (row.fold && IsConstant(left) && IsConstant(right))
            return NumberConstant(row.fold(NumberOf(left), NumberOf(right)));
        operand result = code.Compute(row.opcode, row.result, left, right);
        // This relies on the order of progs_opcode: the comparisons have to stay together between
        // OP_EQ_F and OP_GT.
        result.is_truth = row.opcode >= OP_EQ_F && row.opcode <= OP_GT;
        return result;
    }
    code.in.Fail("there is no " + TypeName(left.type) + " " + std::string(sign) + " " + TypeName(right.type));
}

// The result may be a field that is not loaded yet. Loaded, WordOf and Store read its value, while
// Assign can take it as a target.
operand CompileExpression(program& code)
{
    return Binary(code, 0);
}

// Even a constant such as true becomes a comparison here, so this works only while a function is
// being compiled.
operand CompileCondition(program& code)
{
    return Truth(code, CompileExpression(code));
}
