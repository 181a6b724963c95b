// Reads a program's declarations first and its function bodies afterwards, so that their order does not matter.
#include "sample/compiler/compiler.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>

#include "core/math.h"
#include "sample/compiler/expressions.h"
#include "sample/compiler/statements.h"

namespace {

// Turns game-logic sources into a program image in two passes over one token stream. The first
// pass reads the declarations, gives global variables, entity fields and functions their places,
// and only notes where a function's body starts. The second goes back to the noted positions and
// compiles the bodies, now that the declared names are known. Both work on one program object
// whose globals grow in order, so the frame that functions share has to be reserved between the
// passes: after the last variable and before the first constant that a body places.
constexpr int MAX_PLACE = 8191;

// The position is that of the body's opening brace, so that compiling resumes with the brace
// itself.
struct pending_body {
    int function;
    std::size_t position;
};

// No scope is open while declarations are read, so whatever needs a frame word already fails in
// Allocate; the check here catches the rest, such as the name of a variable. A function's name can
// serve as a constant, but only below its declaration, since declarations are read in order.
operand ExpectConstant(program& code)
{
    const operand value = CompileExpression(code);
    if (value.kind != operand_kind::constant)
        code.in.Fail("expected a constant");
    return value;
}

int ExpectPlace(program& code, int lowest)
{
    const operand value = ExpectConstant(code);
    code.RequireType(value, TYPE_FLOAT);
    const int place = Truncate(std::bit_cast<float>(value.constant[0]));
    if (place < lowest || place > MAX_PLACE)
        code.in.Fail("expected a number from " + std::to_string(lowest) + " to " + std::to_string(MAX_PLACE));
    return place;
}

// A global or field follows the one before it, unless "@ word" moves it further on.
int NextPlace(program& code, int first_free)
{
    return code.in.Accept("@") ? ExpectPlace(code, first_free) : first_free;
}

// Constants, variables and functions share this one map, and emplace leaves an existing entry
// alone, so a name cannot get a second meaning. Fields have a map of their own and may repeat such
// a name.
void DeclareGlobal(program& code, const std::string& name, const operand& meaning)
{
    if (!code.globals.emplace(name, meaning).second)
        code.in.Fail(name + " is declared twice");
}

// A vector's components get definitions of their own, which is how saved games keep a global one.
void Define(program& code, std::vector<progs_def_t>& table, const std::string& name, int type, int offset)
{
    table.push_back(
        {static_cast<std::uint16_t>(type), static_cast<std::uint16_t>(offset), code.image.StringOffset(name)});
    // The offset moves on with each component: a vector v at 40 also yields v_x at 40, v_y at 41
    // and v_z at 42. The components are floats, so the recursion ends with them.
    if (table.back().Type() == TYPE_VECTOR)
        for (const char* suffix : {"_x", "_y", "_z"})
            Define(code, table, name + suffix, TYPE_FLOAT | (type & DEF_SAVEGLOBAL), offset++);
}

void Constants(program& code)
{
    do {
        const std::string name = code.in.ExpectName();
        code.in.Expect("=");
        // The name becomes known only after its value has been read: in "const a = 2, b = a * 3" b
        // is folded to 6, but a constant cannot refer to itself. No global word is taken until
        // WordOf has to place the value.
        DeclareGlobal(code, name, ExpectConstant(code));
    } while (code.in.Accept(","));
    code.in.Expect(";");
}

void Fields(program& code)
{
    const progs_type type = code.ExpectValueType();
    do {
        const std::string name = code.in.ExpectName();
        const int offset = NextPlace(code, code.image.entity_field_count);
        if (!code.fields.emplace(name, field_slot{type, offset}).second)
            code.in.Fail(name + " is declared twice");
        Define(code, code.image.field_defs, name, type, offset);
        // The next field starts behind this one: a vector placed at 110 makes the count 113.
        code.image.entity_field_count = offset + TypeWords(type);
    } while (code.in.Accept(","));
    code.in.Expect(";");
}

void Variable(program& code, progs_type type, const std::string& name)
{
    if (type == TYPE_VOID)
        code.in.Fail("a variable cannot be void");
    std::vector<std::int32_t>& words = code.image.globals;
    const int word = NextPlace(code, static_cast<int>(words.size()));
    const operand initial = code.in.Accept("=") ? ExpectConstant(code) : Constant(type);
    code.RequireType(initial, type);

    // NextPlace never answers less than the current size, so this only grows the globals, filling
    // a gap left by "@" with zeros.
    words.resize(word);
    words.insert(words.end(), initial.constant.begin(), initial.constant.begin() + TypeWords(type));
    DeclareGlobal(code, name, {.type = type, .kind = operand_kind::variable, .word = word});
    Define(code, code.image.global_defs, name, type | DEF_SAVEGLOBAL, word);
}

function_signature Signature(program& code, progs_type result)
{
    function_signature signature{.result = result};
    code.in.Expect("(");
    while (!signature.takes_more && !code.in.At(")")) {
        if (!signature.parameters.empty())
            code.in.Expect(",");
        // The loop ends with "...", so nothing but the closing bracket may follow it.
        signature.takes_more = code.in.Accept("...");
        if (!signature.takes_more) {
            const progs_type type = code.ExpectValueType();
            signature.parameters.emplace_back(type, code.in.ExpectName());
        }
    }
    code.in.Expect(")");
    // FunctionHead records one size per parameter and Call passes each in a parameter word of its
    // own, so neither may meet more than MAX_PARMS.
    if (signature.parameters.size() > MAX_PARMS)
        code.in.Fail("too many parameters");
    return signature;
}

// Returns the function's index.
int FunctionHead(program& code, progs_type result, const std::string& name)
{
    const int index = static_cast<int>(code.image.functions.size());
    progs_function_t record{.name = code.image.StringOffset(name),
                            .file = code.image.StringOffset(code.in.Peek().source->name)};
    const function_signature& signature = code.signatures[index] = Signature(code, result);
    for (const auto& parameter : signature.parameters)
        record.parm_sizes[record.parm_count++] = static_cast<std::uint8_t>(TypeWords(parameter.first));
    code.image.functions.push_back(record);

    // A function named like an empty function variable fills it: that is how the engine's hooks are supplied.
    const auto hook = code.globals.find(name);
    // The name goes on meaning the variable, so calls by that name go through it. The variable
    // must be declared before the function and can be filled once: when its word is no longer 0,
    // another function of that name counts as declared twice.
    if (hook != code.globals.end() && hook->second.kind == operand_kind::variable &&
        hook->second.type == TYPE_FUNCTION && code.image.globals[hook->second.word] == 0)
        code.image.globals[hook->second.word] = index;
    else
        DeclareGlobal(code, name, Constant(TYPE_FUNCTION, index));
    return index;
}

progs_type ExpectType(program& code)
{
    const std::optional<progs_type> type = code.AcceptType();
    if (!type)
        code.in.Fail("expected a declaration, not " + code.in.Next().text);
    return *type;
}

void Builtin(program& code)
{
    const int slot = ExpectPlace(code, 1);
    const progs_type result = ExpectType(code);
    const int index = FunctionHead(code, result, code.in.ExpectName());
    // A negative first statement marks a builtin: slot 7 is stored as -7. The lowest slot is 1, as
    // 0 would not come out negative.
    code.image.functions[index].first_statement = -slot;
    code.in.Expect(";");
}

void FunctionOrVariables(program& code, std::vector<pending_body>& bodies)
{
    const progs_type type = ExpectType(code);
    const std::string name = code.in.ExpectName();
    if (code.in.At("(")) {
        const int index = FunctionHead(code, type, name);
        bodies.push_back({index, code.in.position});
        code.in.Expect("{");
        code.in.SkipToClosing("{", "}");
        return;
    }

    Variable(code, type, name);
    while (code.in.Accept(","))
        Variable(code, type, code.in.ExpectName());
    code.in.Expect(";");
}

}  // namespace

