// Starting a level: its map, its game logic, its entities and their baselines.

#include <algorithm>
#include <new>

#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "core/resources/model.h"
#include "core/text.h"
#include "net/net.h"
#include "server/connections.h"
#include "server/game_calls.h"
#include "server/messages.h"
#include "server/physics.h"
#include "server/upcalls.h"
#include "server/vm/map_entities.h"
#include "server/vm/progset.h"

namespace {

constexpr const char* MAP_FOLDERS[] = {"maps", "maps/cs", "maps/tfc", "maps/hl"};
constexpr const char* PLAYER_MODEL = "progs/player.mdl";

// svc_spawnbaseline and the entity's number, then its state: model, frame, colormap and skin, and for each axis a
// coordinate and an angle.
constexpr int BASELINE_SIZE = 1 + 2 + 4 + 3 * (2 + 1);

constexpr int HIGHEST_SKILL = 3;
constexpr double LEVEL_START_TIME = 1;
constexpr double RECONNECT_WAIT_SECONDS = 5;

// Before anybody sees the level, items drop to the floor and doors find their partners.
constexpr int SETTLING_FRAMES = 2;
constexpr double SETTLING_FRAME_SECONDS = 0.1;

void SV_SendReconnect()
{
    constexpr const char* COMMAND = "reconnect\n";
    fixed_sizebuf<128> message;
    MSG_WriteByte(message, svc_stufftext);
    MSG_WriteString(message, COMMAND);
    NET_SendToAll(message, RECONNECT_WAIT_SECONDS);
    if (!dedicated_mode)
        Cmd_ExecuteString(COMMAND);
}

void SettleGameVariables()
{
    if (!*hostname.string)
        Cvar_Set(hostname, "UNNAMED");
    if (coop.Enabled())
        Cvar_SetValue(deathmatch, 0);
    const int level = std::max(0, Truncate(skill.value + 0.5));
    Cvar_SetValue(skill, static_cast<float>(mod_turbo.Enabled() ? level : std::min(level, HIGHEST_SKILL)));
}

bool LoadWorldModel()
{
    for (const char* folder : MAP_FOLDERS) {
        COM_StrCopy(sv.map_file_name, COM_TempFormat("%s/%s.bsp", folder, sv.map_name));
        if (!COM_FileExists(sv.map_file_name))
            continue;
        model_t* model = Mod_LoadByName(sv.map_file_name, false);
        if (!model || model->type != model_type::brush)
            return false;
        if (model->submodels.size() >= MAX_MODELS) {
            Con_Printf("%s has more than %i submodels\n", sv.map_file_name, MAX_MODELS - 1);
            return false;
        }
        sv.world_model = model;
        return true;
    }
    COM_StrCopy(sv.map_file_name, COM_TempFormat("%s.bsp", sv.map_name));
    return false;
}

void PrecacheWorld()
{
    const auto level_text = [](const char* text) { return Hunk_CopyString(text, "precache"); };
    sv.sound_precache[0] = sv.model_precache[0] = level_text("");
    sv.model_precache[WORLD_MODEL_INDEX] = level_text(sv.map_file_name);
    sv.models[WORLD_MODEL_INDEX] = sv.world_model;
    for (int submodel = 1; submodel < std::ssize(sv.world_model->submodels); submodel++) {
        const char* name = level_text(COM_TempFormat("*%i", submodel));
        sv.model_precache[WORLD_MODEL_INDEX + submodel] = name;
        sv.models[WORLD_MODEL_INDEX + submodel] = Mod_LoadByName(name, false);
    }
}

void SpawnEntities()
{
    entity_fields& world = EDICT_NUM(0)->fields;
    world.model = PR_StringValue(sv.model_precache[WORLD_MODEL_INDEX]);
    world.model_index = WORLD_MODEL_INDEX;
    world.solid = SOLID_BSP;
    world.move_type = MOVETYPE_PUSH;

    if (coop.Enabled())
        pr_globals->coop = coop.value;
    else
        pr_globals->deathmatch = deathmatch.value;
    pr_globals->map_name = PR_NewString(sv.map_name);
    pr_globals->server_flags = static_cast<float>(sv_persistent.server_flags);

    ED_LoadFromFile(sv.world_model->entities, sv.world_model->name);
    world.angles = {};
}

// Static entities and game logic may have left too little room in the sign-on buffer. An entity whose baseline does
// not fit goes without one, as one spawned during play does: both sides then take its baseline to be all zero, and its
// updates carry the whole of its state. That holds for the world and the players too.
void SV_CreateBaselines()
{
    int dropped = 0;
    for (edict_t& entity : sv_entities.All()) {
        const entity_fields& fields = entity.fields;
        const bool is_player = entity.number >= 1 && entity.number <= sv_persistent.max_clients;
        if (entity.is_free || (entity.number > sv_persistent.max_clients && fields.model_index == 0))
            continue;

        entity.baseline = {.origin = fields.origin,
                           .angles = fields.angles,
                           .model_index = static_cast<std::uint16_t>(
                               SV_ModelIndex(is_player ? PLAYER_MODEL : PR_String(fields.model))),
                           .frame = static_cast<byte>(Truncate(fields.frame)),  // what the client is told, and no more
                           .colormap = static_cast<byte>(is_player ? entity.number : 0),
                           .skin = static_cast<byte>(Truncate(fields.skin))};
        if (sv.signon.Room() < BASELINE_SIZE) {
            entity.baseline = {};
            dropped++;
            continue;
        }
        MSG_WriteByte(sv.signon, svc_spawnbaseline);
        MSG_WriteShort(sv.signon, entity.number);
        SV_WriteEntityState(sv.signon, entity.baseline);
    }
    if (dropped > 0)
        Con_Printf("The sign-on buffer is full: %i entities go without a baseline\n", dropped);
}

bool StartLevel(std::string_view map_name)
{
    Host_ClearMemory();
    COM_StrCopy(sv.map_name, map_name);
    if (!LoadWorldModel()) {
        Con_Printf("Couldn't spawn server %s\n", sv.map_file_name);
        return false;
    }
    CL_ClearStaticFX();
    R_ClearFlares();

    // The entity table, the precache lists and the entities' texts are the map's, whatever sized them.
    const hunk_purpose purpose(sv.map_file_name);
    PR_LoadGameLogic();
    ED_CreateTable(sv_persistent.max_clients);
    for (client_t& client : sv_persistent.Clients())
        client.edict = SV_EntityOfSlot(client);
    sv.time = LEVEL_START_TIME;
    sv.skill = skill.Int();
    SV_ClearWorld();
    PrecacheWorld();
    SpawnEntities();

    sv.active = true;
    sv.state = server_state::active;
    host_state.frame_interval = SETTLING_FRAME_SECONDS;
    for (int frame = 0; frame < SETTLING_FRAMES; frame++)
        SV_Physics();
    SV_CreateBaselines();
    return true;
}

// The clients of the level before are waiting for one that will never come.
void GiveUpLevel()
{
    SV_DismissClients();
    SV_ClearLevel();
    SCR_HideLoadingPlaque();
}

}  // namespace

