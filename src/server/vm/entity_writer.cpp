// Entities and globals as text, for saved games and for the console.
#include <algorithm>
#include <optional>

#include "core/console.h"
#include "core/file_writer.h"
#include "core/text.h"
#include "server/vm/entity_text.h"
#include "server/vm/strings.h"

namespace {

// Turns typed values into text in two styles that share one lookup. Designated finds what a
// string, entity, field or function value stands for; the saving path leaves out a pair whose
// value stands for nothing, while the console path prints a placeholder in its stead. ED_Write and
// ED_Dump take their fields from the same filter, so a saved block and a dump list the same ones.
// Names and layouts come from pr_current, so the progset that the values belong to has to be the
// current one.
constexpr std::size_t MAX_SAVED_LENGTH = 4095;
constexpr std::size_t MAX_DUMPED_LENGTH = 256;

// What a value designates, or nothing when it is a bad one.
std::optional<std::string> Designated(int type, const byte* value)
{
    // These four types each fill one word, so it is read once and then taken by type. A type other
    // than the first three is treated as a function, so callers must pass no other.
    const auto word = PR_ReadValue<std::int32_t>(value);
    if (type == TYPE_STRING) {
        if (const char* text = PR_FindText(*pr_current, static_cast<string_t>(word)))
            return text;
    } else if (type == TYPE_ENTITY) {
        if (const edict_t* entity = sv_entities.Find(static_cast<entity_t>(word)))
            return COM_Format("%i", entity->number);
    } else if (type == TYPE_FIELD) {
        // Comes before the table test, so that this value is written under its fixed name and is
        // not taken for an index.
        if (const progs_def_t* field = ED_FieldDefAt(word))
            return pr_current->NameOf(*field);
    } else if (static_cast<function_t>(word) == function_t::self_call) {
        return SELF_CALL_NAME;
    } else if (word >= 0 && word < std::ssize(pr_current->functions)) {
        return pr_current->NameOf(pr_current->functions[word]);
    }
    return std::nullopt;
}

// So that the parser gives the same text back.
std::string Escaped(std::string_view text)
{
    std::string escaped;
    for (const char& character : text) {
        // A bare quote would end the quoted value and a bare line break would split the pair, so
        // say "hi" is stored as say \'hi\'.
        const std::string_view piece = character == '\n'   ? "\\n"
                                       : character == '"'  ? "\\'"
                                       : character == '\\' ? "\\\\"
                                                           : std::string_view(&character, 1);
        // The limit counts escaped characters, and a piece goes in whole or not at all. With 4094
        // characters taken, a line break ends the text there, as half of its escape would leave a
        // lone backslash.
        if (escaped.size() + piece.size() > MAX_SAVED_LENGTH)
            break;
        escaped += piece;
    }
    return escaped;
}

// Only the four types passed to Designated can come back empty; an unknown type is still given a
// text.
std::optional<std::string> PR_ValueSaveText(int type, const byte* value)
{
    switch (type) {
    case TYPE_VOID: return "void";
    case TYPE_FLOAT: return COM_Format("%f", PR_ReadValue<float>(value));
    case TYPE_VECTOR: {
        const auto vector = PR_ReadValue<vec3>(value);
        return COM_Format("%f %f %f", vector.x, vector.y, vector.z);
    }
    case TYPE_STRING:
    case TYPE_ENTITY:
    case TYPE_FIELD:
    case TYPE_FUNCTION: return Designated(type, value);
    default: return COM_Format("bad type %i", type);
    }
}

// A bad value is left out, as the game could not be loaded with it.
void WritePair(replacement_file& file, const progs_def_t& definition, const byte* base)
{
    if (const auto text = PR_ValueSaveText(definition.Type(), base + definition.offset * WORD_SIZE))
        file.Printf("\"%s\" \"%s\"\n", pr_current->NameOf(definition), Escaped(*text).c_str());
}

// With a vector field origin, origin_x is a component; a float named size_x stays a field of its
// own when there is no vector named size.
bool IsVectorComponent(const progs_def_t& field)
{
    const std::string_view name = pr_current->NameOf(field);
    if (!name.ends_with("_x") && !name.ends_with("_y") && !name.ends_with("_z"))
        return false;
    const progs_def_t* vector = ED_FieldDefNamed(name.substr(0, name.size() - 2));
    return vector && vector->Type() == TYPE_VECTOR;
}

// Those that are not zero. A vector stands for its components.
std::vector<progs_def_t> FieldsToShow(const edict_t* entity)
{
    std::vector<progs_def_t> shown;
    for (const progs_def_t& field : pr_current->field_defs) {
        const byte* value = ED_FieldBytes(entity) + field.offset * WORD_SIZE;
        // Looks at the raw bytes over the full width of the type, so a vector of 0 0 5 is set, and
        // so is a float of -0, whose sign bit is on.
        const bool is_set =
            std::any_of(value, value + TypeWords(field.Type()) * WORD_SIZE, [](byte part) { return part; });
        // The first definition is passed over whatever it holds. It is known by its address, so
        // the loop has to go by reference.
        if (&field != &pr_current->field_defs[0] && is_set && !IsVectorComponent(field))
            shown.push_back(field);
    }
    return shown;
}

std::string Shortened(const std::string& text)
{
    return text.size() > MAX_DUMPED_LENGTH ? text.substr(0, MAX_DUMPED_LENGTH) + "..." : text;
}

}  // namespace

