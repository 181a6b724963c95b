// The network's options, variables and commands.
#include "net/settings.h"

#include <algorithm>

#include "core/arguments.h"
#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "core/host_state.h"
#include "core/text.h"
#include "net/driver.h"
#include "net/server_list.h"
#include "net/upcalls.h"

namespace {

// Turns command-line options and console commands into the port, the listening state and the
// player limit. NET_InitSettings reads the options first and then registers the variables and
// commands, which go on to change the same globals. Commands that need a different listening state
// queue `listen` in the command buffer rather than calling the drivers, so the change happens when
// the buffer runs. The host name keeps its default until something sets it or NET_AdoptMachineName
// replaces it.
constexpr const char* DEFAULT_HOSTNAME = "UNNAMED";
// As long as a name in the server list can be, whose 16 characters include the terminator.
constexpr int MAX_ADOPTED_NAME = 15;
constexpr int MAX_HOST_PORT = 65534;

// Nothing reads the serial settings; they are registered so that a configuration that holds them keeps them.
cvar serial_settings[] = {
    {.name = "_config_com_port", .string = "0x3f8", .archive = true},
    {.name = "_config_com_irq", .string = "4", .archive = true},
    {.name = "_config_com_baud", .string = "57600", .archive = true},
    {.name = "_config_com_modem", .string = "1", .archive = true},
    {.name = "_config_modem_dialtype", .string = "T", .archive = true},
    {.name = "_config_modem_clear", .string = "ATZ", .archive = true},
    {.name = "_config_modem_init", .string = "", .archive = true},
    {.name = "_config_modem_hangup", .string = "AT H", .archive = true},
};

void ReadPortOption()
{
    // The first option present in this order wins, and the others are not looked at.
    for (const char* option : {"-port", "-udpport", "-ipxport"}) {
        if (!COM_CheckParm(option))
            continue;
        const char* number = COM_ParmValue(option);
        if (!number)
            Sys_Error("NET_Init: you must specify a number after -port");
        net_default_hostport = COM_Atoi(number);
        break;
    }
    net_hostport = net_default_hostport;
}

void NET_Listen_f()
{
    if (Cmd_Argc() != 2) {
        Con_Printf("\"listen\" is \"%u\"\n", net_listening);
        return;
    }
    net_listening = COM_Atoi(Cmd_Argv(1)) != 0;
    for (const net_driver_entry_t& driver : net_drivers) {
        if (driver.initialized)
            driver.listen(net_listening);
    }
}

void NET_MaxPlayers_f()
{
    if (Cmd_Argc() != 2) {
        Con_Printf("\"maxplayers\" is \"%u\"\n", SV_MaxClients());
        return;
    }
    if (SV_IsActive()) {
        Con_Printf("maxplayers can not be changed while a server is running.\n");
        return;
    }

    // Zero and negative counts become 1, silently; a count above the slot limit is cut to it with
    // a message.
    int count = std::max(COM_Atoi(Cmd_Argv(1)), 1);
    if (count > SV_ClientSlotLimit()) {
        count = SV_ClientSlotLimit();
        Con_Printf("\"maxplayers\" set to \"%u\"\n", count);
    }

    const bool multiplayer = count > 1;
    // Queued only when the state has to flip: going from 1 player to 8 while not listening queues
    // "listen 1", and going from 8 to 4 while listening queues nothing.
    if (multiplayer != net_listening)
        Cbuf_AddText(multiplayer ? "listen 1\n" : "listen 0\n");
    SV_SetMaxClients(count);

    // More than one player means deathmatch unless coop is on; a single player turns both off.
    Cvar_Set(deathmatch, multiplayer && !coop.Enabled() ? "1" : "0");
    if (!multiplayer)
        Cvar_Set(coop, "0");
}

void NET_Port_f()
{
    if (Cmd_Argc() != 2) {
        Con_Printf("\"port\" is \"%u\"\n", net_hostport);
        return;
    }
    const int port = COM_Atoi(Cmd_Argv(1));
    if (port < 1 || port > MAX_HOST_PORT) {
        Con_Printf("Bad value, must be between 1 and 65534\n");
        return;
    }
    net_default_hostport = net_hostport = port;
    // A socket takes its port when it is bound, so a listening server has to close and open again
    // to move to the new one.
    if (net_listening)
        Cbuf_AddText("listen 0\nlisten 1\n");
}

}  // namespace

cvar net_messagetimeout{.name = "net_messagetimeout", .string = "300"};
cvar hostname{.name = "hostname", .string = DEFAULT_HOSTNAME};

int net_hostport = NET_STANDARD_PORT;
int net_default_hostport = NET_STANDARD_PORT;
bool net_listening;

void NET_InitSettings()
{
    ReadPortOption();
    net_listening = dedicated_mode || COM_CheckParm("-listen");

    Cvar_RegisterVariables({&net_messagetimeout, &hostname});
    for (cvar& setting : serial_settings)
        Cvar_RegisterVariable(&setting);

    Cmd_AddCommands({
        {"slist", NET_Slist_f},
        {"listen", NET_Listen_f},
        {"maxplayers", NET_MaxPlayers_f},
        {"port", NET_Port_f},
    });
}

bool NET_HostIsUnnamed()
{
    // Compares the text, so a player who sets the default name by hand also counts as unnamed.
    return std::string_view(hostname.string) == DEFAULT_HOSTNAME;
}

void NET_AdoptMachineName(std::string_view machine_name)
{
    if (!NET_HostIsUnnamed())
        return;
    const bool is_address = machine_name.find_first_not_of("0123456789.") == std::string_view::npos;
    if (!is_address)
        machine_name = machine_name.substr(0, machine_name.find('.')).substr(0, MAX_ADOPTED_NAME);
    Cvar_Set(hostname, machine_name);
}
