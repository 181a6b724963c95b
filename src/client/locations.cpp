// Location files: a line for each place, with its x, y and z in eighths of a unit and then its name.
#include "client/locations.h"

#include <algorithm>

#include "client/state.h"
#include "client/triggers.h"
#include "core/command.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/text.h"
#include "server/trace.h"

// Loads named points from a text file into one shared list and finds the one nearest to a
// position. Text passes from CL_LoadLocFile through ParseLocations and ParseLocation to
// TakeNumber, each taking its part from the front of a view. CL_LoadLocFile keeps the old list
// when a file cannot be read, whereas CL_LoadMapLocations empties it first. The macros hand
// NearestLocation the player's origin or the point aimed at, or answer by the time of the last
// death.
cvar cl_loadlocs{.name = "cl_loadlocs", .string = "0"};

namespace {

constexpr std::size_t MAX_LOCATIONS = 1024;
constexpr std::size_t MAX_LOCATION_NAME = 31;
constexpr std::size_t MAX_FILE_NAME = 501;
constexpr float STEPS_PER_UNIT = 8;
constexpr float AIM_DISTANCE = 2000;
constexpr int MOURNING_SECONDS = 5;

constexpr std::string_view MAP_FOLDER = "maps/";
constexpr const char* NO_LOCATION = "somewhere";

struct location {
    vec3 position;
    std::string name;
};
std::vector<location> locations;

void SkipBlanks(std::string_view& line)
{
    // For a line of blanks the search gives npos, which min turns into the line's size; removing
    // more than that would be undefined.
    line.remove_prefix(std::min(line.find_first_not_of(" \t\r"), line.size()));
}

// A whole number, which a blank or a tab must end.
std::optional<float> TakeNumber(std::string_view& line)
{
    const std::size_t sign = line.starts_with('-') ? 1 : 0;
    // One minus and then digits: "12.5" and "+3" are refused, and so is a number that ends the
    // line.
    const std::size_t end = line.find_first_not_of("0123456789", sign);
    if (end == sign || end == std::string_view::npos || (line[end] != ' ' && line[end] != '\t'))
        return std::nullopt;
    const float number = COM_Atof(line.substr(0, end));
    line.remove_prefix(end);
    SkipBlanks(line);
    return number;
}

std::optional<location> ParseLocation(std::string_view line)
{
    location place;
    for (int axis = 0; axis < 3; axis++) {
        const std::optional<float> steps = TakeNumber(line);
        if (!steps)
            return std::nullopt;
        // A -1060 in the file becomes -132.5 units.
        place.position[axis] = *steps / STEPS_PER_UNIT;
    }
    for (const char character : line) {
        // A longer name is cut without a message, and an empty one is accepted.
        if (character != '\r' && place.name.size() < MAX_LOCATION_NAME)
            place.name += character;
    }
    return place;
}

void ParseLocations(std::string_view text)
{
    locations.clear();
    // The count also rises on skipped lines, so that an error names the line as an editor shows
    // it.
    for (int line_number = 1; !text.empty() && locations.size() < MAX_LOCATIONS; line_number++) {
        std::string_view line = COM_TakeLine(text);
        SkipBlanks(line);
        if (line.empty() || line.starts_with("//"))
            continue;
        if (const std::optional<location> place = ParseLocation(line))
            locations.push_back(*place);
        else
            Con_Printf("Error in loc file on line #%i\n", line_number);
    }
}

void CL_LoadLocFile(const std::string& name, bool quiet)
{
    if (name.empty())
        return;
    if (name.size() > MAX_FILE_NAME) {
        Con_Printf("CL_LoadLocFile: path name > MAX_OSPATH\n");
        return;
    }
    const std::string path = COM_DefaultExtension("locs/" + name, ".loc");
    // A file that is there but too large is refused with a message, also for a map: its locations are only a help.
    if (const std::optional<std::string> text = COM_ReadTextFile(path, MAX_GAME_FILE_SIZE)) {
        ParseLocations(*text);
        Con_Printf("Loaded %s (%i locations)\n", path.c_str(), static_cast<int>(locations.size()));
    } else if (!quiet && !COM_FileExists(path)) {
        Con_Printf("Could not load %s\n", path.c_str());
    }
}

std::string NearestLocation(const vec3& point)
{
    if (locations.empty() || !CL_IsConnected())
        return NO_LOCATION;
    const auto distance = [&point](const location& place) { return VectorLength(place.position - point); };
    // The test for an empty list above must stay, since min_element would then give the end, which
    // has no name. Of equally near places the first in the file wins.
    return std::ranges::min_element(locations, {}, distance)->name;
}

}  // namespace

std::string CL_MapNameOf(std::string_view file_name)
{
    // "maps/e1m1.bsp" gives "e1m1". A name outside the folder gives an empty string, which
    // CL_LoadLocFile ignores.
    return file_name.starts_with(MAP_FOLDER) ? COM_StripExtension(file_name.substr(MAP_FOLDER.size())) : "";
}

void CL_LoadMapLocations(std::string_view file_name)
{
    if (!cl_loadlocs.Enabled())
        return;
    // Without this, a map that has no file would keep the places of the map before.
    locations.clear();
    CL_LoadLocFile(CL_MapNameOf(file_name), true);
}

void CL_LoadLoc_f()
{
    if (Cmd_Argc() != 2) {
        Con_Printf("loadloc <filename> : load a loc file\n");
        return;
    }
    // Loading by hand also switches the variable on, so CL_LoadMapLocations works from then on.
    if (!cl_loadlocs.Enabled())
        Cvar_Set(cl_loadlocs, "1");
    CL_LoadLocFile(Cmd_Argv(1), false);
}

std::string CL_Macro_Location()
{
    return NearestLocation(CL_ViewEntity().origin);
}

std::string CL_Macro_AimedLocation()
{
    const vec3 eye = CL_ViewEntity().origin + vec3{0, 0, DEFAULT_VIEW_HEIGHT};
    return NearestLocation(TraceLine(eye, eye + AngleVectors(cl.viewangles).forward * AIM_DISTANCE).endpos);
}

std::string CL_Macro_LastLocation()
{
    const std::optional<int> death_time = CL_LastDeathTime();
    // After a death at second 100 this stays empty through 105, then gives the current place
    // again.
    return death_time && host_state.real_time - *death_time <= MOURNING_SECONDS ? "" : CL_Macro_Location();
}

std::string CL_Macro_DeathLocation()
{
    return CL_LastDeathTime() ? "" : NO_LOCATION;
}
