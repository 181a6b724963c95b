// Saved games: a header of one value a line, then the game logic's globals and every entity as blocks of text.

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "client/client.h"
#include "core/byte_reader.h"
#include "core/console.h"
#include "core/error.h"
#include "core/file_writer.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/scope_exit.h"
#include "core/text.h"
#include "host/command_handlers.h"
#include "server/server.h"
#include "server/vm/entity_text.h"
#include "server/vm/progset.h"
#include "server/world.h"

namespace {

constexpr int SAVEGAME_VERSION = 5;
constexpr std::size_t COMMENT_LENGTH = 39;
constexpr std::size_t COMMENT_KILLS_COLUMN = 22;

// The longest that a header line of a number or a map name is read: "%f" writes the largest float in 46 characters,
// and a map name is cut at 63. A longer one is damage, and is not copied.
constexpr std::size_t MAX_SHORT_LINE = 255;

// Stands for a light style that has no text: steady, at normal brightness.
constexpr std::string_view PLAIN_LIGHT_STYLE = "m";

// The skill may have been written as a fraction just below its whole number.
constexpr double SKILL_TOLERANCE = 0.1;

// Its light styles point into the file's text.
struct save_header {
    std::array<float, SPAWN_PARM_COUNT> spawn_parms{};
    int skill = 0;
    std::string map_name;
    double time = 0;
    std::array<std::string_view, MAX_LIGHTSTYLES> light_styles;
};

// The title that the menus show for the file, as one word.
std::string Host_SavegameComment()
{
    std::string comment = cl.levelname;
    comment.resize(COMMENT_LENGTH, ' ');
    const std::string kills = COM_Format("kills:%3i/%3i", cl.stats[STAT_MONSTERS], cl.stats[STAT_TOTALMONSTERS]);
    comment.replace(COMMENT_KILLS_COLUMN, kills.size(), kills).resize(COMMENT_LENGTH);
    std::replace_if(comment.begin(), comment.end(), COM_IsSeparator, '_');
    return comment;
}

// The path of the file that the command names; nothing, after a message, when it may not.
std::optional<std::string> SavePath(const char* usage)
{
    if (Cmd_Argc() != 2) {
        Con_Printf("%s", usage);
        return std::nullopt;
    }
    const std::string_view name = Cmd_Argv(1);
    std::optional<std::string> path = COM_GamePath(COM_DefaultExtension(name, ".sav"));
    if (!path || name.find("..") != name.npos) {
        Con_Printf("Relative pathnames are not allowed.\n");
        return std::nullopt;
    }
    return path;
}

bool AnyPlayerIsDead()
{
    const std::span<client_t> clients = sv_persistent.Clients();
    return std::any_of(clients.begin(), clients.end(),
                       [](const client_t& client) { return client.active && client.edict->fields.health <= 0; });
}

void WriteHeader(replacement_file& file)
{
    file.Printf("%i\n", SAVEGAME_VERSION);
    file.Printf("%s\n", Host_SavegameComment().c_str());
    for (const float parm : sv_persistent.slots[0].spawn_parms)
        file.Printf("%f\n", parm);
    file.Printf("%d\n", sv.skill);
    file.Printf("%s\n", sv.map_name);
    file.Printf("%f\n", sv.time);

    for (const char* text : sv.light_styles) {
        std::string_view style = text ? text : "";
        style = style.substr(0, style.find_first_of("\r\n"));
        file.Write(AsBytes(style.empty() ? PLAIN_LIGHT_STYLE : style));
        file.Printf("\n");
    }
}

// Takes the header off the text a line at a time. A line of a number or a name that is longer than a short one is
// damage, and is not copied.
struct header_lines {
    std::string_view text;
    bool too_long = false;

    std::string_view Whole() { return COM_TakeLine(text); }

    std::string Short()
    {
        const std::string_view line = Whole();
        too_long = too_long || line.size() > MAX_SHORT_LINE;
        return std::string(line.substr(0, MAX_SHORT_LINE));
    }

