// The registry of console commands, the tokenizer and the executor.

#include "core/command.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/alias.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/error.h"
#include "core/host_state.h"
#include "core/text.h"

// Splits a line of console text into words and finds what should handle it. Cmd_ExecuteString
// fills the shared `tokenized` line, then tries a command, an alias and a variable in that order.
// Handlers take no parameters and read their words through Cmd_Argc, Cmd_Argv and Cmd_Args, so a
// handler that tokenizes another line loses its own words. Commands are added during start-up,
// before host_initialized is set.
command_origin command_source = command_origin::local;

namespace {

constexpr int MAX_ARGUMENTS = 80;

// Only the first `count` words belong to the current line; later ones may keep text from earlier
// lines.
struct tokenized_line {
    std::array<std::string, MAX_ARGUMENTS> words;
    int count = 0;
    std::string arguments;
};

tokenized_line tokenized;

// Oldest first, and searched from the end.
std::vector<command_t> registered_commands;

// Follows the quotes with which words begin: between apostrophes, a line end does not end the command.
class quote_tracker {
public:
    void Meet(char character)
    {
        // While one kind of quote is open the other is ignored. The tokenizer passes only the
        // character at which a word begins, so the apostrophe in don't has no effect.
        if (!open && (character == '"' || character == '\''))
            open = character;
        else if (character == open)
            open = 0;
    }

    bool InApostrophes() const { return open == '\''; }

private:
    char open = 0;
};

bool RunCommand(std::string_view name)
{
    // Searched from the newest and without regard to case, whereas Cmd_Exists compares exactly.
    // Names that differ only in case can thus both be registered, and the newer one runs.
    const auto command = std::find_if(registered_commands.rbegin(), registered_commands.rend(),
                                      [&](const command_t& known) { return COM_EqualNoCase(known.name, name); });
    if (command == registered_commands.rend())
        return false;
    (command->function ? command->function : Cmd_ForwardToServer)();
    return true;
}

bool RunAlias(std::string_view name)
{
    const char* text = Cmd_AliasText(name);
    // The text is not run here: it goes to the front of the command buffer, ahead of the lines
    // already waiting.
    if (text)
        Cbuf_InsertText(text);
    return text;
}

}  // namespace

void Cmd_AddCommand(const char* name, command_handler function)
{
    // Fatal, unlike a name that is already taken, which only prints a message and leaves the
    // earlier definition in place.
    if (host_state.host_initialized)
        Sys_Error("Cmd_AddCommand after host_initialized");

    if (*Cvar_VariableString(name))
        Con_Printf("Cmd_AddCommand: %s already defined as a var\n", name);
    else if (Cmd_Exists(name))
        Con_Printf("Cmd_AddCommand: %s already defined\n", name);
    else
        registered_commands.push_back({name, function});
}

void Cmd_AddCommands(std::initializer_list<command_t> commands)
{
    for (const command_t& command : commands)
        Cmd_AddCommand(command.name, command.function);
}

bool Cmd_Exists(std::string_view name)
{
    return std::any_of(registered_commands.begin(), registered_commands.end(),
                       [&](const command_t& command) { return command.name == name; });
}

std::vector<const char*> Cmd_MatchingCommands(std::string_view prefix)
{
    std::vector<const char*> names;
    for (auto command = registered_commands.rbegin(); command != registered_commands.rend(); ++command) {
        if (std::string_view(command->name).starts_with(prefix))
            names.push_back(command->name);
    }
    return names;
}

void Cmd_TokenizeString(const char* text)
{
    // Copied first, since the text may be one of the words that are about to be replaced.
    static std::string line;
    line = text;
    tokenized.count = 0;
    tokenized.arguments.clear();

    quote_tracker quotes;
    for (const char* rest = line.c_str();;) {
        // Stops at a line end, although it may count as a separator, so that the test below can
        // decide whether it ends the command.
        while (*rest && *rest != '\n' && COM_IsSeparator(*rest))
            rest++;
        quotes.Meet(*rest);
        if (!*rest || (*rest == '\n' && !quotes.InApostrophes()))
            return;

        // One word has been stored, so `rest` is at the start of the second. For say "hi all" bob,
        // this keeps "hi all" bob with its quotes and spacing, which the separate words do not
        // preserve.
        if (tokenized.count == 1)
            tokenized.arguments = rest;
        if (!(rest = COM_Parse(rest)))
            return;
        // Words past the 80th are parsed but dropped; they remain in `arguments`.
        if (tokenized.count < MAX_ARGUMENTS)
            tokenized.words[tokenized.count++] = com_token;
    }
}

void Cmd_ExecuteString(const char* text, command_origin source)
{
    // Set before anything runs, since handlers may look at it to learn who gave the command.
    command_source = source;
    Cmd_TokenizeString(text);
    if (Cmd_Argc() == 0)
        return;

    const std::string_view name = Cmd_Argv(0);
    // The first that accepts the name ends the search, so a command hides an alias of the same
    // name, and an alias hides a variable.
    if (RunCommand(name) || RunAlias(name) || Cvar_Command())
        return;

    // Every client is told to run this alias as it spawns, and need not have defined it.
    if (name == "OnConnect")
        Con_DPrintf("%s alias not set\n", Cmd_Argv(0));
    else
        Con_Printf("Unknown command \"%s\"\n", Cmd_Argv(0));
}

int Cmd_Argc()
{
    return tokenized.count;
}

const char* Cmd_Argv(int index)
{
    // An index out of range gives an empty text, so handlers may read a word without checking the
    // count first.
    return index >= 0 && index < tokenized.count ? tokenized.words[index].c_str() : "";
}

const char* Cmd_Args()
{
    return tokenized.arguments.c_str();
}
