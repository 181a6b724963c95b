// Reading entities and globals from the text of maps and saved games.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/error.h"
#include "core/text.h"
#include "server/vm/entity_text.h"
#include "server/vm/strings.h"

namespace {

// Turns blocks of key and value texts into entity fields and globals. ED_ParseEdictNew and
// ED_ParseGlobals start after the opening brace, draw pairs through ReadPair until the closing
// one, and return the place just behind it. Each key is looked up in the current progset, and
// ED_AssignValue converts the value by the type found there. Unknown keys are reported and passed
// over, but a value naming an entity, field or function that cannot be found ends in Host_Error.
// The entity table must exist before entities are read.
constexpr std::size_t MAX_GLOBAL_KEY_LENGTH = 63;
constexpr std::size_t MAX_FIELD_KEY_LENGTH = 255;
constexpr std::size_t MAX_ANGLE_LENGTH = 31;
constexpr std::size_t MAX_VECTOR_LENGTH = 127;
constexpr std::size_t MAX_NUMBER_LENGTH = 127;  // after its leading blanks

struct key_and_value {
    std::string key;
    std::string value;
};

// Nothing at the brace that closes the block. A quoted text is never that brace, and may be longer than COM_Parse
// allows.
std::optional<std::string> ReadToken(const char*& text)
{
    while (text && *text != '\0' && COM_IsSeparator(*text))
        ++text;
    // A quoted text is copied straight from the source, and the position moves past its closing
    // quote. An empty pair of quotes yields an empty text, not nothing. Without a closing quote
    // the text is left to COM_Parse.
    if (const char* closing_quote = text && *text == '"' ? std::strchr(text + 1, '"') : nullptr)
        return std::string(std::exchange(text, closing_quote + 1) + 1, closing_quote);

    text = COM_Parse(text);
    if (!text)
        Damaged("ED_ParseEntity: EOF without closing brace");
    if (com_token[0] == '}')
        return std::nullopt;
    return com_token;
}

std::optional<key_and_value> ReadPair(const char*& text, std::size_t max_key_length)
{
    const std::optional<std::string> key = ReadToken(text);
    if (!key)
        return std::nullopt;
    std::optional<std::string> value = ReadToken(text);
    // A brace may stand only where a key is expected; after a key it means that the value is lost.
    if (!value)
        Damaged("ED_ParseEntity: closing brace without data");
    // Only the key is cut to length. The value is kept whole.
    return key_and_value{key->substr(0, max_key_length), std::move(*value)};
}

std::string Unescaped(std::string_view text)
{
    std::string stored;
    stored.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '\\') {
            stored += text[index];
            continue;
        }
        // Backslash and n become a line break, backslash and apostrophe a double quote. A
        // backslash before another character swallows it and is stored alone. At the end of the
        // text the piece is empty, which also stores a single backslash.
        const std::string_view escaped = text.substr(++index, 1);
        stored += escaped == "n" ? '\n' : escaped == "'" ? '"' : '\\';
    }
    return stored;
}

// Most texts hold no escape, and are kept as they stand rather than copied once more.
bool HasEscape(std::string_view text)
{
    return text.find('\\') != text.npos;
}

const char* ED_StoreString(std::string_view text)
{
    return HasEscape(text) ? PR_KeepLevelText(Unescaped(text)) : PR_KeepLevelText(text);
}

// A value may be as long as the entity text, and only its start can be a number.
float ParseFloat(std::string_view text)
{
    // For a text of blanks alone the search finds nothing, and the minimum keeps the cut within
    // the text.
    text.remove_prefix(std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size()));
    // strtof needs a terminated text, which a view does not promise, hence the short copy. Text
    // that does not start with a number gives 0.
    return std::strtof(std::string(text.substr(0, MAX_NUMBER_LENGTH)).c_str(), nullptr);
}

vec3 ParseVector(std::string_view text)
{
    vec3 vector;
    text = text.substr(0, MAX_VECTOR_LENGTH);
    for (int axis = 0; axis < VECTOR_WORDS; ++axis) {
        const std::size_t blank = text.find(' ');
        vector[axis] = ParseFloat(text.substr(0, blank));
        // Once the text runs out, the remaining axes read an empty text and become 0, so "1 2"
        // gives 1, 2, 0.
        text = blank == text.npos ? "" : text.substr(blank + 1);
    }
    return vector;
}

bool CannotFind(const char* kind, std::string_view name)
{
    Con_Printf("Can't find %s %s\n", kind, std::string(name).c_str());
    return false;
}

bool AssignEntity(byte* place, std::string_view text)
{
    const int number = Truncate(ParseFloat(text));
    // Tested against the whole table, since a saved entity may refer to one with a higher number
    // that has not been read yet.
    if (number < 0 || number >= std::ssize(sv_entities.records))
        return CannotFind("entity", text);
    PR_WriteValue(place, EDICT_NUM(number)->reference);
    return true;
}

