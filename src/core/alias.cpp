// Aliases: names that stand for command text.

#include "core/alias.h"

#include <string>

#include "core/command.h"
#include "core/console.h"
#include "core/text.h"
#include "core/zone.h"

namespace {

// Keeps the console's aliases in a linked list, where each record owns a separately allocated
// text. Defining and deleting go through FindLink, which matches case exactly, while Cmd_AliasText
// ignores case: "Foo" and "foo" can both exist, and a lookup of either gives the newer. The size
// counts the closing NUL, so a name has at most 31 characters.
constexpr std::size_t ALIAS_NAME_SIZE = 32;

// The record and its text are in the zone.
struct alias_t {
    alias_t* next = nullptr;
    char name[ALIAS_NAME_SIZE] = {};
    const char* value = nullptr;  // ends with a line end
};

alias_t* alias_list;  // newest first

// The link that points at the alias of exactly that name, or the null link that ends the list.
alias_t*& FindLink(std::string_view name)
{
    alias_t** link = &alias_list;
    while (*link && (*link)->name != name)
        link = &(*link)->next;
    return *link;
}

// Takes the link itself, by reference, so that the head and a record in the middle are unhooked
// alike. The link is overwritten before the record that it pointed at is freed.
void Remove(alias_t*& link)
{
    const alias_t* alias = link;
    link = alias->next;
    Z_Free(alias->value);
    Z_Free(alias);
}

std::string JoinDefinition()
{
    // Word 0 is the command and word 1 the alias's name.
    constexpr int FIRST_WORD = 2;
    std::string text;
    for (int i = FIRST_WORD; i < Cmd_Argc(); i++)
        text.append(i > FIRST_WORD ? " " : "").append(Cmd_Argv(i));
    // Cut so that the text, its line end and a NUL fit in MAX_TEXT_SIZE. The line end is needed
    // because the text is later inserted in the command buffer, which does not add one.
    return text.substr(0, MAX_TEXT_SIZE - 2) + '\n';
}

void Define(std::string_view name, std::string_view text)
{
    // Checked before anything is freed, so an alias that exists keeps its old text when there is
    // no room.
    if (!Z_HasRoom(text.size()))
        return;
    alias_t* alias = FindLink(name);
    if (alias) {
        // A redefined alias keeps its record and its place in the list; only the text is replaced.
        Z_Free(alias->value);
    } else {
        // The right side is evaluated first, so the new record's `next` takes the old head.
        alias = alias_list = new (Z_Malloc(sizeof(alias_t))) alias_t{.next = alias_list};
        COM_StrCopy(alias->name, name);
    }
    alias->value = COM_CopyString(text);
}

}  // namespace

const char* Cmd_AliasText(std::string_view name)
{
    for (const alias_t* alias = alias_list; alias; alias = alias->next) {
        if (COM_EqualNoCase(alias->name, name))
            return alias->value;
    }
    return nullptr;
}

std::vector<const char*> Cmd_MatchingAliases(std::string_view prefix)
{
    std::vector<const char*> names;
    for (const alias_t* alias = alias_list; alias; alias = alias->next) {
        if (std::string_view(alias->name).starts_with(prefix))
            names.push_back(alias->name);
    }
    return names;
}

const char* Cmd_CompleteAlias(std::string_view prefix)
{
    const auto names = Cmd_MatchingAliases(prefix);
    return prefix.empty() || names.empty() ? nullptr : names.front();
}

void Cmd_Alias_f()
{
    const std::string_view name = Cmd_Argv(1);
    if (Cmd_Argc() == 1) {
        Con_Printf("Current alias commands:\n");
        for (const alias_t* alias = alias_list; alias; alias = alias->next)
            Con_Printf("%s : %s\n", alias->name, alias->value);
    } else if (name.size() >= ALIAS_NAME_SIZE) {
        Con_Printf("Alias name is too long\n");
    } else {
        Define(name, JoinDefinition());
    }
}

void Cmd_Unalias_f()
{
    if (Cmd_Argc() != 2)
        Con_Printf("unalias <name> : delete alias\n");
    else if (alias_t*& link = FindLink(Cmd_Argv(1)))
        Remove(link);
}

void Cmd_UnaliasAll_f()
{
    while (alias_list)
        Remove(alias_list);
}
