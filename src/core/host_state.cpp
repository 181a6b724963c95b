// The host's clocks and variables.

#include "core/host_state.h"

// Holds the host's shared state and the console variables that other code reads by symbol, and
// hands variables to the console in Host_RegisterVariables. The definitions only set a name, a
// starting text and marks; it is the registration that passes them on, so that call has to come
// before anything looks them up by name.
host_state_t host_state;
bool dedicated_mode;
bool noclip_active;

// Starting values are written as text. Fields that an initializer does not name keep the defaults
// of the cvar type.
cvar show_fps{.name = "show_fps", .string = "0", .archive = true};
cvar max_fps{.name = "max_fps", .string = "80", .archive = true};
cvar host_framerate{.name = "host_framerate", .string = "0"};
cvar slowmo{.name = "slowmo", .string = "1.0"};
cvar host_speeds{.name = "host_speeds", .string = "0"};
cvar sys_ticrate{.name = "sys_ticrate", .string = "0.05"};
cvar serverprofile{.name = "serverprofile", .string = "0"};
cvar fraglimit{.name = "fraglimit", .string = "0", .server = true};
cvar timelimit{.name = "timelimit", .string = "0", .server = true};
cvar teamplay{.name = "teamplay", .string = "0", .server = true};
cvar skill{.name = "skill", .string = "1"};
cvar mod_turbo{.name = "mod_turbo", .string = "0"};
cvar developer{.name = "developer", .string = "0"};
cvar debug_textures_open{.name = "debug_textures_open", .string = "0"};
cvar debug_textures_fail{.name = "debug_textures_fail", .string = "0"};
cvar deathmatch{.name = "deathmatch", .string = "0"};
cvar coop{.name = "coop", .string = "0"};
cvar pausable{.name = "pausable", .string = "1"};
cvar temp1{.name = "temp1", .string = "0"};
cvar temp2{.name = "temp2", .string = "0"};

cvar demopause{.name = "demopause", .string = "0"};
cvar telecheat_x{.name = "telecheat_x", .string = "0"};
cvar telecheat_y{.name = "telecheat_y", .string = "0"};
cvar telecheat_z{.name = "telecheat_z", .string = "0"};

namespace {

// For game logic alone.
cvar samelevel{.name = "samelevel", .string = "0"};
// The unnamed namespace keeps this symbol out of other files, so registering it below is what
// makes it reachable by name.
cvar noexit{.name = "noexit", .string = "0", .server = true};

}  // namespace

// Registration passes addresses, which stay valid because these objects live as long as the
// program. A new variable needs both a definition above and a place in one of these lists.
void Host_RegisterVariables()
{
    Cvar_RegisterVariables({&show_fps, &max_fps, &host_framerate, &slowmo, &host_speeds, &sys_ticrate, &serverprofile});
    Cvar_RegisterVariables({&fraglimit, &timelimit, &teamplay, &samelevel, &noexit, &skill, &mod_turbo});
    Cvar_RegisterVariables({&developer, &debug_textures_open, &debug_textures_fail});
    Cvar_RegisterVariables({&deathmatch, &coop, &pausable, &temp1, &temp2});
}