std::string PR_ValueText(int type, const byte* value)
{
    // Called only in the cases for which Designated is meant. The cut comes before the prefix or
    // the parentheses are added, so these are kept even with the longest text.
    const auto designated = [&] {
        return Designated(type, value).value_or("(bad value)").substr(0, MAX_TEXT_SIZE - 1);
    };
    switch (type) {
    case TYPE_VOID: return "void";
    case TYPE_STRING: return designated();
    case TYPE_FLOAT: return COM_Format("%5.1f", PR_ReadValue<float>(value));
    case TYPE_VECTOR: {
        const auto vector = PR_ReadValue<vec3>(value);
        return COM_Format("'%5.1f %5.1f %5.1f'", vector.x, vector.y, vector.z);
    }
    case TYPE_ENTITY: return "entity " + designated();
    case TYPE_FIELD: return "." + designated();
    case TYPE_FUNCTION: return designated() + (PR_ReadValue<function_t>(value) == function_t::self_call ? "" : "()");
    case TYPE_POINTER: return "pointer";
    default: return COM_Format("bad type %i", type);
    }
}

void ED_SaveGlobals(replacement_file& file)
{
    file.Printf("{\n");
    for (const progs_def_t& global : pr_current->global_defs) {
        const int type = global.Type();
        // The flag is a bit in the raw type, beside the type proper. Vectors and functions are
        // passed over even when they carry it.
        if (global.type & DEF_SAVEGLOBAL && (type == TYPE_STRING || type == TYPE_FLOAT || type == TYPE_ENTITY))
            WritePair(file, global, pr_current->globals.data());
    }
    file.Printf("}\n");
}

// A free entity still gets its braces, and reading that empty block leaves it free again. Unlike
// ED_Dump, this does not switch progsets, so the caller has to.
void ED_Write(replacement_file& file, const edict_t* entity)
{
    file.Printf("{\n");
    if (!entity->is_free)
        for (const progs_def_t& field : FieldsToShow(entity))
            WritePair(file, field, ED_FieldBytes(entity));
    file.Printf("}\n");
}

void ED_Dump(const edict_t* entity)
{
    if (entity->is_free) {
        Con_Printf("FREE\n");
        return;
    }

    // The table is laid out for progs.dat, whoever asks.
    const auto in_main_progset = PR_ScopedProgset(pr_main_progset);
    Con_Printf("\nEDICT %i:\n", entity->number);
    for (const progs_def_t& field : FieldsToShow(entity)) {
        const std::string value = PR_ValueText(field.Type(), ED_FieldBytes(entity) + field.offset * WORD_SIZE);
        Con_Printf("%-14s %s\n", Shortened(pr_current->NameOf(field)).c_str(), Shortened(value).c_str());
    }
}

void ED_DumpNum(int number)
{
    ED_Dump(EDICT_NUM(number));
}

void ED_Edicts_f()
{
    Con_Printf("%i entities\n", sv_entities.num_edicts);
    for (const edict_t& entity : sv_entities.All())
        ED_Dump(&entity);
}
