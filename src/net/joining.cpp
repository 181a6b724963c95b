// The client's side of the control protocol: asking a server for a connection.
#include "core/console.h"
#include "core/scope_exit.h"
#include "core/text.h"
#include "core/upcalls.h"
#include "net/datagram.h"
#include "net/driver.h"
#include "net/packet.h"
#include "net/upcalls.h"
#include "platform/clock.h"

namespace {

// Tries each initialized LAN driver in turn until one gives a connection to the host. For each,
// the name is resolved, a socket and a connection record are taken, and a request is sent and
// repeated until a reply comes or the tries run out. RequestConnection leaves the reply as the
// message being read, so ReadReply must follow it with no other read between. The caller is held
// up throughout.
constexpr int CONNECT_TRIES = 3;
// With three tries, a silent server costs about 7.5 seconds on each driver.
constexpr double REPLY_SECONDS = 2.5;
constexpr int MAX_PORT = 0xffff;

void Announce(const char* progress)
{
    Con_Printf("%s", progress);
    SCR_UpdateScreen();
}

// The result is false in all cases, so a condition can end with a call of it.
bool Fail(const char* reason)
{
    Con_Printf("%s\n", reason);
    Menu_SetReturnReason(reason);
    return false;
}

// Waits for a valid control packet from the server, passing over all others.
control_result AwaitReply(const control_link& server)
{
    for (const double start = NET_SetTime(); NET_SetTime() - start < REPLY_SECONDS;) {
        // A fresh copy each time, because Control_Read puts the sender's address in peer, which is
        // then compared with the server's.
        control_link sender = server;
        const control_result result = Control_Read(sender);
        const bool from_server = server.lan->addr_compare(sender.peer, server.peer) == address_match::same;
        if (result == control_result::failed || (result == control_result::valid && from_server))
            return result;
        // Sleeps only when nothing was waiting, so packets that are passed over do not use up the
        // time.
        if (result == control_result::nothing)
            Sys_Sleep();
    }
    return control_result::nothing;
}

// True when the server's reply is ready to be read.
bool RequestConnection(const control_link& server)
{
    Announce("trying...\n");
    for (int tries = 0; tries < CONNECT_TRIES; tries++) {
        Control_BeginGreeting(REQUEST_CONNECT);
        Control_Send(server);
        const control_result result = AwaitReply(server);
        if (result != control_result::nothing)
            return result == control_result::valid || Fail("Network Error");
        Announce("still trying...\n");
    }
    return Fail("No Response");
}

bool ReadReply(vsocket& connection, const control_link& server)
{
    const int code = MSG_ReadByte();
    if (code == REPLY_REJECT) {
        const std::string reason = MSG_ReadString();
        Con_Printf("%s", reason.c_str());
        Menu_SetReturnReason(reason.c_str());
        return false;
    }
    const int port = MSG_ReadLong();
    // The range is checked before the port is narrowed to 16 bits, where 65536 would become 0.
    if (code != REPLY_ACCEPT || port < 1 || port > MAX_PORT)
        return Fail("Bad Response");

    connection.addr = server.peer;
    // The game uses the port named in the reply, not the one that answered, and ReadPackets later
    // accepts packets from that port alone.
    connection.addr.port = static_cast<std::uint16_t>(port);
    COM_StrCopy(connection.address, server.lan->get_name_from_addr(server.peer));
    Con_Printf("Connection accepted\n");
    connection.last_message_time = NET_SetTime();
    return server.lan->connect(server.socket, connection.addr) || Fail("Connect to Game failed");
}

vsocket* Datagram_ConnectLan(const lan_driver_entry_t& lan, const char* host)
{
    const std::optional<net_address> address = lan.get_addr_from_name(host);
    const int socket = address ? lan.open_socket(0) : SOCKET_FAILED;
    if (socket == SOCKET_FAILED)
        return nullptr;

    vsocket* connection = NET_NewVSocket();
    if (!connection) {
        lan.close_socket(socket);
        return nullptr;
    }
    // Datagram_Close reads both fields, so they are set before the guard below can close the
    // connection.
    connection->socket = socket;
    connection->lan_driver = lan.index;

    // Drawing the screen between tries can abandon the frame.
    bool connected = false;
    // connected stays false when an exception leaves the function, so the connection is closed
    // then as well.
    const scope_exit finish([&] {
        if (!connected)
            NET_Close(connection);
    });
    const control_link server{&lan, socket, *address};
    connected = lan.connect(socket, *address) && RequestConnection(server) && ReadReply(*connection, server);
    return connected ? connection : nullptr;
}

}  // namespace

vsocket* Datagram_Connect(const char* host)
{
    for (const lan_driver_entry_t& lan : lan_drivers) {
        if (vsocket* connection = lan.initialized ? Datagram_ConnectLan(lan, host) : nullptr)
            return connection;
    }
    return nullptr;
}
