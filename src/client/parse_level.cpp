// The server information, which begins a level: its title, its player slots, and the models and sounds to load.
#include <string>

#include "client/client.h"
#include "client/game_logic.h"
#include "client/locations.h"
#include "client/parse.h"
#include "client/variables.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/resources/model.h"
#include "core/text.h"
#include "render/renderer.h"
#include "render/video.h"
#include "sound/sound.h"

namespace {

constexpr int MAX_NAME_LENGTH = 254;

// The font's bar: a left end, the middle, a right end.
constexpr char BAR_GLYPHS[] = {29, 30, 31};
constexpr int BAR_LENGTH = 35;

using name_list = std::vector<std::string>;

void ReadGameDescription()
{
    const int protocol = MSG_ReadLong();
    if (protocol != PROTOCOL_STANDARD)
        Host_Error("Server version %i, not %i compatible\n", protocol, PROTOCOL_STANDARD);
    const int slots = CL_ReadByte();
    if (slots < 1 || slots > MAX_CLIENTS)
        Host_Error("Bad maxclients (%u) from server\n", slots);

    cl.scores = Hunk_AllocArray<scoreboard_t>(slots, "scores");
    cl.maxclients = slots;
    cl.game_type = CL_ReadByte();
    COM_StrCopy(cl.levelname, MSG_ReadString());

    Con_Printf("\n\n%c%s%c\n\n", BAR_GLYPHS[0], std::string(BAR_LENGTH, BAR_GLYPHS[1]).c_str(), BAR_GLYPHS[2]);
    Con_Printf("%c%s\n", HIGHLIGHT_MARK, cl.levelname);
}

// The first name has precache index 1.
name_list ReadNames(std::size_t table_size, const char* overflow_message)
{
    name_list names;
    for (std::string_view name; !(name = MSG_ReadString()).empty();) {
        if (names.size() + 1 == table_size)
            Host_Error("%s", overflow_message);
        names.emplace_back(name.substr(0, MAX_NAME_LENGTH));
    }
    CL_CheckRead();
    return names;
}

std::array<model_t*, MAX_MODELS> LoadModels(const name_list& names)
{
    std::array<model_t*, MAX_MODELS> models{};
    for (int index = 1; const std::string& name : names) {
        models[index] = Mod_LoadByName(name, false);
        if (!models[index++])
            Host_Error("Model %s not found\n", name.c_str());
        CL_KeepaliveMessage();
    }
    const model_t* world = models[1];
    if (!world || world->type != model_type::brush || world->name[0] == '*')
        Host_Error("Server sent no map\n");
    return models;
}

void LoadSounds(const name_list& names)
{
    S_PrecacheBegin();
    for (int index = 1; const std::string& name : names) {
        cl.sound_precache[index++] = S_PrecacheSound(name.c_str());
        CL_KeepaliveMessage();
    }
    S_PrecacheEnd();
}

}  // namespace

void CL_ReadServerInfo()
{
    Con_DPrintf("Serverinfo packet received.\n");
    CL_ResetState();
    ReadGameDescription();

    // Touching all before loading any keeps a load from evicting what the level needs.
    const name_list model_names = ReadNames(MAX_MODELS, "Server sent too many model precaches\n");
    if (!model_names.empty())
        CL_LoadMapLocations(model_names.front());
    for (const std::string& name : model_names)
        Mod_TouchCached(name);
    if (cl_fxprog.Enabled())
        CL_RunConprocHook("PrecacheClient");
    const name_list sound_names = ReadNames(MAX_SOUNDS, "Server sent too many sound precaches\n");
    for (const std::string& name : sound_names)
        S_TouchSound(name.c_str());

    // The polygons and whatever else the client builds for the level are the map's.
    const hunk_purpose purpose(model_names.empty() ? std::string_view() : model_names.front());
    // A level that fails to load leaves no model behind for later messages to use.
    const std::array<model_t*, MAX_MODELS> models = LoadModels(model_names);
    LoadSounds(sound_names);
    cl.model_precache = models;
    cl.worldmodel = cl_entities[0].model = models[1];
    try {
        R_NewMapReset();
    } catch (...) {
        cl.model_precache = {};
        cl.worldmodel = nullptr;
        throw;
    }

    Con_Printf("<-- protocol upgrade request\n");
    CL_SendStringCommand(COM_TempFormat("upgrade %s\n", PROTOCOL_UPGRADE_WORD));
    Hunk_Check();
    noclip_active = false;
    vid.recalc_view = true;
}