void SpawnServer(const char* map_name)
{
    // The name may be a word of the running command, or the running level's own.
    const std::string name = map_name;
    SCR_LoadMapShots(name.c_str());
    SCR_EndCenterPrint();
    Con_DPrintf("SpawnServer: %s\n", name.c_str());
    sv_persistent.changelevel_issued = false;
    if (sv.active)
        SV_SendReconnect();
    SettleGameVariables();

    try {
        if (!StartLevel(name))
            return GiveUpLevel();
    } catch (const frame_abort&) {
        GiveUpLevel();
        throw;
    } catch (const fatal_error&) {
        // A dedicated server's game ends in one: its clients are told first all the same.
        GiveUpLevel();
        throw;
    } catch (const std::bad_alloc&) {
        // What the level's files unpack to, within their bounds, can be more than the system will give. The map is
        // named, by its name alone before its file is found, and kept since the level is forgotten first.
        char map_file_name[sizeof sv.map_file_name];
        COM_StrCopy(map_file_name, *sv.map_file_name ? sv.map_file_name : name.c_str());
        GiveUpLevel();
        Host_Error("%s is too large for the memory that is free", map_file_name);
    }

    for (client_t& client : sv_persistent.Clients()) {
        if (client.active)
            SV_SendServerInfo(client);
    }
    Con_DPrintf("Server spawned.\n");
}

void SV_SaveSpawnParms()
{
    sv_persistent.server_flags = Truncate(pr_globals->server_flags);
    for (client_t& client : sv_persistent.Clients()) {
        if (client.active) {
            SV_RunSlot(pr_globals->change_parms_fn, client.edict);
            client.spawn_parms = pr_globals->spawn_parms;
        }
    }
}
