// Fog zones: regions of a map whose fog is kept in small scripts, and the fade of the map's fog to a zone's.
#include "render/fog_zones.h"

#include "core/command.h"
#include "core/console.h"
#include "core/file_writer.h"
#include "core/filesystem.h"
#include "core/text.h"
#include "render/variables.h"

namespace {

// A fog variable and the zone variable that it fades to. Step and reach are multiples of zone_speed.
struct zone_fade {
    const cvar* current;
    const cvar* target;
    float step;
    float reach;  // from this near, it jumps to the target
};

constexpr zone_fade ZONE_FADES[] = {
    {&gl_fogend, &zone_end, 1, 2},
    {&gl_fogstart, &zone_start, 1, 2},
    {&gl_fogred, &zone_fogred, 0.01f, 0.05f},
    {&gl_foggreen, &zone_foggreen, 0.01f, 0.05f},
    {&gl_fogblue, &zone_fogblue, 0.01f, 0.05f},
};

constexpr const cvar* ZONE_VARIABLES[] = {&zone_fogred, &zone_foggreen, &zone_fogblue, &zone_speed,
                                          &zone_enable, &zone_start,    &zone_end};

std::string ZoneFileName(const char* zone)
{
    return COM_Format("zones/%s.cfg", zone);
}

bool WriteZone(const std::string& path)
{
    replacement_file file(path);
    file.Printf("// Zone Def File\n");
    for (const cvar* variable : ZONE_VARIABLES)
        file.Printf("%s\t\t%f\n", variable->name, variable == &zone_enable ? 1 : variable->value);
    return file.Commit();
}

}  // namespace

void R_FadeZoneFog()
{
    bool all_arrived = true;
    for (const zone_fade& fade : ZONE_FADES) {
        const float target = fade.target->value;
        const float step = fade.step * zone_speed.value;
        const float value = fade.current->value + (fade.current->value < target ? step : -step);
        const bool arrived = std::abs(value - target) < fade.reach * zone_speed.value;
        Cvar_SetValue(*fade.current, arrived ? target : value);
        all_arrived &= arrived;
    }
    // The text goes as well as the value: every zone file sets zone_enable to the same text, and setting a variable
    // to the text that it has changes nothing, so no later zone would start a fade.
    if (all_arrived)
        Cvar_Set(zone_enable, "0");
}

void R_LoadZone_f()
{
    if (Cmd_Argc() != 2) {
        Con_Printf("loadzone <zone> : load a zone definition file\n");
        return;
    }
    const std::string name = ZoneFileName(Cmd_Argv(1));
    // One that is there but too large for the command buffer has been refused already.
    const auto script = COM_ReadTextFile(name, MAX_SCRIPT_SIZE);
    if (!script) {
        if (!COM_FileExists(name))
            Con_Printf("couldn load zonefile %s\n", name.c_str());
        return;
    }
    Con_DPrintf("execing %s\n", Cmd_Argv(1));
    Cbuf_InsertText(*script + "\n");
}

void R_SaveZone_f()
{
    if (Cmd_Argc() != 2) {
        Con_Printf("savezone <zone> : save a zone definition file\n");
        return;
    }
    if (!SV_IsActive()) {
        Con_Printf("No map loaded.\n");
        return;
    }
    const auto path = COM_GamePath(ZoneFileName(Cmd_Argv(1)));
    if (path)
        Con_Printf("%s--\n", path->c_str());
    if (path && WriteZone(*path))
        Con_Printf("\nSaved zonefile settings.\n");
    else
        Con_Printf("\nCouldn't save zonefile settings.\n");
}

void R_PrintZone_f()
{
    Con_Printf("// Zone Def \n");
    for (const cvar* variable : ZONE_VARIABLES)
        Con_Printf("%s%s%f\n", variable->name, variable == &zone_end ? "\t\t\t" : "\t\t", variable->value);
}

// The texts are copied with the values: a zone file loaded afterwards sets the targets by text, and where a text were
// still that file's own, its target would keep the copied value.
void R_AutoToZone_f()
{
    for (const zone_fade& fade : ZONE_FADES)
        Cvar_SetValue(*fade.target, fade.current->value);
    R_PrintZone_f();
}
