// Built-ins for text files. They write only inside the game folder.
#include <algorithm>

#include "core/console.h"
#include "core/filesystem.h"
#include "core/text.h"
#include "server/vm/builtins.h"
#include "server/vm/strings.h"

namespace {

enum { MODE_READ, MODE_APPEND };

constexpr int MAX_OPEN_FILES = 255;
constexpr float NO_HANDLE = -1;

// Handle n is entry n - 1. The engine's own files are not among them.
std::array<sys_file, MAX_OPEN_FILES> open_files;

// What the file buffer holds.
std::string_view buffered_file;

// Null when parameter 0 is not the handle of an open file.
sys_file* ParmFile()
{
    const int handle = PR_ParmInt(0);
    return handle >= 1 && handle <= MAX_OPEN_FILES && open_files[handle - 1] ? &open_files[handle - 1] : nullptr;
}

void PF_fileopen()
{
    const std::optional<std::string> path = COM_GamePath(PR_ParmString(0));
    const auto file = std::find_if(open_files.begin(), open_files.end(), [](const sys_file& open) { return !open; });
    if (!path || file == open_files.end())
        return PR_ReturnFloat(NO_HANDLE);

    const int mode = PR_ParmInt(1);
    *file = (mode == MODE_READ     ? Sys_FileOpenRead
             : mode == MODE_APPEND ? Sys_FileOpenAppend
                                   : Sys_FileOpenWrite)(*path);
    PR_ReturnFloat(*file ? static_cast<float>(file - open_files.begin() + 1) : NO_HANDLE);
}

void PF_fileclose()
{
    if (sys_file* file = ParmFile())
        *file = {};
}

// A line longer than the result comes in parts, one each call. Carriage returns are dropped, but count among the bytes
// that one call reads, so that no run of them is read whole however long it is.
void PF_filereadline()
{
    std::array<byte, RESULT_TEXT_SIZE - 1> line;
    constexpr std::size_t MOST_BYTES_READ = line.size() + 2;  // a whole part and its line end, "\r\n"
    std::size_t length = 0;
    sys_file* file = ParmFile();
    byte character = 0;
    for (std::size_t read = 0; file && read < MOST_BYTES_READ && file->Read({&character, 1}) == 1 && character != '\n';
         read++) {
        if (character == '\r')
            continue;
        if (length == line.size()) {
            file->Seek(file->Position() - 1);  // the first character of the next part
            break;
        }
        line[length++] = character;
    }

    PR_ReturnTemporary(AsText({line.data(), length}));
    if (length == 0)
        PR_Return(string_t::none);
}

void PF_filewrite()
{
    sys_file* file = ParmFile();
    if (file && !(file->Write(AsBytes(PF_JoinArgs(1))) && file->Flush()))
        Con_Printf("PF_filewrite: couldn't write to file %d\n", PR_ParmInt(0));
}

// Empty at the end of the text.
std::string_view TakeWord(std::string_view& text)
{
    constexpr std::string_view BLANKS = " \t\r\n\v\f";
    text.remove_prefix(std::min(text.find_first_not_of(BLANKS), text.size()));
    const std::string_view word = text.substr(0, text.find_first_of(BLANKS));
    text.remove_prefix(word.size());
    return word;
}

// Empty when the section lacks the key.
std::string_view FindIniValue(std::string_view text, std::string_view section, std::string_view key)
{
    bool in_section = false;
    for (std::string_view word; !(word = TakeWord(text)).empty();) {
        if (COM_EqualNoCase(word, section))
            in_section = true;
        else if (in_section && COM_EqualNoCase(word, key))
            return TakeWord(text);
        if (in_section && COM_EqualNoCase(word, "[EndSection]"))
            break;
    }
    return {};
}

void PF_readinivalue()
{
    const std::string text = COM_LoadTextFile(PR_ParmString(0)).value_or("");
    const std::string_view value = FindIniValue(text, PR_ParmString(1), PR_ParmString(2));
    PR_ReturnTemporary(value.empty() ? "error" : value);
}

void PF_loadfilebuffer()
{
    std::optional<file_stream> file = COM_FOpenFile(PR_ParmString(0));
    if (!file)
        return PR_Return(string_t::none);

    char* buffer = pr_texts->file_buffer;
    const std::size_t length = file->Read({reinterpret_cast<byte*>(buffer), FILE_BUFFER_SIZE});
    buffer[length] = '\0';
    buffered_file = {buffer, length};
    Con_Printf("%d : %s\n", static_cast<int>(length), buffer);
}

void PF_searchfilebuffer()
{
    const char* wanted = PR_ParmString(0);
    Con_Printf("%s, %d \n", wanted, static_cast<int>(std::strlen(wanted)));
    const std::size_t position = buffered_file.find(wanted);
    if (position == buffered_file.npos)
        return PR_Return(string_t::none);

    const string_t start = PR_TextValue(*pr_current, pr_texts->file_buffer);
    Con_Printf("Lo he encontrado?.. %d - %d\n", static_cast<int>(position), static_cast<int>(start));
    PR_ReturnString(pr_texts->file_buffer + position);
}

constexpr builtin_row ROWS[] = {
    {86, PF_fileopen},      {87, PF_fileclose},       {88, PF_filereadline},      {89, PF_filewrite},
    {112, PF_readinivalue}, {114, PF_loadfilebuffer}, {115, PF_searchfilebuffer},
};

}  // namespace

constinit builtin_list FILE_BUILTINS = ROWS;
