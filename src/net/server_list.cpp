// The search for servers: a request is broadcast twice, and the replies are collected for a second and a half.
#include "net/server_list.h"

#include <algorithm>
#include <cstring>

#include "core/console.h"
#include "core/text.h"
#include "net/datagram.h"
#include "net/driver.h"
#include "net/packet.h"
#include "net/poll.h"
#include "platform/clock.h"

// Runs a search with two polls that schedule themselves again: one broadcasts the request, the
// other gathers and prints replies. Both go through every initialized driver by way of the global
// net_driver_level, and Datagram_SearchForHosts reads the control socket of each LAN driver and
// adds what it finds to server_list. NET_Slist_f empties the list and sets the start time before
// it schedules the polls, because both measure their age from it. The printing functions share a
// cursor, search.printed, which only the header sets back to zero.
server_list_t server_list;

namespace {

constexpr double SEARCH_SECONDS = 1.5;
constexpr double POLL_SECONDS = 0.1;
// The first request goes out at about 0 s and the repeat at about 0.75 s. The repeat is past the
// 0.5 s limit, so no third one is scheduled.
constexpr double REPEAT_SECONDS = 0.75;
constexpr double FIRST_REQUEST_SECONDS = 0.5;  // a request sent later than this is not repeated

void NET_SlistSend();
void NET_SlistPoll();

struct search_state {
    net_poll_t send{NET_SlistSend};
    net_poll_t poll{NET_SlistPoll};
    double start_time = 0;
    int printed = 0;
};

search_state search;

void SearchWithEveryDriver(bool transmit)
{
    // The loop counts in the global itself because AddReplyingServer stores net_driver_level as
    // the entry's driver; a local index would file replies under the wrong one.
    for (net_driver_level = 0; net_driver_level < std::ssize(net_drivers); net_driver_level++) {
        const net_driver_entry_t& driver = net_drivers[net_driver_level];
        if (driver.initialized && (net_driver_level != NET_DRIVER_LOOPBACK || server_list.local))
            driver.search_for_hosts(transmit);
    }
}

void NET_SlistSend()
{
    SearchWithEveryDriver(true);
    if (Sys_Seconds() - search.start_time < FIRST_REQUEST_SECONDS)
        NET_SchedulePoll(search.send, REPEAT_SECONDS);
}

void NET_SlistPoll()
{
    // Collecting and printing come before the time check, so the pass that ends the search still
    // lists what has arrived by then.
    SearchWithEveryDriver(false);
    if (!server_list.silent)
        NET_PrintSlist();
    if (Sys_Seconds() - search.start_time < SEARCH_SECONDS) {
        NET_SchedulePoll(search.poll, POLL_SECONDS);
        return;
    }

    if (!server_list.silent)
        NET_PrintSlistEnd();
    // The flags return to their defaults only after the last printing, which still depends on
    // `silent`. A quiet or remote-only search therefore affects itself alone.
    server_list.in_progress = false;
    server_list.silent = false;
    server_list.local = true;
}

// A name that is taken gets a digit, which counts up from there; where none fits, its last character counts up.
void MakeNameUnique(server_list_entry_t& entry)
{
    // Letters sort above '9', so a taken "base" becomes "base0", then "base1" and so on to
    // "base9", and after that "base90". A name of 15 characters has no room for a digit, so its
    // last character is raised instead.
    while (NET_FindListedServer(entry.name)) {
        const std::size_t length = std::strlen(entry.name);
        if (length == 0 || (length + 1 < sizeof entry.name && entry.name[length - 1] >= '9'))
            COM_StrCopy(std::span(entry.name).subspan(length), "0");
        else
            entry.name[length - 1]++;
    }
}

// The address that the server gives for itself. Only numbers are taken, since looking a name up would let any
// stranger hold up the frame; for anything else the packet's sender stands in.
net_address ReadServerAddress(const control_link& link)
{
    const std::optional<net_address> given = link.lan->string_to_addr(MSG_ReadString());
    // An internet address of IP_ANY parses well but leads nowhere, so it counts as no address.
    const bool names_a_host = given && (given->family != address_family::internet || given->network != IP_ANY);
    return names_a_host ? *given : link.peer;
}

void AddReplyingServer(const control_link& link)
{
    const lan_driver_entry_t& lan = *link.lan;
    // The address is the first field of the reply. The reads below share one position in the
    // message and must keep their order: name, map, users, maximum, protocol.
    server_list_entry_t entry{.driver = net_driver_level, .lan_driver = lan.index, .address = ReadServerAddress(link)};
    const auto is_same = [&](const server_list_entry_t& listed) {
        return lan.addr_compare(listed.address, entry.address) == address_match::same;
    };
    // A server answers the repeated request too. The port must match as well, so two servers on
    // one machine are both listed.
    if (std::ranges::any_of(server_list.Found(), is_same))
        return;

    // Held back until the protocol byte is read, which decides whether the name gets a star.
    const std::string name = MSG_ReadString();
    COM_StrCopy(entry.map, MSG_ReadString());
    entry.users = MSG_ReadByte();
    entry.max_users = MSG_ReadByte();
    const bool compatible = MSG_ReadByte() == NET_PROTOCOL_VERSION;
    // One check after the last field drops a reply that was cut short before any of it reaches the
    // list.
    if (msg_reader.bad_read)
        return;

    COM_StrCopy(entry.name, compatible ? name : "*" + name);
    COM_StrCopy(entry.connect_name, lan.addr_to_string(entry.address));
    // The name is settled before the entry is appended, or the entry would find itself in the
    // list. The caller has checked that there is room.
    MakeNameUnique(entry);
    server_list.entries[server_list.count++] = entry;
}

void Datagram_SearchLan(const lan_driver_entry_t& lan, bool transmit)
{
    control_link link{&lan, lan.control_socket};
    if (transmit) {
        Control_BeginGreeting(REQUEST_SERVER_INFO);
        Control_Broadcast(link);
    }

    // The limit keeps a busy network from holding up the frame; later polls go on reading.
    for (int count = 0; count < NET_MAX_PACKETS_AT_ONCE; count++) {
        const control_result result = Control_Read(link);
        if (result == control_result::nothing || result == control_result::failed)
            break;
        const bool from_afar = lan.addr_compare(link.peer, Control_OwnAddress(link)) == address_match::other_host;
        // The type byte is read last, and only from a packet that passed the other tests, which
        // leaves the reader at the address that AddReplyingServer expects.
        if (result == control_result::valid && from_afar && server_list.count < SERVER_LIST_SIZE &&
            MSG_ReadByte() == REPLY_SERVER_INFO)
            AddReplyingServer(link);
    }
}

}  // namespace

