// Compiles the bodies of functions.
#include "sample/compiler/statements.h"

#include "sample/compiler/expressions.h"

namespace {

// Compiles a function's body in one walk over the tokens, emitting instructions as statements are
// recognized. Statement picks the kind and calls itself through blocks, branches and loops, while
// function_body carries the result type and the innermost loop down to return, break and continue.
// Forward jumps are emitted without a target and get it once the code they skip has been emitted.
// The reader's position moves back only in Loop, which compiles parts of its head after the body.
constexpr std::string_view COMPOUND_ASSIGNMENTS[] = {"+=", "-=", "*=", "/=", "&=", "|="};

// Jumps whose target is not known yet.
struct loop_exits {
    // Both lists hold the numbers of emitted jumps, which Loop resolves when it knows where they
    // lead.
    std::vector<int> breaks;
    std::vector<int> continues;
};

struct function_body {
    program& code;
    progs_type result;
    loop_exits* loop = nullptr;  // the innermost one
};

// The variables declared while it lasts end with it.
class name_scope {
public:
    // Remembers how much of the frame was in use, so that the end of the scope gives back whatever
    // was allocated inside. Many functions open one for a single expression, to release its
    // temporary results. A copy would pop the scopes twice, hence the deleted copying.
    explicit name_scope(program& compiled) : code(compiled), frame_used(compiled.frame_used)
    {
        code.scopes.emplace_back();
    }
    name_scope(const name_scope&) = delete;
    name_scope& operator=(const name_scope&) = delete;

