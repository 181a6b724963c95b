// The console variables that the server registers.

#include "server/variables.h"

#include "core/filesystem.h"

// Defines the console variables with their starting values as text, and makes them known to the
// console in one call. The variables are objects at namespace scope, so code that includes the
// header can name them directly, while lookup by name depends on SV_RegisterVariables having run.
// The starting values stand as written here except that of gamedir, which the same call replaces.
cvar sv_maxvelocity{.name = "sv_maxvelocity", .string = "2000"};
// Designated initializers have to follow the order of the members: name, string, archive, server.
// A flag that is not written keeps the default of cvar, so each definition names only the flags
// that it turns on.
cvar sv_gravity{.name = "sv_gravity", .string = "800", .archive = true, .server = true};
cvar sv_friction{.name = "sv_friction", .string = "4", .server = true};
cvar edgefriction{.name = "edgefriction", .string = "2"};
cvar sv_stopspeed{.name = "sv_stopspeed", .string = "100"};
cvar sv_maxspeed{.name = "sv_maxspeed", .string = "320", .archive = true, .server = true};
cvar sv_accelerate{.name = "sv_accelerate", .string = "10"};
// Values are text even where they are numbers, so a fraction is written in the same way as a whole
// number.
cvar sv_idealpitchscale{.name = "sv_idealpitchscale", .string = "0.8"};
cvar sv_aim{.name = "sv_aim", .string = "1000"};
cvar sv_nostep{.name = "sv_nostep", .string = "0"};
cvar mod_smartroute{.name = "mod_smartroute", .string = "1", .server = true};
cvar sp_nofarsound{.name = "sp_nofarsound", .string = "0", .archive = true};
cvar impaim{.name = "impaim", .string = "0", .archive = true};
cvar sv_stepheight{.name = "sv_stepheight", .string = "18"};
cvar sv_jumpstep{.name = "sv_jumpstep", .string = "1"};
cvar sv_skyvalue{.name = "sv_skyvalue", .string = "1"};
cvar sv_skydim{.name = "sv_skydim", .string = "32"};
cvar sv_skyspeedscale{.name = "sv_skyspeedscale", .string = "2"};
cvar sv_skyflattern{.name = "sv_skyflattern", .string = "16"};
cvar r_autolava{.name = "r_autolava", .string = "2"};
cvar r_autohell{.name = "r_autohell", .string = "0"};
cvar r_autotele{.name = "r_autotele", .string = "1"};
cvar r_autosnow{.name = "r_autosnow", .string = "0"};
cvar r_autorain{.name = "r_autorain", .string = "0"};
cvar r_autometeor{.name = "r_autometeor", .string = "0"};
cvar r_autofogwater{.name = "r_autofogwater", .string = "1"};
cvar r_autofogfog{.name = "r_autofogfog", .string = "0"};
cvar r_autowindx{.name = "r_autowindx", .string = "0"};
cvar r_autowindy{.name = "r_autowindy", .string = "0"};
cvar r_autowindz{.name = "r_autowindz", .string = "0"};
cvar r_autobubbleglobal{.name = "r_autobubbleglobal", .string = "1"};
cvar r_autolightday{.name = "r_autolightday", .string = "0"};
cvar r_autozing{.name = "r_autozing", .string = "0"};
cvar r_autobubbles{.name = "r_autobubbles", .string = "40"};
cvar r_autofoot{.name = "r_autofoot", .string = "2"};
cvar r_beamadjust{.name = "r_beamadjust", .string = "2"};
cvar r_autograss{.name = "r_autograss", .string = "1"};
cvar r_grassdensity{.name = "r_grassdensity", .string = "0.8"};
cvar r_grasspeed{.name = "r_grasspeed", .string = "10"};
cvar r_hearthbeat{.name = "r_hearthbeat", .string = "0"};
// This text lasts only until SV_RegisterVariables puts com_gamedir in its place.
cvar gamedir{.name = "gamedir", .string = "ko1"};

// Passes the addresses of the variables, so they must not be locals or temporaries. Every variable
// defined above is in exactly one of the lists. A new one needs a definition, a declaration in the
// header and a place in a list.
void SV_RegisterVariables()
{
    Cvar_RegisterVariables({&sv_maxvelocity, &sv_gravity, &sv_friction, &edgefriction, &sv_stopspeed, &sv_maxspeed,
                            &sv_accelerate, &sv_idealpitchscale, &sv_aim, &sv_nostep});
    Cvar_RegisterVariables({&mod_smartroute, &sp_nofarsound, &impaim, &sv_stepheight, &sv_jumpstep});
    Cvar_RegisterVariables({&sv_skyvalue, &sv_skydim, &sv_skyspeedscale, &sv_skyflattern});
    Cvar_RegisterVariables({&r_autolava, &r_autohell, &r_autotele, &r_autosnow, &r_autorain, &r_autometeor,
                            &r_autofogwater, &r_autofogfog, &r_autowindx, &r_autowindy, &r_autowindz});
    Cvar_RegisterVariables({&r_autobubbleglobal, &r_autolightday, &r_autozing, &r_autobubbles, &r_autofoot,
                            &r_beamadjust, &r_autograss, &r_grassdensity, &r_grasspeed, &r_hearthbeat, &gamedir});
    // Comes after the lists, so that gamedir is already registered when it gets its real value.
    Cvar_Set(gamedir, com_gamedir);
}
