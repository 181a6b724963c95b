// The network front end: the pool of connections, and the operations that it hands to their drivers.
#include "net/net.h"

#include "core/console.h"
#include "core/error.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/text.h"
#include "net/datagram.h"
#include "net/driver.h"
#include "net/loopback.h"
#include "net/server_list.h"
#include "net/settings.h"
#include "net/upcalls.h"
#include "platform/clock.h"

// Keeps a fixed pool of connection records and routes each operation on a record through the
// driver table by its driver index. Connecting and accepting walk the table with the global
// net_driver_level, which NET_NewVSocket copies into the record it takes from the free list.
// Sending and receiving check the record's state, then call the driver and count remote traffic.
// Closing goes to the driver before the record returns to the pool. NET_Init has to run first,
// since it builds the pool and starts the drivers. The table's order must match the NET_DRIVER_
// indexes.
std::array<net_driver_entry_t, 2> net_drivers{{
    {"Loopback", false, Loop_Init, Loop_Listen, Loop_SearchForHosts, Loop_Connect, Loop_CheckNewConnections,
     Loop_GetMessage, Loop_SendMessage, Loop_SendUnreliable, Loop_CanSend, Loop_CanSendUnreliable, Loop_Close,
     Loop_Shutdown},
    {"Datagram", false, Datagram_Init, Datagram_Listen, Datagram_SearchForHosts, Datagram_Connect,
     Datagram_CheckNewConnections, Datagram_GetMessage, Datagram_SendMessage, Datagram_SendUnreliable, Datagram_CanSend,
     Datagram_CanSendUnreliable, Datagram_Close, Datagram_Shutdown},
}};

int net_driver_level;
double net_time;
int net_activeconnections;
// This list and the free one are threaded through the same next field, so a record can be on only
// one of them at a time.
vsocket* net_active_sockets;
vsocket* net_free_sockets;
net_statistics net_stats;

namespace {

void AllocatePool()
{
    // Only an engine with a player of its own has loopback connections, and needs a record for that player's end.
    const int count = SV_ClientSlotLimit() + (dedicated_mode ? 0 : 1);
    // A loopback queue takes 2 * (4 + 64000) = 128008 bytes, whereas a dedicated server's records
    // need room for one message of 64000.
    const int receive_size = dedicated_mode ? NET_MAX_MESSAGE : LOOP_QUEUE_SIZE;
    for (vsocket& record : Hunk_AllocArray<vsocket>(count, "vsocket")) {
        record.send_data = Hunk_AllocArray<byte>(NET_MAX_MESSAGE, "vsocket");
        record.receive_data = Hunk_AllocArray<byte>(receive_size, "vsocket");
        record.next = net_free_sockets;
        net_free_sockets = &record;
    }
}

void StartDrivers()
{
    for (net_driver_entry_t& driver : net_drivers) {
        driver.initialized = driver.init();
        if (driver.initialized && net_listening)
            driver.listen(true);
    }
}

// Blocks until the search is over. The loop has to call NET_Poll, because scheduled procedures run
// only from there; sleeping alone would never run them.
void SearchAndWait(bool silent)
{
    server_list.silent = silent;
    NET_Slist_f();
    while (server_list.in_progress) {
        Sys_Sleep();
        NET_Poll();
    }
}

// What the drivers are to connect to, after a search unless the server list knows the host already.
std::optional<std::string> FindHost(const std::string& host)
{
    if (host.empty()) {
        SearchAndWait(false);
        if (server_list.count != 1)
            return std::nullopt;
        const server_list_entry_t& only = server_list.entries[0];
        Con_Printf("Connecting to...\n%s @ %s\n\n", only.name, only.connect_name);
        return only.connect_name;
    }

    if (!NET_FindListedServer(host))
        SearchAndWait(true);
    // Looked up again, because the search may have added the name. One that is still unknown is
    // passed on as typed, so that a driver can take it as an address.
    const server_list_entry_t* listed = NET_FindListedServer(host);
    return listed ? listed->connect_name : host;
}

// Tries the first driver_count drivers in table order and returns the first connection made. A
// count of 1 keeps the attempt to loopback.
vsocket* ConnectThrough(int driver_count, const std::string& host)
{
    for (net_driver_level = 0; net_driver_level < driver_count; net_driver_level++) {
        const net_driver_entry_t& driver = net_drivers[net_driver_level];
        if (vsocket* connection = driver.initialized ? driver.connect(host.c_str()) : nullptr)
            return connection;
    }
    return nullptr;
}

bool IsRemote(const vsocket& connection)
{
    return connection.driver != NET_DRIVER_LOOPBACK;
}

// Readies an operation on the connection, or says why there can be none.
bool BeginOperation(const vsocket* connection, const char* disconnected_message)
{
    if (!connection)
        return false;
    if (connection->disconnected) {
        Con_Printf("%s", disconnected_message);
        return false;
    }
    NET_SetTime();
    return !connection->failed;
}

bool BeginSending(const vsocket* connection)
{
    return BeginOperation(connection, "NET_SendMessage: disconnected socket\n");
}

int ReadFromDriver(vsocket& connection)
{
    const int result = net_drivers[connection.driver].get_message(connection);
    if (result > NET_NOTHING && IsRemote(connection)) {
        connection.last_message_time = net_time;
        (result == NET_RELIABLE ? net_stats.reliable_messages_received : net_stats.unreliable_messages_received)++;
    }
    return result;
}

// One client's share of NET_SendToAll.
struct delivery {
    vsocket* connection;
    bool sent = false;
};

// True once the message has been acknowledged.
bool AdvanceDelivery(delivery& pending, const sizebuf& message)
{
    vsocket& connection = *pending.connection;
    // The first pass that can send hands the message over and still returns false. Being able to
    // send again on a later pass means that the acknowledgement came, and only then is the
    // delivery done.
    if (NET_CanSend(&connection)) {
        if (pending.sent)
            return true;
        pending.sent = NET_SendMessage(&connection, message) == NET_SENT;
    } else if (!connection.disconnected && !connection.failed) {
        // Reading drives acknowledgements and re-sends. A time-out is left for the holder to find, because a record
        // closed behind its back could be given to a newcomer while it still points to it.
        ReadFromDriver(connection);
    }
    return false;
}

}  // namespace

