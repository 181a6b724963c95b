// The program being compiled: its names, its storage and the code so far.
#pragma once

#include <map>
#include <optional>

#include "sample/compiler/tokens.h"

// Every function keeps its parameters, variables and intermediate results in the same words, since the machine saves
// and restores them around each call.
constexpr int FRAME_WORDS = 256;

using constant_words = std::array<std::int32_t, VECTOR_WORDS>;

enum class operand_kind {
    constant,
    variable,
    result,        // an intermediate one, which cannot be assigned to
    entity_field,  // not loaded yet, as it may be the target of an assignment
};

// What a name or an expression stands for.
struct operand {
    progs_type type = TYPE_VOID;
    operand_kind kind = operand_kind::result;
    constant_words constant{};
    int word = 0;           // the global that holds it, or its entity
    int field = 0;          // of an entity field
    bool is_truth = false;  // known to be 0 or 1
    int producer = 0;       // the one statement that writes this result, if there is just one
};

operand Constant(progs_type type, std::int32_t word = 0);
operand NumberConstant(float value);

struct function_signature {
    progs_type result = TYPE_VOID;
    std::vector<std::pair<progs_type, std::string>> parameters;
    bool takes_more = false;  // any further arguments may follow
};

struct field_slot {
    progs_type type;
    int offset;
};

std::string TypeName(progs_type type);

struct program {
    explicit program(const std::vector<logic_source>& sources) : in(sources) {}

    std::optional<progs_type> AcceptType();
    progs_type ExpectValueType();

    const operand& Lookup(const std::string& name) const;
    void DeclareLocal(const std::string& name, const operand& variable);

    // Takes words of the frame, until frame_used is set back.
    operand Allocate(progs_type type, operand_kind kind);

    // The index that the next statement will have.
    int Here() const { return static_cast<int>(image.statements.size()); }
    int Emit(int opcode, int a = 0, int b = 0, int c = 0);
    void SetJumpTarget(int jump, int target);

    // The global word in which a value can be found. A field is loaded, and a constant is given a place.
    int WordOf(const operand& value);

    // Reads a field now; anything else is returned as it is.
    operand Loaded(const operand& value);

    operand Compute(int opcode, progs_type type, const operand& a, const operand& b = {});
    void Store(const operand& value, int word);
    void Assign(const operand& target, const operand& value);
    void RequireType(const operand& value, progs_type type) const;

    token_reader in;
    progs_image image;
    std::map<std::string, operand> globals;  // variables, constants and functions
    std::map<std::string, field_slot> fields;
    std::map<int, function_signature> signatures;  // by function index
    std::vector<std::map<std::string, operand>> scopes;
    std::map<std::pair<int, constant_words>, int> placed_constants;  // by size and value
    int frame_start = 0;
    int frame_used = 0;
    int frame_peak = 0;
};