    ~name_scope()
    {
        code.scopes.pop_back();
        code.frame_used = frame_used;
    }

private:
    program& code;
    int frame_used;
};

void Statement(function_body& body);

void ScopedStatement(function_body& body)
{
    const name_scope scope(body.code);
    Statement(body);
}

void Block(function_body& body)
{
    const name_scope scope(body.code);
    while (!body.code.in.Accept("}"))
        Statement(body);
}

void Variables(program& code, progs_type type)
{
    if (type == TYPE_VOID)
        code.in.Fail("a variable cannot be void");
    do {
        const std::string name = code.in.ExpectName();
        // Allocated outside the scope for results below, since that scope's end would otherwise
        // release the variable along with the temporaries.
        const operand variable = code.Allocate(type, operand_kind::variable);
        {
            const name_scope results(code);
            // A variable without an initializer is assigned too, because its words may have served
            // an earlier scope.
            code.Assign(variable, code.in.Accept("=") ? CompileExpression(code) : Constant(type));
        }
        // Declared after its initializer is compiled, so in "float x = x" the second x is one from
        // an outer scope.
        code.DeclareLocal(name, variable);
    } while (code.in.Accept(","));
}

void AssignmentOrCall(program& code)
{
    const name_scope results(code);
    // The left side is compiled as an ordinary expression before it is known whether an assignment
    // follows. The next sign decides that.
    const operand target = CompileExpression(code);
    if (code.in.Accept("="))
        return code.Assign(target, CompileExpression(code));
    if (code.in.Accept("++"))
        return code.Assign(target, ApplyOperator(code, "+", target, NumberConstant(1)));
    if (code.in.Accept("--"))
        return code.Assign(target, ApplyOperator(code, "-", target, NumberConstant(1)));
    // The operator is the sign's first character, and the right side is compiled whole before it
    // is applied: x -= 2 + 3 subtracts 5.
    for (const std::string_view sign : COMPOUND_ASSIGNMENTS)
        if (code.in.Accept(sign))
            return code.Assign(target, ApplyOperator(code, sign.substr(0, 1), target, CompileExpression(code)));

    // A call that returns a value is recognized by the statement that produced the operand, which
    // reads RETURN_WORD. A producer of 0 means that there is none.
    const bool is_call =
        target.type == TYPE_VOID || (target.producer != 0 && code.image.statements[target.producer].a == RETURN_WORD);
    if (!is_call)
        code.in.Fail("expected an assignment or a call");
}

void SimpleStatement(program& code)
{
    if (const std::optional<progs_type> type = code.AcceptType())
        Variables(code, *type);
    else
        AssignmentOrCall(code);
}

// Returns the jump, whose target is still to be set.
int ConditionalJump(program& code, progs_opcode opcode)
{
    const name_scope results(code);
    return code.Emit(opcode, code.WordOf(CompileCondition(code)));
}

void If(function_body& body)
{
    program& code = body.code;
    code.in.Expect("(");
    int skip = ConditionalJump(code, OP_IFNOT);
    code.in.Expect(")");
    ScopedStatement(body);
    if (code.in.Accept("else")) {
        // The jump over the else branch must come before the first jump gets its target. With
        // IFNOT at 10, a branch at 11 and 12 and this GOTO at 13, a false condition leads to 14,
        // the start of the else branch.
        const int skip_else = code.Emit(OP_GOTO);
        code.SetJumpTarget(skip, code.Here());
        skip = skip_else;
        ScopedStatement(body);
    }
    code.SetJumpTarget(skip, code.Here());
}

// Reads from the condition on. That is compiled twice, before the loop and at its end, which saves a jump each round.
void Loop(function_body& body, bool has_step)
{
    program& code = body.code;
    const std::size_t condition = code.in.position;
    // The test before the first round leaves the loop as a break does, so its jump starts that
    // list.
    loop_exits exits{.breaks = {ConditionalJump(code, OP_IFNOT)}};
    code.in.Expect(has_step ? ";" : ")");
    // The step stands before the body in the text but runs after it, so it is skipped here and
    // compiled later from this position.
    const std::size_t step = code.in.position;
    if (has_step)
        code.in.SkipToClosing("(", ")");

    const int top = code.Here();
    function_body inside{code, body.result, &exits};
    ScopedStatement(inside);
    const std::size_t end = code.in.position;

    // A continue leads to the step, or straight to the repeated condition when there is no step.
    for (const int jump : exits.continues)
        code.SetJumpTarget(jump, code.Here());
    if (has_step) {
        code.in.position = step;
        AssignmentOrCall(code);
        code.in.Expect(")");
    }
    // The body's scope has ended, so names in the condition mean the same as in the first test.
    code.in.position = condition;
    code.SetJumpTarget(ConditionalJump(code, OP_IF), top);
    for (const int jump : exits.breaks)
        code.SetJumpTarget(jump, code.Here());
    // Back to the token after the body, as the reader now stands behind the condition in the
    // loop's head.
    code.in.position = end;
}

void While(function_body& body)
{
    body.code.in.Expect("(");
    Loop(body, false);
}

void For(function_body& body)
{
    // Encloses the whole loop, so a variable declared in the head is visible in the condition, the
    // step and the body, and ends with them.
    const name_scope scope(body.code);
    body.code.in.Expect("(");
    SimpleStatement(body.code);
    body.code.in.Expect(";");
    Loop(body, true);
}

void Return(function_body& body)
{
    const name_scope results(body.code);
    // The semicolon is only looked at here. Statement consumes it.
    const operand value = body.code.in.At(";") ? operand{} : CompileExpression(body.code);
    body.code.RequireType(value, body.result);
    body.code.Emit(OP_RETURN, body.code.WordOf(value));
}

// The member pointer chooses the list of the innermost loop. Loop passes its own function_body to
// the body it compiles, so after an inner loop the outer one applies again.
void LeaveRound(function_body& body, std::vector<int> loop_exits::*jumps)
{
    if (!body.loop)
        body.code.in.Fail("there is no loop here");
    (body.loop->*jumps).push_back(body.code.Emit(OP_GOTO));
}

void Statement(function_body& body)
{
    token_reader& in = body.code.in;
    // Blocks, branches and loops return at once, as no semicolon of their own follows them. The
    // simple statements below share the check at the end.
    if (in.Accept("{"))
        return Block(body);
    if (in.Accept("if"))
        return If(body);
    if (in.Accept("while"))
        return While(body);
    if (in.Accept("for"))
        return For(body);

    if (in.Accept("return"))
        Return(body);
    else if (in.Accept("break"))
        LeaveRound(body, &loop_exits::breaks);
    else if (in.Accept("continue"))
        LeaveRound(body, &loop_exits::continues);
    else
        SimpleStatement(body.code);
    in.Expect(";");
}

}  // namespace

void CompileFunctionBody(program& code, int function)
{
    const function_signature& signature = code.signatures.at(function);
    progs_function_t& record = code.image.functions[function];
    record.first_statement = code.Here();
    record.parm_start = code.frame_start;

    const name_scope parameters(code);
    // Reset before the parameters are allocated, so that local_count reflects this function's own
    // parameters and variables.
    code.frame_peak = 0;
    for (const auto& [type, name] : signature.parameters)
        code.DeclareLocal(name, code.Allocate(type, operand_kind::variable));

    function_body body{code, signature.result};
    code.in.Expect("{");
    Block(body);
    // Ends a body that runs past its last statement. It is emitted even after a return, and a
    // function with a result gets a constant of its type.
    code.Emit(OP_DONE, signature.result == TYPE_VOID ? 0 : code.WordOf(Constant(signature.result)));
    record.local_count = code.frame_peak;
}
