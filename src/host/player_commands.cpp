// The commands by which players name themselves, talk, and see and manage each other.

#include <algorithm>
#include <numeric>

#include "client/variables.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/scope_exit.h"
#include "core/text.h"
#include "host/command_handlers.h"
#include "net/net.h"
#include "server/connections.h"
#include "server/game_calls.h"
#include "server/messages.h"

namespace {

// Carries out the commands with which players rename, colour, talk to, kick, pause and list each
// other. Most run in two passes: typed at a client, the handler forwards the command, and the
// server then runs the same handler with host_client set to the sender. Name and color also store
// the value in a local variable before they forward it. Output to one player goes through
// SV_PrintToClient, which serves whoever host_client points at, so PrintTo swaps that pointer for
// the length of a call.
constexpr int MAX_NAME_LENGTH = 15;
constexpr int COLOR_COUNT = 16;
constexpr int HIGHEST_PLAYER_COLOR = 13;

// Without the line end.
constexpr int MAX_CHAT_LENGTH = 254;
constexpr int MAX_PRIVATE_CHAT_LENGTH = 1022;

constexpr int SECONDS_PER_MINUTE = 60;
constexpr int SECONDS_PER_HOUR = 3600;
constexpr float MILLISECONDS_PER_SECOND = 1000;

// The previous host_client returns when the scope ends, so a caller's loop can go on using the
// sender. The text goes in as an argument and not as the format, because names and chat may
// contain percent signs.
void PrintTo(client_t& client, const std::string& text)
{
    const auto serving = ScopedValue(host_client, &client);
    SV_PrintToClient("%s", text.c_str());
}

// The flag chooses who counts: kick looks among active clients, tell among spawned ones. Case is
// ignored, the first match in slot order wins, and null means that nobody fits.
client_t* ClientNamed(std::string_view name, bool client_t::*state)
{
    for (client_t& client : sv_persistent.Clients()) {
        if (client.*state && COM_EqualNoCase(client.name, name))
            return &client;
    }
    return nullptr;
}

// Players know the slots by numbers from 1.
client_t* ClientNumbered(int number)
{
    // The range is tested first, so the slot is read only for a valid number; number 1 is
    // slots[0].
    if (number < 1 || number > sv_persistent.max_clients || !sv_persistent.slots[number - 1].active)
        return nullptr;
    return &sv_persistent.slots[number - 1];
}

// Skips whole words but leaves the rest unsplit, so the spacing inside a kick reason survives:
// `kick # 2 too  loud` with two words skipped gives "too  loud".
std::string ArgumentsAfter(int skipped_words)
{
    const std::string arguments(Host_ArgumentText());
    const char* rest = arguments.c_str();
    for (int word = 0; word < skipped_words; word++)
        rest = COM_Parse(rest);
    // The parser may hand back null at the end of the text, which becomes an empty reason.
    while (rest && *rest == ' ')
        rest++;
    return rest ? rest : "";
}

const char* KickerName()
{
    if (!Host_CommandIsLocal())
        return host_client->name;
    return dedicated_mode ? "Console" : cl_name.string;
}

// The prefix and the command's text without the quotes around it, cut to the length, and a line end.
std::string ChatLine(std::string line, std::size_t max_length)
{
    std::string_view text = Host_ArgumentText();
    // `say "hello"` becomes hello. After a lone quote nothing is left, so there is no last
    // character to remove.
    if (text.starts_with('"')) {
        text.remove_prefix(1);
        text.remove_suffix(text.empty() ? 0 : 1);
    }
    // The limit counts the prefix too, while the line end is added after the cut and so is never
    // lost: a chat line has at most 255 characters.
    return line.append(text).substr(0, max_length) + "\n";
}

void Say(bool to_team)
{
    // The console of a dedicated server has no player behind it, so it speaks under the host name
    // and must not touch host_client.
    const bool from_server = Host_CommandIsLocal() && dedicated_mode;
    if ((!from_server && Host_ForwardedToServer()) || Cmd_Argc() < 2)
        return;

    const std::string line = ChatLine(from_server ? COM_Format("%c<%s> ", CHAT_MARK, hostname.string)
                                                  : COM_Format("%c%s: ", CHAT_MARK, host_client->name),
                                      MAX_CHAT_LENGTH);
    // False for the server's own lines, which also keeps the loop below from reading the team of a
    // sender that does not exist.
    const bool team_only = to_team && !from_server && teamplay.Enabled();
    for (client_t& client : sv_persistent.Clients()) {
        if (client.spawned && (!team_only || client.edict->fields.team == host_client->edict->fields.team))
            PrintTo(client, line);
    }
    // Skips CHAT_MARK, which is the first character of either prefix.
    Sys_Printf("%s", line.c_str() + 1);
}

void RenameClient(client_t& client, const std::string& name)
{
    Con_DPrintf("host_client->name is '%s'\n", client.name);
    // A view into client.name, not a copy: the comparison and the message must come before the
    // name is overwritten. A client that had no name yet is not announced.
    const std::string_view old_name = client.name;
    if (!old_name.empty() && old_name != UNNAMED_CLIENT && old_name != name)
        Con_Printf("%s renamed to %s\n", client.name, name.c_str());
    COM_StrCopy(client.name, name);
    client.edict->fields.net_name = PR_StringValue(client.name);

    Con_DPrintf("Sending new name to server...\n");
    // The message is the type, the slot and then the name as stored in the client.
    MSG_WriteByte(sv.reliable_datagram, svc_updatename);
    MSG_WriteByte(sv.reliable_datagram, sv_persistent.SlotOf(client));
    MSG_WriteString(sv.reliable_datagram, client.name);
}

int PlayerColor(const char* word)
{
    // The mask wraps the number into 0 to 15 and the minimum then folds 14 and 15 into 13: 20
    // gives 4, and -1 gives 15 and so 13.
    return std::min(COM_Atoi(word) & (COLOR_COUNT - 1), HIGHEST_PLAYER_COLOR);
}

}  // namespace

