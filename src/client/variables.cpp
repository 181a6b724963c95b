// The console variables that CL_Init registers.
#include "client/variables.h"

// Defines the client's console variables with their defaults as text, and registers them all in
// one call. Until CL_RegisterVariables has run, their numeric values are 0 whatever the default
// says, so code that reads one must cope with 0. The variables have static storage because
// registration takes their addresses. Those at the end are private to this code and can be reached
// only by their console names.
cvar cl_name{.name = "_cl_name", .string = "player", .archive = true};
cvar cl_color{.name = "_cl_color", .string = "0", .archive = true};
cvar cl_upspeed{.name = "cl_upspeed", .string = "200", .archive = true};
// V_DriftPitch reads this too: a forward or backward move of at least this size counts as running,
// which lets a stopped pitch drift start again. Raising it without the move commands growing as
// well would keep the view from centring itself.
cvar cl_forwardspeed{.name = "cl_forwardspeed", .string = "200", .archive = true};
cvar cl_backspeed{.name = "cl_backspeed", .string = "200", .archive = true};
cvar cl_sidespeed{.name = "cl_sidespeed", .string = "350", .archive = true};
// Not archived, unlike the four speeds above, so a change is not saved with the configuration.
cvar cl_movespeedkey{.name = "cl_movespeedkey", .string = "2.0"};
cvar cl_yawspeed{.name = "cl_yawspeed", .string = "140"};
cvar cl_pitchspeed{.name = "cl_pitchspeed", .string = "150"};
cvar cl_anglespeedkey{.name = "cl_anglespeedkey", .string = "1.5"};
cvar cl_shownet{.name = "cl_shownet", .string = "0"};
cvar cl_nolerp{.name = "cl_nolerp", .string = "0"};
cvar cl_grenclassic{.name = "cl_grenclassic", .string = "0", .archive = true};
cvar lookspring{.name = "lookspring", .string = "0", .archive = true};
cvar lookstrafe{.name = "lookstrafe", .string = "0", .archive = true};
cvar sensitivity{.name = "sensitivity", .string = "3", .archive = true};
cvar in_mlook{.name = "in_mlook", .string = "1", .archive = true};
cvar m_pitch{.name = "m_pitch", .string = "0.022", .archive = true};
cvar m_yaw{.name = "m_yaw", .string = "0.022", .archive = true};
cvar m_forward{.name = "m_forward", .string = "1", .archive = true};
cvar m_side{.name = "m_side", .string = "0.8", .archive = true};
cvar mod_predator{.name = "mod_predator", .string = "0"};
cvar r_efflies{.name = "r_efflies", .string = "2", .archive = true};
cvar mod_hdigits{.name = "mod_hdigits", .string = "3"};
cvar mod_kiu{.name = "mod_kiu", .string = "0"};
cvar mod_rpg{.name = "mod_rpg", .string = "0"};
cvar mod_shadowlit{.name = "mod_shadowlit", .string = "0"};
cvar mod_handicap{.name = "mod_handicap", .string = "0"};
cvar mod_lsig{.name = "mod_lsig", .string = "0"};
cvar mod_showbbox{.name = "mod_showbbox", .string = "0"};
// V_CalcBob shows the speed when this is on. Values from 2 to 14 add the stat of that number, so 3
// shows the ammo, and 15 adds the last location instead. Nothing appears while cl_bob is 0,
// because the bob returns before it gets to the display.
cvar mod_showspeed{.name = "mod_showspeed", .string = "0"};
// A separate variable from mousehud further down; both names are registered.
cvar mod_mousehud{.name = "mod_mousehud", .string = "0"};
cvar centerprint_blend{.name = "centerprint_blend", .string = "1"};
cvar center_newfont{.name = "center_newfont", .string = "1"};
cvar r_aspect{.name = "r_aspect", .string = "0"};
cvar r_cloudplane{.name = "r_cloudplane", .string = "0"};
// Read as text, like timedemo_profile and mod_progs; the numeric value of such a variable means
// nothing.
cvar r_cloudimage{.name = "r_cloudimage", .string = "textures/clouds.tga"};
cvar r_cloudz{.name = "r_cloudz", .string = "0"};
cvar r_cloudscale{.name = "r_cloudscale", .string = "32000"};
cvar mod_focus{.name = "mod_focus", .string = "0"};
// The only one of the mod_ variables that is archived.
cvar mod_extendedparticle{.name = "mod_extendedparticle", .string = "1", .archive = true};
cvar mod_showlight{.name = "mod_showlight", .string = "0"};
cvar mod_cityofangels{.name = "mod_cityofangels", .string = "0"};
cvar r_autofluor{.name = "r_autofluor", .string = "2"};
cvar timedemo_profile{.name = "timedemo_profile", .string = "normal"};
cvar cl_autoimpulse{.name = "cl_autoimpulse", .string = "0"};
cvar cl_fxprog{.name = "cl_fxprog", .string = "0", .archive = true};
cvar dem_rewind{.name = "dem_rewind", .string = "0"};

namespace {

// Only scripts and game logic read these.
cvar autofovmax{.name = "autofovmax", .string = "50", .archive = true};
cvar mousehud{.name = "mousehud", .string = "0"};
cvar mod_progs{.name = "mod_progs", .string = "game.dat"};

}  // namespace

// Each variable defined above has to be on this list. One that is left off still compiles and
// links, but the console does not know it and its number stays 0 in spite of its default. The list
// holds pointers, so its order need not follow that of the definitions.
void CL_RegisterVariables()
{
    Cvar_RegisterVariables({&cl_name,
                            &cl_color,
                            &cl_upspeed,
                            &cl_forwardspeed,
                            &cl_backspeed,
                            &cl_sidespeed,
                            &cl_movespeedkey,
                            &cl_yawspeed,
                            &cl_pitchspeed,
                            &cl_anglespeedkey,
                            &cl_shownet,
                            &cl_nolerp,
                            &cl_grenclassic,
                            &lookspring,
                            &lookstrafe,
                            &sensitivity,
                            &in_mlook,
                            &m_pitch,
                            &m_yaw,
                            &m_forward,
                            &m_side,
                            &autofovmax,
                            &mod_predator,
                            &r_efflies,
                            &mod_hdigits,
                            &mod_kiu,
                            &mod_rpg,
                            &mod_shadowlit,
                            &mod_handicap,
                            &mod_lsig,
                            &mod_showbbox,
                            &mod_showspeed,
                            &mousehud,
                            &mod_mousehud,
                            &centerprint_blend,
                            &center_newfont,
                            &r_aspect,
                            &r_cloudplane,
                            &r_cloudimage,
                            &r_cloudz,
                            &r_cloudscale,
                            &mod_focus,
                            &mod_extendedparticle,
                            &mod_showlight,
                            &mod_cityofangels,
                            &r_autofluor,
                            &mod_progs,
                            &timedemo_profile,
                            &cl_autoimpulse,
                            &cl_fxprog,
                            &dem_rewind});
}