void Datagram_SearchForHosts(bool transmit)
{
    for (const lan_driver_entry_t& lan : lan_drivers) {
        if (lan.initialized && server_list.count < SERVER_LIST_SIZE)
            Datagram_SearchLan(lan, transmit);
    }
}

void NET_Slist_f()
{
    // A second start would schedule the polls again and empty a list that is still being filled.
    if (server_list.in_progress)
        return;
    if (!server_list.silent) {
        Con_Printf("Looking for Vexal servers...\n");
        NET_PrintSlistHeader();
    }

    server_list.in_progress = true;
    server_list.count = 0;
    search.start_time = Sys_Seconds();
    NET_SchedulePoll(search.send, 0);
    NET_SchedulePoll(search.poll, POLL_SECONDS);
}

const server_list_entry_t* NET_FindListedServer(std::string_view name)
{
    // The pointer leads into server_list itself, so the next search can overwrite what it shows.
    for (const server_list_entry_t& entry : server_list.Found()) {
        if (COM_EqualNoCase(entry.name, name))
            return &entry;
    }
    return nullptr;
}

void NET_PrintSlistHeader()
{
    Con_Printf("Server          Map             Users\n");
    Con_Printf("--------------- --------------- -----\n");
    search.printed = 0;
}

void NET_PrintSlist()
{
    for (int index = search.printed; index < server_list.count; index++) {
        const server_list_entry_t& entry = server_list.entries[index];
        if (entry.max_users != 0)
            Con_Printf("%-15.15s %-15.15s %2u/%2u\n", entry.name, entry.map, entry.users, entry.max_users);
        else
            Con_Printf("%-15.15s %-15.15s\n", entry.name, entry.map);
    }
    search.printed = server_list.count;
}

void NET_PrintSlistEnd()
{
    Con_Printf(server_list.count > 0 ? "== end list ==\n\n" : "No Vexal servers found.\n\n");
}