void Host_Status_f()
{
    // With a server running here the list is printed directly, even when typed locally; otherwise
    // the question goes to the remote server.
    if (!sv.active && Host_ForwardedToServer())
        return;
    const auto print = Host_CommandIsLocal() ? Con_Printf : SV_PrintToClient;

    print("host:    %s\n", hostname.string);
    print("version: %4.2f\n", ENGINE_VERSION);
    if (tcpip_available)
        print("tcp/ip:  %s\n", my_tcpip_address);
    if (ipx_available)
        print("ipx:     %s\n", my_ipx_address);
    print("map:     %s\n", sv.map_name);
    print("players: %i active (%i max)\n\n", net_activeconnections, sv_persistent.max_clients);

    for (const client_t& client : sv_persistent.Clients()) {
        if (!client.active)
            continue;
        // 3725 seconds are printed as 1:02:05. Hours are not carried over into days.
        const int seconds = Truncate(net_time - client.connection->connect_time);
        print("#%-2u %-16.16s  %3i  %2i:%02i:%02i\n", static_cast<unsigned>(client.edict->number), client.name,
              Truncate(client.edict->fields.frags), seconds / SECONDS_PER_HOUR,
              seconds % SECONDS_PER_HOUR / SECONDS_PER_MINUTE, seconds % SECONDS_PER_MINUTE);
        print("   %s\n", client.connection->address);
    }
}

void Host_Ping_f()
{
    if (Host_ForwardedToServer())
        return;
    SV_PrintToClient("Client ping times:\n");
    for (const client_t& client : sv_persistent.Clients()) {
        if (!client.active)
            continue;
        // The samples are in seconds: a mean of 0.25 is shown as 250.
        const float mean = std::accumulate(client.ping_times.begin(), client.ping_times.end(), 0.0f) / PING_TIME_COUNT;
        SV_PrintToClient("%4i %s\n", Truncate(mean * MILLISECONDS_PER_SECOND), client.name);
    }
}

