// The general commands: running scripts, echoing and listing.

#include <array>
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

// A file that printtxt shows is refused when it is many times what the console holds (64 KB), so that one command
// holds the frame for a moment only.
constexpr std::int64_t MAX_PRINTED_FILE_SIZE = 1 << 20;

// The most of a line that printtxt holds at once; a longer line is printed in pieces.
constexpr std::size_t MAX_PRINTED_PIECE = 255;

constexpr std::size_t READ_BLOCK_SIZE = 4096;

struct text_piece {
    std::string text;
    bool ends_line = false;
};

// Reads a text file a line at a time, and a longer line in pieces, so that what it holds does not grow with the file.
// A CR before the LF, or at the end of the file, belongs to the line end.
class text_pieces {
public:
    explicit text_pieces(file_stream& opened) : file(opened) {}

    // Nothing at the end of the file.
    std::optional<text_piece> Next()
    {
        if (Peek() < 0)
            return std::nullopt;
        text_piece piece;
        while (piece.text.size() < MAX_PRINTED_PIECE) {
            const int character = Take();
            if (character < 0)
                break;
            if (character == '\n') {
                piece.ends_line = true;
                break;
            }
            if (character != '\r' || (Peek() != '\n' && Peek() >= 0))
                piece.text += static_cast<char>(character);
        }
        return piece;
    }

private:
    // -1 at the end of the file.
    int Peek()
    {
        if (next == filled) {
            filled = file.Read(block);
            next = 0;
        }
        return next < filled ? block[next] : -1;
    }

    int Take()
    {
        const int character = Peek();
        next += character >= 0;
        return character;
    }

    file_stream& file;
    std::array<byte, READ_BLOCK_SIZE> block{};
    std::size_t next = 0;
    std::size_t filled = 0;
};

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
    std::optional<file_stream> OpenInGameFolder(std::string_view name)
    {
        const auto path = COM_GamePath(name);
        auto file = path && !refused ? COM_OpenPath(*path) : std::nullopt;
        if (file && !COM_RestFitsOrRefuse(*file, name, limit)) {
            refused = true;
            return std::nullopt;
        }
        return file;
    }

    std::optional<std::string> InGameFolder(std::string_view name)
    {
        auto file = OpenInGameFolder(name);
        if (!file)
            return std::nullopt;
        auto text = COM_ReadTextRestOrRefuse(*file, name, limit);
        refused = !text;
        return text;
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
    file_search search(MAX_PRINTED_FILE_SIZE);
    auto file = search.OpenInGameFolder(name);
    if (search.Refused())
        return;
    if (!file) {
        Con_Printf("ERROR: couldn't open %s\n", name.c_str());
        return;
    }

    Con_Printf("\n");
    text_pieces pieces(*file);
    std::size_t column = 0;
    while (const std::optional<text_piece> piece = pieces.Next()) {
        const std::string shown = COM_ExpandTabs(piece->text, column);
        column = piece->ends_line ? 0 : column + shown.size();
        Con_Printf("%s%s", shown.c_str(), piece->ends_line ? "\n" : "");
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
