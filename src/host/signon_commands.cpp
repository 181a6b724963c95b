// The commands with which a client asks for each stage of its sign-on.

#include "core/console.h"
#include "core/resources/terrain.h"
#include "core/text.h"
#include "host/command_handlers.h"
#include "net/net.h"
#include "platform/clock.h"
#include "server/client_output.h"
#include "server/connections.h"
#include "server/game_calls.h"
#include "server/messages.h"
#include "server/variables.h"

namespace {

// The longest request word that Host_Upgrade_f looks at: one of 199 characters is still handled,
// one of 200 is dropped.
constexpr std::size_t MAX_UPGRADE_WORD_LENGTH = 199;

// Goes after the data of its stage, since it appends to the same message and the client reads the
// two in that order.
void AnnounceStage(client_t& client, signon_stage stage)
{
    MSG_WriteByte(client.message, svc_signonnum);
    MSG_WriteByte(client.message, stage);
    client.send_signon = true;
}

// False when the game logic has kicked the client instead.
bool PutInGame(client_t& client)
{
    edict_t* player = client.edict;
    // Clearing comes first, because it would wipe the colormap, team and name that are set below.
    ED_ClearFields(player);
    player->fields.colormap = static_cast<float>(player->number);
    player->fields.team = client.Team();
    player->fields.net_name = PR_StringValue(client.name);

    // The game logic's functions take no arguments here, so this client's parms must be in the
    // globals before the connect function runs.
    pr_globals->spawn_parms = client.spawn_parms;
    SV_RunSlot(pr_globals->connect_fn, player);
    if (!client.active)
        return false;

    // A player who has come along from the level before is no news.
    if (Sys_Seconds() - client.connection->connect_time <= sv.time)
        Sys_Printf("%s entered the game\n", client.name);
    // This call can cost the client its place too, hence the second look at active.
    SV_RunSlot(pr_globals->put_in_server_fn, player);
    return client.active;
}

// The caller's message must have room for every slot's score, every light style and four totals,
// as nothing here checks its size.
void WriteLevelState(sizebuf& message)
{
    MSG_WriteByte(message, svc_time);
    MSG_WriteFloat(message, static_cast<float>(sv.time));
    for (const client_t& player : sv_persistent.Clients())
        SV_WriteScore(message, player, player.old_frags);

    // A style without text is sent as an empty string rather than skipped, so the client keeps no
    // style from an earlier level.
    for (int style = 0; style < MAX_LIGHTSTYLES; style++) {
        MSG_WriteByte(message, svc_lightstyle);
        MSG_WriteByte(message, style);
        MSG_WriteString(message, sv.light_styles[style] ? sv.light_styles[style] : "");
    }

    // The first pair spells out its type and the other three take it from there. The game logic
    // counts in floats, so a total of 12.0 goes out as the whole number 12.
    for (const auto& [stat, value] : {std::pair{STAT_TOTALSECRETS, pr_globals->total_secrets},
                                      {STAT_TOTALMONSTERS, pr_globals->total_monsters},
                                      {STAT_SECRETS, pr_globals->found_secrets},
                                      {STAT_MONSTERS, pr_globals->killed_monsters}}) {
        MSG_WriteByte(message, svc_updatestat);
        MSG_WriteByte(message, stat);
        MSG_WriteLong(message, Truncate(value));
    }
}

// The roll is left out, since nothing would ever straighten the view again.
void WritePlayerState(sizebuf& message, edict_t* player)
{
    MSG_WriteByte(message, svc_setangle);
    MSG_WriteAngles(message, {player->fields.angles[PITCH], player->fields.angles[YAW], 0});
    SV_WriteClientData(player, message);
}

// The stuffing calls are not told which client they serve, so the argument has to be the client
// whose command is running, as in Host_Spawn_f.
void StuffSettings(const client_t& client)
{
    // A client that kept `impaim` from its menu or another server would be misread and dropped at its first move. The
    // local one shares the server's variable.
    if (!impaim.Enabled() && client.connection->driver != NET_DRIVER_LOOPBACK)
        SV_ExecOnClient("impaim 0\n");
    SV_StuffToClient(impaim.Enabled() ? "impaim 1;echo improved aim enabled\n" : "echo improved aim disabled\n");

    const char* map = sv.map_name;
    // With the map "start", the client is told to run maps/cfgs/start.cfg and load maps/start.raw,
    // and the server loads that same .raw file itself.
    if (env_engine.Enabled()) {
        SV_StuffToClient("OnConnect;set level %s;exec maps/cfgs/%s.cfg; loadenv maps/%s.raw\n", map, map, map);
        Env_LoadFile(COM_Format("maps/%s.raw", map));
    } else {
        SV_StuffToClient("OnConnect;set level %s;exec maps/cfgs/%s.cfg;\n", map, map);
    }
}

}  // namespace

void Host_Prespawn_f()
{
    if (Host_CommandIsLocal())
        return Con_Printf("prespawn is not valid from the console\n");
    if (host_client->spawned)
        return Con_Printf("prespawn not valid -- allready spawned\n");
    // The signon buffer holds what is the same for every client of the level, so it is copied as
    // it stands.
    SZ_Write(host_client->message, sv.signon.Contents());
    AnnounceStage(*host_client, SIGNON_STATIC_WORLD);
}

void Host_Spawn_f()
{
    if (Host_CommandIsLocal())
        return Con_Printf("spawn is not valid from the console\n");
    client_t& client = *host_client;
    if (client.spawned)
        return Con_Printf("Spawn not valid -- allready spawned\n");

    // Must come before PutInGame, or it would throw away whatever the game logic writes to this
    // client while it enters.
    SZ_Clear(client.message);
    // In a loaded game the player's entity already holds its saved fields, and PutInGame would
    // clear them. The pause that RestoreLevel set ends here instead.
    if (sv.loadgame)
        sv.paused = false;
    else if (!PutInGame(client))
        return;
    // Reached only when the client is still there; Host_Begin_f relies on this flag.
    client.entered = true;
    WriteLevelState(client.message);
    WritePlayerState(client.message, client.edict);
    AnnounceStage(client, SIGNON_GAME_STATE);
    StuffSettings(client);
}

void Host_Begin_f()
{
    if (Host_CommandIsLocal())
        return Con_Printf("begin is not valid from the console\n");
    Con_DPrintf("Begin a game\n");
    // On a bad link the request may be one for the level before.
    host_client->spawned = host_client->entered;
}

void Host_Upgrade_f()
{
    const std::string_view request = Cmd_Argv(1);
    // Both cases end without a reply, and so does a word that matches neither request below.
    if (Host_CommandIsLocal() || request.size() > MAX_UPGRADE_WORD_LENGTH)
        return;
    Con_Printf("Upgrade command: [%s]\n", Cmd_Argv(1));

    if (request == "query_impaim") {
        Con_Printf("--> Upgrade impaim \n");
        SV_StuffToClient("impaim 1;echo ->Client; Upgrade to Impaim.\n");
    } else if (request == PROTOCOL_UPGRADE_WORD) {
        // Stored before it is written, so that the number the client is told is the one the server
        // keeps for it.
        host_client->protocol = PROTOCOL_EXTENDED;
        Con_Printf("--> '%s' upgrade to proto %d\n", host_client->name, host_client->protocol);
        MSG_WriteByte(host_client->message, svc_version);
        MSG_WriteLong(host_client->message, host_client->protocol);
    }
}