double NET_SetTime()
{
    net_time = Sys_Seconds();
    return net_time;
}

void NET_Init()
{
    NET_InitSettings();
    NET_SetTime();
    AllocatePool();
    SZ_Alloc(net_message, NET_MAX_MESSAGE);
    // Comes last, so that the drivers find the settings, the pool and net_message ready.
    StartDrivers();

    if (*my_ipx_address)
        Con_DPrintf("IPX address %s\n", my_ipx_address);
    if (*my_tcpip_address)
        Con_DPrintf("TCP/IP address %s\n", my_tcpip_address);
}

void NET_Shutdown()
{
    // Each close unlinks the head of the list, which moves the loop on. Connections go before the
    // drivers, since closing one still calls into its driver.
    while (net_active_sockets)
        NET_Close(net_active_sockets);
    for (net_driver_entry_t& driver : net_drivers) {
        if (driver.initialized)
            driver.shutdown();
        driver.initialized = false;
    }
}

vsocket* NET_NewVSocket()
{
    vsocket* connection = net_free_sockets;
    if (!connection || net_activeconnections >= SV_MaxClients())
        return nullptr;

    // The free list moves on before the assignment overwrites next. Fields not named below fall
    // back to their defaults, so nothing of the record's last connection survives except the two
    // buffers, which are carried over.
    net_free_sockets = connection->next;
    *connection = {
        .next = net_active_sockets,
        .connect_time = net_time,
        .last_message_time = net_time,
        .disconnected = false,
        .driver = net_driver_level,
        .send_data = connection->send_data,
        .receive_data = connection->receive_data,
    };
    net_active_sockets = connection;
    return connection;
}

void NET_FreeVSocket(vsocket& connection)
{
    vsocket** link = &net_active_sockets;
    while (*link && *link != &connection)
        link = &(*link)->next;
    if (!*link)
        Sys_Error("NET_FreeVSocket: not active\n");

    *link = connection.next;
    connection.next = net_free_sockets;
    // Makes a second NET_Close do nothing, as long as the record has not been taken again.
    connection.disconnected = true;
    net_free_sockets = &connection;
}

