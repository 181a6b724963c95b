// The console variables that R_Init registers.
#include "render/variables.h"

#include "core/resources/image.h"
#include "core/resources/model.h"

// Defines the renderer's console variables with their default texts and hands them to the console
// system in batches. Defining a variable does not register it: that happens when
// R_RegisterVariables runs, or R_InitCrono for the timed command's four. Registration takes
// addresses, so the variables are globals that last as long as the program. Until then a variable
// has its default text but the value 0, so code that reads values has to run afterwards.
cvar r_norefresh{.name = "r_norefresh", .string = "0"};
cvar r_drawviewmodel{.name = "r_drawviewmodel", .string = "1"};
cvar r_shadows{.name = "r_shadows", .string = "1", .archive = true};
// The default text of 1 counts only once registered. Read before that, the value is 0, which as an
// alpha would mean invisible rather than opaque.
cvar r_wateralpha{.name = "r_wateralpha", .string = "1", .archive = true};
cvar r_dynamic{.name = "r_dynamic", .string = "1"};
cvar r_drawflares{.name = "r_drawflares", .string = "1"};
cvar r_mirroralpha{.name = "r_mirroralpha", .string = "1", .archive = true};
cvar r_novis{.name = "r_novis", .string = "0"};
cvar r_speeds{.name = "r_speeds", .string = "0"};
cvar gl_finish{.name = "gl_finish", .string = "0", .archive = true};
cvar gl_far{.name = "gl_far", .string = "4096", .archive = true};
cvar gl_stencilshadows{.name = "gl_stencilshadows", .string = "0", .archive = true};
cvar gl_clear{.name = "gl_clear", .string = "1", .archive = true};
cvar gl_nocolors{.name = "gl_nocolors", .string = "0"};
cvar gl_keeptjunctions{.name = "gl_keeptjunctions", .string = "1"};
cvar gl_fogenable{.name = "gl_fogenable", .string = "0", .archive = true};
// Start and end are a pair, and the defaults keep the start, 50, below the end, 800. Anyone
// changing one default should look at the other.
cvar gl_fogstart{.name = "gl_fogstart", .string = "50.0", .archive = true};
cvar gl_fogend{.name = "gl_fogend", .string = "800.0", .archive = true};
// The three colour parts are separate variables and are defined in the order red, blue, green. The
// defaults make red 0.6, green 0.5 and blue 0.4, so take care to match by name and not by
// position.
cvar gl_fogred{.name = "gl_fogred", .string = "0.6", .archive = true};
cvar gl_fogblue{.name = "gl_fogblue", .string = "0.4", .archive = true};
cvar gl_foggreen{.name = "gl_foggreen", .string = "0.5", .archive = true};
cvar gl_fogsky{.name = "gl_fogsky", .string = "0", .archive = true};
cvar centerfade{.name = "centerfade", .string = "0", .archive = true};
cvar sbar_alpha{.name = "sbar_alpha", .string = "0", .archive = true};
cvar sbar_weaponsalpha{.name = "sbar_weaponsalpha", .string = "0.5", .archive = true};
cvar centeryoffset{.name = "centeryoffset", .string = "0", .archive = true};
cvar con_alpha{.name = "con_alpha", .string = "0.5", .archive = true};
cvar con_3dfont{.name = "con_3dfont", .string = "0.5", .archive = true};
cvar r_wave{.name = "r_wave", .string = "8", .archive = true};
cvar gl_glows{.name = "gl_glows", .string = "1", .archive = true};
cvar r_bobbing{.name = "r_bobbing", .string = "1", .archive = true};
cvar gl_envmap{.name = "gl_envmap", .string = "0", .archive = true};
// More than a switch: the surface code draws caustics on underwater surfaces when this is on, and
// lets mist rise from them as well when the value is above 1. The default gives caustics without
// that mist.
cvar gl_caustics{.name = "gl_caustics", .string = "1", .archive = true};
// Governs the last pass over solid surfaces, which draws fullbright textures. Translucent surfaces
// do not consult it.
cvar gl_fbr{.name = "gl_fbr", .string = "1", .archive = true};
cvar mapshots{.name = "mapshots", .string = "0", .archive = true};
cvar gl_showpolys{.name = "gl_showpolys", .string = "0"};
cvar gl_wireframe{.name = "gl_wireframe", .string = "0"};
cvar gl_wireonly{.name = "gl_wireonly", .string = "0"};
cvar gl_particles{.name = "gl_particles", .string = "1", .archive = true};
cvar print_center_to_console{.name = "print_center_to_console", .string = "0", .archive = true};
cvar gl_particle_fire{.name = "gl_particle_fire", .string = "1", .archive = true};
cvar gl_particledumb{.name = "gl_particledumb", .string = "1", .archive = true};
cvar r_staticfx{.name = "r_staticfx", .string = "1"};
cvar r_dosky{.name = "r_dosky", .string = "1"};
cvar fpscroak{.name = "fpscroak", .string = "0"};
cvar gl_cull{.name = "gl_cull", .string = "0", .archive = true};
// The three parts form one position or direction, so they are best changed together.
cvar gl_sun_x{.name = "gl_sun_x", .string = "140", .archive = true};
cvar gl_sun_y{.name = "gl_sun_y", .string = "200", .archive = true};
cvar gl_sun_z{.name = "gl_sun_z", .string = "4000", .archive = true};
cvar gl_sun{.name = "gl_sun", .string = "2", .archive = true};
cvar r_ambient{.name = "r_ambient", .string = "2", .archive = true};
cvar r_ambient2{.name = "r_ambient2", .string = "3", .archive = true};
cvar gl_xrayblast{.name = "gl_xrayblast", .string = "1"};
// Off by default. It governs the general detail pass over solid surfaces; a script stage with its
// own detail texture draws that regardless of this setting.
cvar gl_detail{.name = "gl_detail", .string = "0", .archive = true};
// Turning this off disables dithering for the solid surface passes; the translucent ones do not
// look at it.
cvar gl_dither{.name = "gl_dither", .string = "1", .archive = true};
cvar gl_detailscale{.name = "gl_detailscale", .string = "4", .archive = true};
cvar gl_rocketStyle{.name = "gl_rocketStyle", .string = "1", .archive = true};
// The zone has its own colour, start and end, apart from the gl_fog variables. With all three
// colour parts at 0 its default colour is black.
cvar zone_foggreen{.name = "zone_foggreen", .string = "0", .archive = true};
cvar zone_fogblue{.name = "zone_fogblue", .string = "0", .archive = true};
cvar zone_fogred{.name = "zone_fogred", .string = "0", .archive = true};
cvar zone_speed{.name = "zone_speed", .string = "0", .archive = true};
cvar zone_enable{.name = "zone_enable", .string = "0", .archive = true};
cvar zone_start{.name = "zone_start", .string = "1", .archive = true};
cvar zone_end{.name = "zone_end", .string = "2048", .archive = true};
cvar extra_fx{.name = "extra_fx", .string = "1", .archive = true};
cvar softshadow{.name = "softshadow", .string = "1", .archive = true};
cvar sound_block{.name = "sound_block", .string = "1", .archive = true};
cvar sound_eco{.name = "sound_eco", .string = "0", .archive = true};
cvar sound_ecovol{.name = "sound_ecovol", .string = "0.5", .archive = true};
cvar mod_zwater{.name = "mod_zwater", .string = "0", .archive = true};
// Works independently of gl_caustics: this pass is given all the solid surfaces in the list, while
// the other takes just the underwater ones. It needs multitexture, since the extra passes are
// reached only on that path.
cvar gl_geocaustics{.name = "gl_geocaustics", .string = "0", .archive = true};
// These four are left out of R_RegisterVariables and depend on R_InitCrono, so code that needs
// them must see to that call as well.
cvar crono{.name = "crono", .string = "0", .archive = true};
cvar cronostep{.name = "cronostep", .string = "0.1", .archive = true};
cvar cronocmd{.name = "cronocmd", .string = "0", .archive = true};
cvar cronotime{.name = "cronotime", .string = "0", .archive = true};

