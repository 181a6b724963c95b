// Progsets: the loaded game-logic files, of which one is current, and the calls into them by name.
#pragma once

#include <span>
#include <vector>

#include "core/scope_exit.h"
#include "server/vm/values.h"

// A statement as the interpreter runs it.
struct progs_instruction {
    byte handler;        // may run the next statement too
    byte plain_handler;  // runs this one alone
    std::uint16_t a, b, c;
};

// One loaded file, checked: every operand, jump, name and function record lies within its tables.
struct progset_t {
    byte_span image;  // in the hunk; empty when nothing is loaded
    const char* strings = nullptr;
    std::vector<progs_statement_t> statements;
    std::vector<progs_instruction> code;      // one for each statement, and one that ends them
    std::vector<progs_function_t> functions;  // the file's, then the self-call record
    std::vector<progs_def_t> global_defs;
    std::vector<progs_def_t> field_defs;
    std::vector<int> functions_by_name;  // indexes, sorted by name and then by index
    int entity_field_count = 0;
    function_t selfcall_function = function_t::none;
    const progs_function_t* cached_function = nullptr;  // the last one that was asked for by name and found
    bool uses_client_clock = false;                     // its time is the client's whenever it is called by name

    // They stay at one address from file to file. When a console command replaces the level under running game logic,
    // its callers still put self and other back as they unwind.
    std::vector<byte> globals;

    bool IsLoaded() const { return !image.empty(); }
    const char* NameOf(const progs_function_t& function) const { return strings + function.name; }
    const char* NameOf(const progs_def_t& definition) const { return strings + definition.name; }
};

// That of progs.dat, the game's rules.
extern progset_t pr_main_progset;

// Never null; an empty progset before the first is loaded.
extern progset_t* pr_current;

// The checksum of all bytes of the last file loaded.
extern std::uint16_t progs_file_crc;

// Registers the commands and variables of the machine.
void PR_Setup();

// Loads a file into the hunk and makes it current. Returns the size of an entity under it; 0, after a message, when it
// is missing or damaged, and the progset is then empty. A file of another version or layout, or one whose tables need
// more memory than is free, is left out too, and ends the game, naming the file.
int PR_LoadProgset(const char* path, progset_t& progset, int expected_crc = PROGS_CRC_STANDARD);

// Returns the size of an entity under it; 0 for an empty progset, which does not become current.
int PR_SwitchProgset(progset_t& progset);

// Makes a progset current until the end of the scope.
[[nodiscard]] inline auto PR_ScopedProgset(progset_t& progset)
{
    progset_t& before = *pr_current;
    PR_SwitchProgset(progset);
    return scope_exit([&before] { PR_SwitchProgset(before); });
}

void PR_ClearProgset(progset_t& progset);

// Loads the server's files for a new level and leaves progs.dat current. Without a usable progs.dat the game ends.
void PR_LoadGameLogic();

// Forgets the server's files and its entities. To be called whenever level memory is released.
void PR_UnloadGameLogic();

// Look-ups in the current progset: the first match in table order, or null.
const progs_def_t* ED_FieldDefNamed(std::string_view name);
const progs_def_t* ED_GlobalDefNamed(std::string_view name);
const progs_def_t* ED_FieldDefAt(int word);
const progs_def_t* ED_GlobalDefAt(int word);
const progs_function_t* ED_FunctionNamed(std::string_view name);

// The value that stands for a function of the current progset.
function_t PR_FunctionValue(const progs_function_t& function);

// Runs the function of that name and makes progs.dat current, or the progset whose code was running. Null when the
// progset is empty or lacks the function.
// To pass parameters, switch to the progset first and set them (calls.h).
const progs_function_t* PR_RunProgsetFunction(std::string_view name, progset_t& progset);

// Reports its search on the console. The progset stays current when it has the function.
const progs_function_t* PR_FindProgsetFunction(const char* name, progset_t& progset);

// Runs a function found before, with one number. False when there is none or the progset is empty.
bool PR_RunProgsetFunctionArg(const progs_function_t* function, progset_t& progset, float value);

// Runs a function of clogic.dat with that self, the other of progs.dat and the server's time. False without one.
bool PR_RunMapFunction(std::string_view name, entity_t self);

// Runs a function of the current progset; false when there is none of that name.
bool PR_RunFunctionByName(std::string_view name);
