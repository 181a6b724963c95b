// String values and the texts that they designate.
#include "server/vm/strings.h"

#include <unordered_set>

#include "core/error.h"
#include "core/hunk.h"
#include "core/text.h"
#include "server/vm/calls.h"
#include "server/vm/interpreter.h"

namespace {

// Views of the texts in level memory, without their NULs.
std::unordered_set<std::string_view> level_texts;

}  // namespace

// Has to be set before the first call of PR_SetParmString, which writes through it.
shared_texts* pr_texts;

const char* PR_FindText(const progset_t& progset, string_t value)
{
    // With no string area to count from, only the none value has a text, the empty one.
    if (!progset.IsLoaded())
        return value == string_t::none ? "" : nullptr;

    const std::string_view heap = AsText(Hunk_Heap());
    // Values may be negative, for texts that lie before the string area: with the area 5000 bytes
    // into the heap, 20 leads to 5020 and -300 to 4700.
    const auto offset = static_cast<std::size_t>(progset.strings - heap.data() + static_cast<std::int64_t>(value));
    return Hunk_TextAt(offset);
}

const char* PR_Text(const progset_t& progset, string_t value)
{
    const char* text = PR_FindText(progset, value);
    if (!text)
        PR_ProgramError("bad string value %d", static_cast<int>(value));
    return text;
}

bool PR_IsHeapText(const char* text)
{
    const std::span<byte> heap = Hunk_Heap();
    // One unsigned comparison covers both ends, since an address below the heap wraps round to a
    // huge difference. Null is rejected in the same way.
    return reinterpret_cast<std::uintptr_t>(text) - reinterpret_cast<std::uintptr_t>(heap.data()) < heap.size();
}

const char* PR_KeepLevelText(std::string_view text)
{
    if (const auto kept = level_texts.find(text); kept != level_texts.end())
        return kept->data();
    const char* copy = Hunk_CopyString(text, "strings");
    // The set must view the copy, because the caller's text may be gone after the call.
    level_texts.emplace(copy, text.size());
    return copy;
}

bool PR_CanKeepLevelText(std::string_view text)
{
    // One byte more for the closing NUL.
    return level_texts.contains(text) || Hunk_HasRoomFor(std::ssize(text) + 1);
}

void PR_ForgetLevelTexts()
{
    level_texts.clear();
}

string_t PR_TextValue(const progset_t& progset, const char* heap_text)
{
    if (!PR_IsHeapText(heap_text))
        Sys_Error("PR_TextValue: \"%s\" lies outside the heap block", heap_text);
    return progset.IsLoaded() ? static_cast<string_t>(heap_text - progset.strings) : string_t::none;
}

const char* PR_String(string_t value)
{
    // Counts from progs.dat whichever progset is current, while PR_ParmString counts from the
    // current one.
    return PR_Text(pr_main_progset, value);
}

string_t PR_StringValue(const char* heap_text)
{
    return PR_TextValue(pr_main_progset, heap_text);
}

string_t PR_NewString(std::string_view text)
{
    return PR_StringValue(PR_KeepLevelText(text));
}

const char* PR_ParmString(int parm)
{
    return PR_Text(*pr_current, PR_Parm<string_t>(parm));
}

void PR_SetParmString(int parm, std::string_view text)
{
    // Each parameter has its own buffer, so a text lasts until the same parameter is set again.
    COM_StrCopy(pr_texts->parms[parm], text);
    PR_SetParm(parm, PR_TextValue(*pr_current, pr_texts->parms[parm]));
}