void Host_Pause_f()
{
    if (Host_ForwardedToServer())
        return;
    if (!pausable.Enabled())
        return SV_PrintToClient("Pause not allowed.\n");

    // One command does both, so any player can lift another's pause while pausable is on.
    sv.paused = !sv.paused;
    SV_PrintToAll(sv.paused ? "%s paused the game\n" : "%s unpaused the game\n",
                  PR_String(host_client->edict->fields.net_name));
    MSG_WriteByte(sv.reliable_datagram, svc_setpause);
    MSG_WriteByte(sv.reliable_datagram, sv.paused);
}

void Host_Kick_f()
{
    if (!sv.active && Host_ForwardedToServer())
        return;
    // In a deathmatch only the server's own console may kick.
    if (!Host_CommandIsLocal() && pr_globals->deathmatch != 0)
        return;

    // `kick # 2` means slot number 2, with the # as a word of its own; anything else is taken as a
    // name.
    const bool by_number = Cmd_Argc() > 2 && std::string_view(Cmd_Argv(1)) == "#";
    client_t* victim =
        by_number ? ClientNumbered(Truncate(COM_Atof(Cmd_Argv(2)))) : ClientNamed(Cmd_Argv(1), &client_t::active);
    // Clients cannot kick themselves. For a local command host_client is not the one asking, so it
    // is not compared.
    if (!victim || (!Host_CommandIsLocal() && victim == host_client))
        return;

    // Must be sent before the removal below, while the victim can still be reached. The number
    // form has two words ahead of the reason, the name form one.
    if (Cmd_Argc() > 2)
        PrintTo(*victim, COM_Format("Kicked by %s: %s\n", KickerName(), ArgumentsAfter(by_number ? 2 : 1).c_str()));
    else
        PrintTo(*victim, COM_Format("Kicked by %s\n", KickerName()));
    SV_RemoveClient(*victim, false);
}

void Host_Name_f()
{
    Con_DPrintf("\"name\" is \"%s\"\n", cl_name.string);
    if (Cmd_Argc() == 1)
        return Con_Printf("\"name\" is \"%s\"\n", cl_name.string);

    // Several words are taken as one name, so `name Sir Robin` works without quotes; a single word
    // comes from the tokenizer.
    const std::string name((Cmd_Argc() == 2 ? Cmd_Argv(1) : Host_ArgumentText()).substr(0, MAX_NAME_LENGTH));
    if (!Host_CommandIsLocal())
        return RenameClient(*host_client, name);
    // An unchanged name is not sent again.
    if (name == cl_name.string)
        return;
    Cvar_Set(cl_name, name);
    if (CL_IsConnected())
        Cmd_ForwardToServer();
}

void Host_Color_f()
{
    if (Cmd_Argc() == 1) {
        Con_Printf("\"color\" is \"%i %i\"\n", cl_color.Int() / COLOR_COUNT, cl_color.Int() % COLOR_COUNT);
        Con_Printf("color <0-13> [0-13]\n");
        return;
    }

    // Two colours share one number, the first times 16 plus the second: `color 4` uses 4 twice and
    // gives 68, `color 15 2` gives 13 * 16 + 2 = 210.
    const int colors = PlayerColor(Cmd_Argv(1)) * COLOR_COUNT + PlayerColor(Cmd_Argv(Cmd_Argc() == 2 ? 1 : 2));
    if (!Host_CommandIsLocal())
        return SV_SetClientColors(*host_client, colors);
    Cvar_SetValue(cl_color, static_cast<float>(colors));
    if (CL_IsConnected())
        Cmd_ForwardToServer();
}

void Host_Say_f()
{
    Say(false);
}

void Host_SayTeam_f()
{
    Say(true);
}

void Host_Tell_f()
{
    if (Host_ForwardedToServer() || Cmd_Argc() < 3)
        return;
    if (client_t* listener = ClientNamed(Cmd_Argv(1), &client_t::spawned))
        PrintTo(*listener, ChatLine(COM_Format("%s: ", host_client->name), MAX_PRIVATE_CHAT_LENGTH));
}

void Host_Kill_f()
{
    if (Host_ForwardedToServer())
        return;
    // Keeps the game logic's kill function from running a second time on a dead player.
    if (host_client->edict->fields.health <= 0)
        return SV_PrintToClient("Can't suicide -- allready dead!\n");
    SV_RunSlot(pr_globals->kill_fn, host_client->edict);
}
