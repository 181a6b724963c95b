// The `test` and `test2` commands, which ask a server for its players and its rules.
#include "core/command.h"
#include "core/console.h"
#include "net/datagram.h"
#include "net/packet.h"
#include "net/poll.h"
#include "net/protocol.h"
#include "net/server_list.h"

namespace {

// Either query waits for two seconds: the first for all its replies, the second for each.
constexpr double PLAYER_POLL_SECONDS = 0.1;
constexpr int PLAYER_POLLS = 20;
constexpr double RULE_POLL_SECONDS = 0.05;
constexpr int RULE_POLLS = 40;

struct server_query {
    net_poll_t poll;
    control_link link;  // has a socket while the query runs
    int polls_left = 0;
};

void Datagram_TestPoll();
void Datagram_Test2Poll();

server_query player_query{.poll = {Datagram_TestPoll}};
server_query rule_query{.poll = {Datagram_Test2Poll}};

// A listed server of the loopback driver is treated as unlisted, because a query needs a LAN
// driver and an address.
const server_list_entry_t* ListedRemoteServer(const char* host)
{
    const server_list_entry_t* entry = NET_FindListedServer(host);
    return entry && entry->driver == NET_DRIVER_DATAGRAM ? entry : nullptr;
}

std::optional<control_link> FindServer(const char* host)
{
    if (const server_list_entry_t* entry = ListedRemoteServer(host))
        return control_link{.lan = &lan_drivers[entry->lan_driver], .peer = entry->address};
    for (const lan_driver_entry_t& lan : lan_drivers) {
        if (const std::optional<net_address> address = lan.initialized ? lan.get_addr_from_name(host) : std::nullopt)
            return control_link{.lan = &lan, .peer = *address};
    }
    return std::nullopt;
}

bool Begin(server_query& query, const char* host)
{
    // An open socket marks a running query; a second command is ignored until End resets the link.
    if (query.link.socket != SOCKET_FAILED)
        return false;
    const std::optional<control_link> server = FindServer(host);
    if (!server)
        return false;
    query.link = *server;
    query.link.socket = server->lan->open_socket(0);
    return query.link.socket != SOCKET_FAILED;
}

void End(server_query& query)
{
    query.link.lan->close_socket(query.link.socket);
    query.link = {};
}

void PollAgainOrEnd(server_query& query, double delay_seconds)
{
    // With 20 polls left, 19 are scheduled again and the last closes the socket, so 20 polls 0.1
    // seconds apart make up the two seconds.
    if (--query.polls_left > 0)
        NET_SchedulePoll(query.poll, delay_seconds);
    else
        End(query);
}

// The fields are read into variables because the order in which arguments are evaluated is
// unspecified; only the address, the last field, is read within the call. Colours of 0x4D print as
// 4 and 13, and 150 seconds as 2.
void PrintPlayer()
{
    MSG_ReadByte();  // the player's number
    const std::string name = MSG_ReadString();
    const int colors = MSG_ReadLong();
    const int frags = MSG_ReadLong();
    const int minutes = MSG_ReadLong() / 60;
    Con_Printf("%s\n  frags:%3i  colors:%u %u  time:%u\n  %s\n", name.c_str(), frags, colors >> 4, colors & 15, minutes,
               MSG_ReadString());
}

void Datagram_TestPoll()
{
    for (int count = 0; count < NET_MAX_PACKETS_AT_ONCE; count++) {
        // An empty socket ends the round, and so does a malformed packet; whatever is left waits
        // for the next poll.
        if (Control_Read(player_query.link) != control_result::valid)
            break;
        if (MSG_ReadByte() != REPLY_PLAYER_INFO) {
            Con_Printf("Unexpected repsonse to Player Info request\n");
            // Nothing is scheduled at this point, since NET_Poll has already unlinked the record,
            // so closing the socket is enough.
            End(player_query);
            return;
        }
        PrintPlayer();
    }
    PollAgainOrEnd(player_query, PLAYER_POLL_SECONDS);
}

// Walks the rules one at a time: the name in each reply is sent back to ask for the next. The
// count of polls starts afresh, so the two seconds apply to each reply.
void RequestRuleAfter(std::string_view name)
{
    Control_Begin(REQUEST_RULE_INFO);
    MSG_WriteString(net_message, name);
    Control_Send(rule_query.link);
    rule_query.polls_left = RULE_POLLS;
    NET_SchedulePoll(rule_query.poll, RULE_POLL_SECONDS);
}

void Datagram_Test2Poll()
{
    const control_result result = Control_Read(rule_query.link);
    // Control_Read clears the message before reading, so a size below one word means that nothing
    // usable came, and the wait goes on.
    if (net_message.cursize < PACKET_WORD_SIZE) {
        PollAgainOrEnd(rule_query, RULE_POLL_SECONDS);
        return;
    }
    if (result != control_result::valid || MSG_ReadByte() != REPLY_RULE_INFO) {
        Con_Printf("Unexpected repsonse to Rule Info request\n");
        End(rule_query);
        return;
    }

    const std::string name = MSG_ReadString();
    if (name.empty()) {
        End(rule_query);
        return;
    }
    Con_Printf("%-16.16s  %-16.16s\n", name.c_str(), MSG_ReadString());
    RequestRuleAfter(name);
}

}  // namespace

void Datagram_Test_f()
{
    const std::string host = Cmd_Argv(1);
    if (!Begin(player_query, host.c_str()))
        return;

    const server_list_entry_t* listed = ListedRemoteServer(host.c_str());
    // Sends one request per player number, from 0; without a listed server's limit, all 16
    // possible numbers are asked. The answers are left to Datagram_TestPoll.
    for (int number = 0; number < (listed ? listed->max_users : MAX_CLIENTS); number++) {
        Control_Begin(REQUEST_PLAYER_INFO);
        MSG_WriteByte(net_message, number);
        Control_Send(player_query.link);
    }
    player_query.polls_left = PLAYER_POLLS;
    NET_SchedulePoll(player_query.poll, PLAYER_POLL_SECONDS);
}

void Datagram_Test2_f()
{
    const std::string host = Cmd_Argv(1);
    if (Begin(rule_query, host.c_str()))
        RequestRuleAfter("");
}