std::vector<logic_source> ReadLogicSources(const std::vector<std::string>& folders)
{
    std::vector<logic_source> sources;
    for (const std::string& folder : folders) {
        std::vector<std::filesystem::path> paths{std::filesystem::directory_iterator(folder), {}};
        // A directory is listed in no particular order. Sorting fixes the order of the
        // declarations, and with it the places of variables and functions.
        std::sort(paths.begin(), paths.end());
        for (const std::filesystem::path& path : paths) {
            if (path.extension() != ".logic")
                continue;
            std::ifstream file(path);
            if (!file)
                throw compile_error(path.string() + " cannot be read");
            sources.push_back({path.filename().string(), {std::istreambuf_iterator<char>(file), {}}});
        }
    }
    return sources;
}

progs_image CompileGameLogic(const std::vector<logic_source>& sources)
{
    program code(sources);
    code.globals = {{"world", Constant(TYPE_ENTITY)},
                    {"null", Constant(TYPE_FUNCTION)},
                    {"false", NumberConstant(0)},
                    {"true", NumberConstant(1)}};

    std::vector<pending_body> bodies;
    while (code.in.Peek().kind != token_kind::end) {
        // The keywords are tried before the types, so "field" at this level begins entity fields,
        // not a variable of that type.
        if (code.in.Accept("const"))
            Constants(code);
        else if (code.in.Accept("field"))
            Fields(code);
        else if (code.in.Accept("builtin"))
            Builtin(code);
        else
            FunctionOrVariables(code, bodies);
    }

    // With 100 global words the frame takes words 100 to 355, and the first constant that a body
    // places lands at 356.
    code.frame_start = static_cast<int>(code.image.globals.size());
    code.image.globals.resize(code.frame_start + FRAME_WORDS);
    for (const pending_body& body : bodies) {
        code.in.position = body.position;
        CompileFunctionBody(code, body.function);
    }
    // The image is a member, not a local variable, so without the move it would be copied.
    return std::move(code.image);
}