bool AssignField(byte* place, std::string_view name)
{
    const progs_def_t* field = ED_FieldDefNamed(name);
    if (!field)
        return CannotFind("field", name);
    // A field value is the offset in words, as in the definition, and not the byte offset that
    // ED_FieldOffset returns.
    PR_WriteValue<std::int32_t>(place, field->offset);
    return true;
}

bool AssignFunction(byte* place, std::string_view name)
{
    const progs_function_t* function = ED_FunctionNamed(name);
    // SELF_CALL_NAME stands for the engine's own think value and needs no function in the progset.
    // It is also tested first below, so a null function is not dereferenced.
    if (!function && name != SELF_CALL_NAME)
        return CannotFind("function", name);
    PR_WriteValue(place, name == SELF_CALL_NAME ? function_t::self_call : PR_FunctionValue(*function));
    return true;
}

// Map editors write a yaw alone, and "light" is the name of a spawn function.
void TranslateMapKey(key_and_value& pair)
{
    // An "angle" of "90" becomes "angles" of "0 90 0".
    if (pair.key == "angle")
        pair = {"angles", COM_Format("0 %s 0", pair.value.substr(0, MAX_ANGLE_LENGTH).c_str())};
    else if (pair.key == "light")
        pair.key = "light_lev";
    // Trailing blanks go after the renaming, so a key of "angle" with a blank behind it is not
    // translated.
    pair.key.erase(pair.key.find_last_not_of(' ') + 1);
}

void AssignPair(edict_t* entity, const key_and_value& pair)
{
    const progs_def_t* field = ED_FieldDefNamed(pair.key);
    if (!field)
        Con_DPrintf("'%s' is not a field\n", pair.key.c_str());
    else if (!ED_AssignValue(ED_FieldBytes(entity), *field, pair.value))
        Host_Error("ED_ParseEdict: parse error");
}

}  // namespace

bool ED_CanStoreString(std::string_view text)
{
    // Asks about the text as ED_StoreString would store it, since resolving escapes changes its
    // length.
    return HasEscape(text) ? PR_CanKeepLevelText(Unescaped(text)) : PR_CanKeepLevelText(text);
}

bool ED_AssignValue(byte* base, const progs_def_t& definition, std::string_view text)
{
    // The base is an entity's field block or the globals; definitions of both count words from its
    // start.
    byte* place = base + definition.offset * WORD_SIZE;
    switch (definition.Type()) {
    case TYPE_STRING: PR_WriteValue(place, PR_TextValue(*pr_current, ED_StoreString(text))); return true;
    case TYPE_FLOAT: PR_WriteValue(place, ParseFloat(text)); return true;
    case TYPE_VECTOR: PR_WriteValue(place, ParseVector(text)); return true;
    case TYPE_ENTITY: return AssignEntity(place, text);
    case TYPE_FIELD: return AssignField(place, text);
    case TYPE_FUNCTION: return AssignFunction(place, text);
    // Types without a text form are left unwritten and still count as success, so they do not stop
    // the parsing.
    default: return true;
    }
}

const char* ED_ParseEdictNew(const char* text, edict_t* entity)
{
    // The world is not cleared, so fields that its block does not mention keep the values they
    // had.
    if (entity->number != 0)
        ED_ClearFields(entity);

    bool is_empty = true;
    bool has_classname = false;
    while (std::optional<key_and_value> pair = ReadPair(text, MAX_FIELD_KEY_LENGTH)) {
        is_empty = false;
        TranslateMapKey(*pair);
        // The first classname wins: a second one is reported and dropped. The flag is set only
        // when the key is a classname, because the exchange is not reached otherwise.
        if (pair->key == "classname" && std::exchange(has_classname, true))
            Con_Printf("Double classname!\n");
        else if (!pair->key.starts_with('_'))
            AssignPair(entity, *pair);
    }
    // Only a block with no pairs at all marks the entity free. One that holds nothing but skipped
    // keys stays in use.
    if (is_empty)
        entity->is_free = true;
    return text;
}

const char* ED_ParseGlobals(const char* text)
{
    while (const std::optional<key_and_value> pair = ReadPair(text, MAX_GLOBAL_KEY_LENGTH)) {
        const progs_def_t* global = ED_GlobalDefNamed(pair->key);
        if (!global)
            Con_Printf("'%s' is not a global\n", pair->key.c_str());
        else if (!ED_AssignValue(pr_current->globals.data(), *global, pair->value))
            Host_Error("ED_ParseGlobals: parse error");
    }
    return text;
}