vsocket* NET_Connect(const char* host)
{
    NET_SetTime();
    const std::string name = host ? host : "";
    const bool local_only = COM_EqualNoCase(name, LOOP_HOST_NAME);
    const std::optional<std::string> target = local_only ? name : FindHost(name);
    if (!target)
        return nullptr;

    vsocket* connection = ConnectThrough(local_only ? 1 : std::ssize(net_drivers), *target);
    if (!connection && !name.empty()) {
        Con_Printf("\n");
        NET_PrintSlistHeader();
        NET_PrintSlist();
        NET_PrintSlistEnd();
    }
    return connection;
}

vsocket* NET_CheckNewConnections()
{
    NET_SetTime();
    for (net_driver_level = 0; net_driver_level < std::ssize(net_drivers); net_driver_level++) {
        const net_driver_entry_t& driver = net_drivers[net_driver_level];
        // Loopback is asked even when net_listening is off, so a local player can join without the
        // game being open to the network.
        if (!driver.initialized || (net_driver_level != NET_DRIVER_LOOPBACK && !net_listening))
            continue;
        if (vsocket* connection = driver.check_new_connections())
            return connection;
    }
    return nullptr;
}

void NET_Close(vsocket* connection)
{
    if (!connection || connection->disconnected)
        return;
    NET_SetTime();
    net_drivers[connection->driver].close(*connection);
    NET_FreeVSocket(*connection);
}

int NET_GetMessage(vsocket* connection)
{
    if (!BeginOperation(connection, "NET_GetMessage: disconnected socket\n"))
        return NET_FAILED;

    const int result = ReadFromDriver(*connection);
    // Measured after the read, so a message that has just arrived counts. With a limit of 60 and
    // the last message at 100, finding nothing at 160 is still accepted, while at 160.5 it closes
    // the connection.
    const bool silent_too_long = net_time - connection->last_message_time > net_messagetimeout.value;
    if (result == NET_NOTHING && IsRemote(*connection) && silent_too_long) {
        NET_Close(connection);
        return NET_FAILED;
    }
    return result;
}

bool NET_CanSend(vsocket* connection)
{
    if (!connection || connection->disconnected || connection->failed)
        return false;
    NET_SetTime();
    return net_drivers[connection->driver].can_send(*connection);
}

int NET_SendMessage(vsocket* connection, const sizebuf& message)
{
    if (!BeginSending(connection))
        return NET_FAILED;
    if (message.cursize > NET_MAX_MESSAGE) {
        Con_Printf("Closing the connection to %s: a message of %i bytes is too long\n", connection->address,
                   message.cursize);
        // Only marks the connection: its record stays in place until the holder closes it. A
        // message of 64000 bytes passes, one of 64001 ends here.
        connection->failed = true;
        return NET_FAILED;
    }

    const int result = net_drivers[connection->driver].send_message(*connection, message);
    if (result == NET_SENT && IsRemote(*connection))
        net_stats.reliable_messages_sent++;
    return result;
}

int NET_SendUnreliable(vsocket* connection, const sizebuf& message)
{
    if (!BeginSending(connection))
        return NET_FAILED;
    const net_driver_entry_t& driver = net_drivers[connection->driver];
    if (!driver.can_send_unreliable(*connection))
        return NET_NOTHING;

    const int result = driver.send_unreliable(*connection, message);
    if (result == NET_SENT && IsRemote(*connection))
        net_stats.unreliable_messages_sent++;
    return result;
}

// The message must not be net_message, which reading from a driver overwrites while deliveries are
// pending. What clients send during the wait is read and dropped.
int NET_SendToAll(const sizebuf& message, double seconds)
{
    std::vector<delivery> outstanding;
    for (int slot = 0; slot < SV_MaxClients(); slot++) {
        const std::optional<net_player> player = SV_PlayerInSlot(slot);
        if (!player || !player->connection)
            continue;
        // Loopback players are sent the message once and are neither waited for nor counted.
        if (IsRemote(*player->connection))
            outstanding.push_back({player->connection});
        else
            NET_SendMessage(player->connection, message);
    }

    const double start = Sys_Seconds();
    for (;;) {
        for (auto pending = outstanding.begin(); pending != outstanding.end();)
            pending = AdvanceDelivery(*pending, message) ? outstanding.erase(pending) : pending + 1;
        // Checked after a full pass, so each client gets an attempt even with zero seconds. A lost
        // connection stays in the list and keeps the wait going until the time runs out.
        if (outstanding.empty() || Sys_Seconds() - start > seconds)
            return static_cast<int>(outstanding.size());
        Sys_Sleep();
    }
}