    double Number() { return std::strtod(Short().c_str(), nullptr); }
};

// Nothing, after a message, when what follows the version is cut short or makes no sense.
std::optional<save_header> TakeHeader(header_lines& lines, const std::string& path)
{
    save_header header;
    lines.Whole();  // the comment
    for (float& parm : header.spawn_parms)
        parm = std::strtof(lines.Short().c_str(), nullptr);
    header.skill = Truncate(lines.Number() + SKILL_TOLERANCE);
    header.map_name = lines.Short();
    header.time = lines.Number();
    for (std::string_view& style : header.light_styles)
        style = lines.Whole();

    const bool time_is_sound = header.time >= 0 && header.time <= std::numeric_limits<float>::max();
    if (!lines.too_long && time_is_sound && !lines.text.empty())
        return header;
    Con_Printf("%s is damaged: %s\n", path.c_str(),
               lines.too_long ? "a line of its header is too long" : "its header is incomplete");
    return std::nullopt;
}

// The position after the next opening brace; null at the end of the text.
const char* OpenBlock(const char* text)
{
    text = COM_Parse(text);
    if (text && std::string_view(com_token) != "{")
        Damaged("First token isn't a brace");
    return text;
}

const char* RestoreEntity(const char* text, edict_t* entity)
{
    ED_ClearFields(entity);
    entity->is_free = false;
    text = ED_ParseEdictNew(text, entity);
    SV_LinkEdict(entity, false);
    return text;
}

// The blocks replace, by number, the entities of the map that has just been spawned.
void RestoreBlocks(const char* text)
{
    if ((text = OpenBlock(text)))
        text = ED_ParseGlobals(text);

    int count = 0;
    while ((text = OpenBlock(text))) {
        edict_t* entity = EDICT_NUM(count++);
        sv_entities.num_edicts = std::max(sv_entities.num_edicts, count);
        text = RestoreEntity(text, entity);
    }

    count = std::max(count, sv_persistent.max_clients + 1);
    for (edict_t& entity : sv_entities.After(count - 1))
        ED_Release(&entity);
    sv_entities.num_edicts = count;
}

// False, after a message, when no server is running afterwards.
bool RestoreLevel(const save_header& header, const char* blocks, const std::string& path)
{
    Cvar_SetValue(skill, static_cast<float>(header.skill));
    CL_Disconnect_f();
    SpawnServer(header.map_name.c_str());
    if (!sv.active) {
        Con_Printf("Couldn't load map\n");
        return false;
    }

    sv.paused = true;
    sv.loadgame = true;
    const auto refuse = [&path](const std::runtime_error& error) {
        Con_Printf("%s is damaged: %s\n", path.c_str(), error.what());
        Host_ShutdownServer();
        return false;
    };
    try {
        for (int style = 0; style < MAX_LIGHTSTYLES; style++)
            sv.light_styles[style] = Hunk_CopyString(header.light_styles[style], "lightstyle");
        RestoreBlocks(blocks);
    } catch (const damaged_data& damage) {
        return refuse(damage);
    } catch (const fatal_error& error) {
        return refuse(error);
    } catch (const std::bad_alloc&) {
        // The entity text within the file's bound can still hold more than the system grants.
        Con_Printf("%s is too large for the memory that is free\n", path.c_str());
        Host_ShutdownServer();
        return false;
    }
    sv.time = header.time;
    sv_persistent.slots[0].spawn_parms = header.spawn_parms;
    return true;
}

}  // namespace

void Host_Save_f()
{
    if (!Host_CommandIsLocal())
        return;
    if (!sv.active)
        return Con_Printf("Not playing a local game.\n");
    if (cl.intermission != INTERMISSION_NONE)
        return Con_Printf("Can't save in intermission.\n");
    if (sv_persistent.max_clients > 1)
        return Con_Printf("Can't save multiplayer games.\n");
    const std::optional<std::string> path = SavePath("save <savename> : save a game\n");
    if (!path)
        return;
    if (AnyPlayerIsDead())
        return Con_Printf("Can't savegame with a dead player\n");

    PR_SwitchProgset(pr_main_progset);
    Con_Printf("Saving game to %s...\n", path->c_str());
    replacement_file file(*path);
    if (!file)
        return Con_Printf("ERROR: couldn't open.\n");

    WriteHeader(file);
    ED_SaveGlobals(file);
    Con_Printf("Num edicts %d\n", sv_entities.num_edicts);
    for (const edict_t& entity : sv_entities.All())
        ED_Write(file, &entity);
    Con_Printf(file.Commit() ? "done.\n" : "Cant close save file!\n");
}

void Host_Load_f()
{
    if (!Host_CommandIsLocal())
        return;

    // The menu has shown the plaque, and a file that is refused starts no sign-on that would take it away.
    bool restored = false;
    const scope_exit end_plaque([&] {
        if (!restored)
            SCR_HideLoadingPlaque();
    });

    const std::optional<std::string> path = SavePath("load <savename> : load a game\n");
    if (!path)
        return;
    cls.demo_number = NO_DEMO_LOOP;

    Con_Printf("Loading game from %s...\n", path->c_str());
    std::optional<file_stream> file = COM_OpenPath(*path);
    if (!file)
        return Con_Printf("ERROR: couldn't open.\n");
    const std::optional<std::string> contents = COM_ReadTextRestOrRefuse(*file, *path);
    if (!contents)
        return;

    header_lines lines{.text = *contents};
    const int version = Truncate(lines.Number());
    if (lines.too_long)
        return Con_Printf("%s is damaged: a line of its header is too long\n", path->c_str());
    if (version != SAVEGAME_VERSION)
        return Con_Printf("Savegame is version %i, not %i\n", version, SAVEGAME_VERSION);
    const std::optional<save_header> header = TakeHeader(lines, *path);
    if (!header)
        return;
    restored = RestoreLevel(*header, lines.text.data(), *path);
    if (!restored)
        return;

    if (!dedicated_mode) {
        CL_EstablishConnection("local");
        Host_Reconnect_f();
    }
    PR_RunProgsetFunction("RestoreGame", pr_main_progset);
}