namespace {

// Nothing reads these, but configuration files set them.
cvar gl_doubleeys{.name = "gl_doubleeys", .string = "1"};
// Internal linkage keeps these out of reach of other source files by name, so the lists in
// R_RegisterVariables are what makes them known to the console.
cvar sbar_aux_alpha{.name = "sbar_aux_alpha", .string = "1", .archive = true};
// Setting this does not stop texture scripts: whether a surface is scripted depends on its
// texture's script index and on multitexture alone.
cvar gl_nodrawrscript{.name = "gl_nodrawrscript", .string = "0", .archive = true};
cvar skybox_spin{.name = "skybox_spin", .string = "0", .archive = true};
cvar watermap{.name = "watermap", .string = "0"};
cvar gl_emulatesoftwaremode{.name = "gl_emulatesoftwaremode", .string = "0"};
cvar gl_smallparticles{.name = "gl_smallparticles", .string = "1"};
cvar gl_fontalt{.name = "gl_fontalt", .string = "0"};

}  // namespace

// A new variable needs an entry in one of these lists besides its definition, and a declaration in
// the header if other files read it. Without the entry it still compiles, but its value stays 0
// whatever its default text says. The batches mix variables of several subjects, so search for a
// name before adding it.
void R_RegisterVariables()
{
    Cvar_RegisterVariables({&r_norefresh, &r_drawviewmodel, &r_shadows, &r_wateralpha, &r_dynamic, &r_drawflares,
                            &r_mirroralpha, &r_novis, &r_speeds, &gl_finish, &gl_far, &gl_stencilshadows, &gl_clear,
                            &gl_nocolors, &gl_keeptjunctions, &gl_doubleeys});
    Cvar_RegisterVariables({&gl_fogenable, &gl_fogstart, &gl_fogend, &gl_fogred, &gl_fogblue, &gl_foggreen, &gl_fogsky,
                            &centerfade, &sbar_alpha, &sbar_weaponsalpha, &sbar_aux_alpha, &centeryoffset, &con_alpha,
                            &con_3dfont});
    Cvar_RegisterVariables({&r_wave, &gl_glows, &r_bobbing, &gl_envmap, &gl_caustics, &gl_nodrawrscript, &gl_fbr,
                            &skybox_spin, &mapshots, &gl_showpolys, &gl_wireframe, &gl_wireonly, &gl_particles,
                            &print_center_to_console, &gl_particle_fire, &gl_particledumb, &r_staticfx});
    Cvar_RegisterVariables({&r_dosky, &watermap, &fpscroak, &gl_cull, &gl_sun_x, &gl_sun_y, &gl_sun_z, &gl_sun,
                            &r_ambient, &r_ambient2, &gl_xrayblast, &gl_emulatesoftwaremode, &gl_smallparticles});
    // The two folder variables are not defined in this file; they come in through the included
    // resource headers, and are registered here along with the renderer's own.
    Cvar_RegisterVariables(
        {&gl_themefolder, &gl_decalfolder, &gl_detail, &gl_fontalt, &gl_dither, &gl_detailscale, &gl_rocketStyle});
    Cvar_RegisterVariables({&zone_foggreen, &zone_fogblue, &zone_fogred, &zone_speed, &zone_enable, &zone_start,
                            &zone_end, &extra_fx, &softshadow, &sound_block, &sound_eco, &sound_ecovol, &mod_zwater,
                            &gl_geocaustics});
}

// Kept apart from R_RegisterVariables so that the timed command's variables can be registered
// without the renderer's. The command's default text is "0", like a number, although the variable
// holds a command.
void R_InitCrono()
{
    Cvar_RegisterVariables({&crono, &cronostep, &cronocmd, &cronotime});
}
