// Built-ins that make, take apart and keep texts.
#include <algorithm>
#include <cstdlib>
#include <set>

#include "core/text.h"
#include "core/zone.h"
#include "server/vm/builtins.h"
#include "server/vm/entity_text.h"
#include "server/vm/interpreter.h"
#include "server/vm/strings.h"

namespace {

// Converts, cuts, joins and stores texts for bytecode. Results differ in how long they last:
// PR_ReturnTemporary hands out short-lived ones, PF_stringconcat reuses one buffer that its next
// call overwrites, and PF_stringalloc makes a zone copy that stays until PF_stringfree. The set
// kept_texts ties the last two together by recording which pointers may be freed.
constexpr int KEPT_TEXT_TAG = 1;

// Only these may be freed: any other value might be the engine's block, or a forged one.
std::set<const char*> kept_texts;

void PF_floattostring()
{
    const double number = PR_ParmFloat(0);
    if (number == Truncate(number))
        return PR_ReturnTemporary(COM_TempFormat("%d", Truncate(number)));

    // The 1 is a minimum width, not a precision, so six decimals are printed: 2.5 comes out as
    // 2.500000 and is trimmed to 2.5. The loop keeps one zero after the point, so a tiny number
    // ends as 0.0.
    std::string_view text = COM_TempFormat("%1f", number);
    while (text.ends_with('0') && !text.ends_with(".0"))
        text.remove_suffix(1);
    PR_ReturnTemporary(text);
}

void PF_vectortostring()
{
    const vec3 vector = PR_ParmVector(0);
    PR_ReturnTemporary(COM_TempFormat("'%5.1f %5.1f %5.1f'", vector.x, vector.y, vector.z));
}

void PF_stringtofloat()
{
    PR_ReturnFloat(std::strtof(PR_ParmString(0), nullptr));
}

void PF_stringtovector()
{
    vec3 vector;
    const char* text = PR_ParmString(0);
    for (int axis = 0; axis < VECTOR_WORDS; ++axis) {
        // Skips blanks and quotes before a number, and the strcspn below moves on to the next
        // blank. A missing number reads as 0: '1 2' gives (1, 2, 0).
        text += std::strspn(text, " '");
        vector[axis] = std::strtof(text, nullptr);
        text += std::strcspn(text, " ");
    }
    PR_Return(vector);
}

void PF_stringalloc()
{
    const std::string_view text = PR_ParmString(0);
    auto* copy = static_cast<char*>(Z_TagMalloc(static_cast<int>(text.size()) + 1, KEPT_TEXT_TAG));
    if (!copy)
        PR_ProgramError("PF_stringalloc: the zone is full");

    // The text may be a freed one, in the very block that was just handed out.
    std::memmove(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    kept_texts.insert(copy);
    PR_ReturnString(copy);
}

void PF_stringfree()
{
    const char* text = PR_ParmString(0);
    // Erasing finds nothing for a text that was not allocated here or was already freed, so Z_Free
    // is then skipped.
    if (kept_texts.erase(text))
        Z_Free(text);
    PR_SetParm(0, string_t::none);
}

void PF_stringlength()
{
    PR_ReturnFloat(static_cast<float>(std::strlen(PR_ParmString(0))));
}

void PF_stringconcat()
{
    COM_StrCopy(pr_texts->concatenation, PF_JoinArgs(0));
    PR_ReturnString(pr_texts->concatenation);
}

// A start outside the text stands for its last character.
void PF_stringpart()
{
    const std::string_view text = PR_ParmString(0);
    // A negative start turns into a huge unsigned number, so one test covers both sides: in
    // "hello", -1 and 9 both become 4. A start equal to the size passes and gives an empty text.
    auto start = static_cast<std::size_t>(PR_ParmInt(1));
    if (start > text.size())
        start = text.empty() ? 0 : text.size() - 1;
    PR_ReturnTemporary(text.substr(start, std::max(PR_ParmInt(2), 0)));
}

void PF_stringstarts()
{
    const char* text = PR_ParmString(0);
    PR_ReturnFloat(std::string_view(text + std::strspn(text, " \t")).starts_with(PR_ParmString(1)));
}

void PF_stringvertical()
{
    char column[RESULT_TEXT_SIZE];
    std::size_t length = 0;
    // Each character takes two bytes of the column, so the input is cut to half the room.
    for (const char character : std::string_view(PR_ParmString(0)).substr(0, (RESULT_TEXT_SIZE - 1) / 2)) {
        column[length++] = character;
        column[length++] = '\n';
    }
    PR_ReturnTemporary({column, length});
}

void PF_setglobalbyname()
{
    const int number = Truncate(std::floor(PR_ParmFloat(1)));
    // The number is cut to its last two digits and padded: "score" with 7 or 107 looks up score07.
    const progs_def_t* global = ED_GlobalDefNamed(COM_TempFormat("%s%02d", PR_ParmString(0), number % 100));
    const char* value = PR_ParmString(2);
    // Game logic can make new texts without end; that must end only its game.
    if (global && global->Type() == TYPE_STRING && !ED_CanStoreString(value))
        PR_ProgramError("PF_setglobalbyname: level memory is full");
    if (global)
        ED_AssignValue(pr_current->globals.data(), *global, value);
    // Tells whether a global of that name exists, not whether the value could be parsed.
    PR_ReturnFloat(global != nullptr);
}

constexpr builtin_row ROWS[] = {
    {26, PF_floattostring},  {27, PF_vectortostring}, {79, PF_stringalloc},    {80, PF_stringfree},
    {81, PF_stringlength},   {82, PF_stringconcat},   {83, PF_stringpart},     {84, PF_stringtofloat},
    {85, PF_stringtovector}, {92, PF_stringstarts},   {94, PF_stringvertical}, {95, PF_setglobalbyname},
};

}  // namespace

constinit builtin_list STRING_BUILTINS = ROWS;
