// The general commands: running scripts, echoing and listing.

#include <cctype>

#include "core/alias.h"
#include "core/arguments.h"
#include "core/command.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/scope_exit.h"
#include "core/text.h"

namespace {

void InsertScript(std::string text)
{
    text.resize(std::string_view(text.c_str()).size());
    if (!text.ends_with('\n'))
        text += '\n';
    Cbuf_InsertText(text);
}

// The files that one command looks for, in turn. A file that is there but longer than the limit is refused with a
// message that names it, and the search ends with it.
class file_search {
public:
    explicit file_search(std::int64_t size_limit) : limit(size_limit) {}

    std::optional<std::string> InSearchPath(std::string_view name)
    {
        if (refused)
            return std::nullopt;
        auto text = COM_ReadTextFile(name, limit);
        refused = !text && COM_FileExists(name);
        return text;
    }

    // A file that stands loose in the game folder, whatever the search path holds.
    std::optional<std::string> InGameFolder(std::string_view name)
    {
        const auto path = COM_GamePath(name);
        auto file = path && !refused ? COM_OpenPath(*path) : std::nullopt;
        if (!file)
            return std::nullopt;
        const auto bytes = COM_ReadRestOrRefuse(*file, name, limit);
        refused = !bytes;
        if (!bytes)
            return std::nullopt;
        return std::string(AsText(*bytes));
    }

    // True once a file has been refused; its message has been printed.
    bool Refused() const { return refused; }

private:
    std::int64_t limit;
    bool refused = false;
};

void Cmd_List_f()
{
    const auto no_updates = ScopedValue(screen_updates_disabled, true);
    const auto names = Cmd_MatchingCommands(Cmd_Argv(1));
    for (const char* name : names)
        Con_Printf("   %s\n", name);
    Con_Printf("%i commands", static_cast<int>(names.size()));
    if (Cmd_Argc() > 1)
        Con_Printf(" beginning with \"%s\"", Cmd_Argv(1));
    Con_Printf("\n");
}

bool IsOption(std::string_view word)
{
    const bool is_number = word.size() > 1 && (std::isdigit(static_cast<byte>(word[1])) || word[1] == '.');
    return word.starts_with('-') && !is_number;
}

// Each word of the command line that begins with + starts a command, which runs up to the next such word or option.
void Cmd_StuffCmds_f()
{
    if (Cmd_Argc() != 1) {
        Con_Printf("stuffcmds : execute command line parameters\n");
        return;
    }

    std::string script;
    bool in_command = false;
    for (int i = 1; i < COM_Argc(); i++) {
        const std::string_view word = COM_Argv(i);
        if (word.starts_with('+')) {
            script.append(script.empty() ? "" : "\n").append(word.substr(1));
            in_command = true;
        } else if (IsOption(word)) {
            in_command = false;
        } else if (in_command) {
            script.append(" ").append(word);
        }
    }
    if (!script.empty())
        InsertScript(script);
}

void Cmd_Exec_f()
{
    if (Cmd_Argc() != 2) {
        Con_Printf("exec <filename> : execute a script file\n");
        Con_Printf("%d ,exec <%s>\n", Cmd_Argc(), Cmd_Argv(1));
        return;
    }

    std::string name = Cmd_Argv(1);
    file_search search(MAX_SCRIPT_SIZE);
    auto script = search.InSearchPath(name);
    if (!script && name.find('.') == std::string::npos)
        script = search.InSearchPath(name += ".cfg");

    if (script)
        InsertScript(*script);
    else if (!search.Refused())
        Con_Printf("couldn't exec %s\n", name.c_str());
}

// Runs the quick-menu script that the first argument names.
void Cmd_Menu_f()
{
    const std::string name = COM_Format("%s.menu.txt", Cmd_Argv(1));
    file_search search(MAX_SCRIPT_SIZE);
    auto script = search.InSearchPath(name);
    if (!script)
        script = search.InGameFolder(name);
    if (!script)
        script = search.InGameFolder("menu/" + name);

    if (search.Refused())
        return;
    if (!script) {
        const std::string last_tried = com_gamedir + "/menu/" + name;
        Con_Printf("no.. %s file\n", last_tried.c_str());
        Con_DPrintf("couldn't exec %s\n", last_tried.c_str());
        return;
    }
    Cvar_Set("menu_mode", "1");
    InsertScript(*script);
}

void Cmd_Echo_f()
{
    for (int i = 1; i < Cmd_Argc(); i++)
        Con_Printf("%s ", CL_ParseMacroString(Cmd_Argv(i)));
    Con_Printf("\n");
}

void Cmd_PrintTxt_f()
{
    if (command_source != command_origin::local)
        return;
    if (Cmd_Argc() != 2) {
        Con_Printf("printtxt <txtfile> : prints a text file\n");
        return;
    }

    const std::string name = COM_DefaultExtension(Cmd_Argv(1), ".txt");
    file_search search(MAX_GAME_FILE_SIZE);
    const auto text = search.InGameFolder(name);
    if (search.Refused())
        return;
    if (!text) {
        Con_Printf("ERROR: couldn't open %s\n", name.c_str());
        return;
    }

    Con_Printf("\n");
    for (std::string_view rest = *text; !rest.empty();) {
        const std::string line = COM_ExpandTabs(COM_TakeLine(rest));
        Con_Printf("%s%s", line.c_str(), !rest.empty() || text->ends_with('\n') ? "\n" : "");
    }
    Con_Printf("\n\n");
}

}  // namespace

void Cmd_Init()
{
    Cmd_AddCommands({
        {"cmdlist", Cmd_List_f},
        {"unalias", Cmd_Unalias_f},
        {"unaliasall", Cmd_UnaliasAll_f},
        {"stuffcmds", Cmd_StuffCmds_f},
        {"exec", Cmd_Exec_f},
        {"menu", Cmd_Menu_f},
        {"echo", Cmd_Echo_f},
        {"alias", Cmd_Alias_f},
        {"cmd", Cmd_ForwardToServer},
        {"wait", Cmd_Wait_f},
        {"printtxt", Cmd_PrintTxt_f},
    });
}
