// The server's side of the control protocol: it answers queries and takes new connections.
#include "core/console.h"
#include "core/resources/upcalls.h"
#include "core/text.h"
#include "net/datagram.h"
#include "net/driver.h"
#include "net/packet.h"
#include "net/upcalls.h"

namespace {

// Within this time a second request from one address is a repeat, sent because the reply was lost.
constexpr double REPEATED_REQUEST_SECONDS = 2;

bool ReadGameName()
{
    return std::string_view(MSG_ReadString()) == NET_GAME_NAME;
}

void AnswerServerInfo(const control_link& link)
{
    if (!ReadGameName())
        return;
    Control_Begin(REPLY_SERVER_INFO);
    MSG_WriteString(net_message, link.lan->addr_to_string(Control_OwnAddress(link)));
    MSG_WriteString(net_message, hostname.string);
    MSG_WriteString(net_message, SV_MapName());
    MSG_WriteByte(net_message, net_activeconnections);
    MSG_WriteByte(net_message, SV_MaxClients());
    MSG_WriteByte(net_message, NET_PROTOCOL_VERSION);
    Control_Send(link);
}

// Players are numbered from 0 in the order of their slots, without gaps.
std::optional<net_player> NumberedPlayer(int number)
{
    for (int slot = 0; slot < SV_MaxClients(); slot++) {
        const std::optional<net_player> player = SV_PlayerInSlot(slot);
        if (player && number-- == 0)
            return player;
    }
    return std::nullopt;
}

void AnswerPlayerInfo(const control_link& link)
{
    const int number = MSG_ReadByte();
    const std::optional<net_player> player = NumberedPlayer(number);
    if (!player || !player->connection)
        return;
    Control_Begin(REPLY_PLAYER_INFO);
    MSG_WriteByte(net_message, number);
    MSG_WriteString(net_message, player->name);
    MSG_WriteLong(net_message, player->colors);
    MSG_WriteLong(net_message, player->frags);
    MSG_WriteLong(net_message, Truncate(net_time - player->connection->connect_time));
    MSG_WriteString(net_message, player->connection->address);
    Control_Send(link);
}

void AnswerRuleInfo(const control_link& link)
{
    const cvar* rule = cvar_list;
    if (const char* previous_name = MSG_ReadString(); *previous_name) {
        const cvar* previous = Cvar_FindVar(previous_name);
        if (!previous)
            return;
        rule = previous->next;
    }
    while (rule && !rule->server)
        rule = rule->next;

    Control_Begin(REPLY_RULE_INFO);
    if (rule) {
        MSG_WriteString(net_message, rule->name);
        MSG_WriteString(net_message, rule->string);
    }
    Control_Send(link);
}

void Accept(const control_link& link, const vsocket& connection)
{
    Control_Begin(REPLY_ACCEPT);
    MSG_WriteLong(net_message, link.lan->get_socket_addr(connection.socket).port);
    Control_Send(link);
}

void Reject(const control_link& link, const char* reason)
{
    Control_Begin(REPLY_REJECT);
    MSG_WriteString(net_message, reason);
    Control_Send(link);
}

// A client waits longer for its reply than the time for repeats lasts, so one that has not been heard since counts too.
bool MayAwaitReply(const vsocket& connection)
{
    const bool heard = connection.ack_sequence || connection.receive_sequence || connection.unreliable_receive_sequence;
    return !heard || net_time - connection.connect_time < REPEATED_REQUEST_SECONDS;
}

const vsocket* JustAccepted(const control_link& link)
{
    for (const vsocket* connection = net_active_sockets; connection; connection = connection->next) {
        if (connection->driver == NET_DRIVER_DATAGRAM &&
            link.lan->addr_compare(link.peer, connection->addr) == address_match::same && MayAwaitReply(*connection))
            return connection;
    }
    return nullptr;
}

// Gives the connection a socket of its own for the link's peer.
bool OpenSocketFor(vsocket& connection, const control_link& link)
{
    const lan_driver_entry_t& lan = *link.lan;
    connection.lan_driver = lan.index;
    connection.addr = link.peer;
    COM_StrCopy(connection.address, lan.addr_to_string(link.peer));

    connection.socket = lan.open_socket(0);
    if (connection.socket == SOCKET_FAILED)
        return false;
    if (lan.connect(connection.socket, link.peer))
        return true;
    lan.close_socket(connection.socket);
    return false;
}

vsocket* AnswerConnect(const control_link& link)
{
    if (!ReadGameName())
        return nullptr;
    if (MSG_ReadByte() != NET_PROTOCOL_VERSION) {
        Reject(link, "Incompatible version.\n");
        return nullptr;
    }
    if (const vsocket* known = JustAccepted(link)) {
        Accept(link, *known);
        return nullptr;
    }

    vsocket* connection = NET_NewVSocket();
    if (!connection) {
        Reject(link, "Server is full.\n");
        return nullptr;
    }
    if (!OpenSocketFor(*connection, link)) {
        Con_DPrintf("No socket for a connection from %s\n", connection->address);
        NET_FreeVSocket(*connection);
        return nullptr;
    }
    Accept(link, *connection);
    return connection;
}

// Answers the next packet on an accept socket; returns the connection that it opened, if any.
vsocket* Datagram_AnswerControl(control_link link)
{
    if (Control_Read(link) != control_result::valid)
        return nullptr;

    switch (MSG_ReadByte()) {
    case REQUEST_CONNECT: return AnswerConnect(link);
    case REQUEST_SERVER_INFO: AnswerServerInfo(link); break;
    case REQUEST_PLAYER_INFO: AnswerPlayerInfo(link); break;
    case REQUEST_RULE_INFO: AnswerRuleInfo(link); break;
    }
    return nullptr;
}

}  // namespace

vsocket* Datagram_CheckNewConnections()
{
    // The server stops asking at the first null, so everything that waits is answered here: at one packet a frame, a
    // trickle of junk would keep players from joining.
    for (const lan_driver_entry_t& lan : lan_drivers) {
        for (int count = 0; lan.initialized && count < NET_MAX_PACKETS_AT_ONCE; count++) {
            const int socket = lan.check_new_connections();
            if (socket == SOCKET_FAILED)
                break;
            if (vsocket* connection = Datagram_AnswerControl({&lan, socket}))
                return connection;
        }
    }
    return nullptr;
}
