// The `net_stats` command.
#include <cinttypes>

#include "core/command.h"
#include "core/console.h"
#include "core/text.h"
#include "net/datagram.h"
#include "net/driver.h"

namespace {

// Prints either the network's totals or the sequence state of connections, as the argument of
// NET_Stats_f decides. Without an argument it prints the totals; with an address it prints the
// first socket that matches, and with * every socket on both lists.
void PrintTotals()
{
    // Every counter is converted to 64 bits here, the width that PRId64 expects below.
    const std::pair<const char*, std::int64_t> totals[] = {
        {"unreliable messages sent", net_stats.unreliable_messages_sent},
        {"unreliable messages recv", net_stats.unreliable_messages_received},
        {"reliable messages sent", net_stats.reliable_messages_sent},
        {"reliable messages received", net_stats.reliable_messages_received},
        {"packetsSent", net_stats.packets_sent},
        {"packetsReSent", net_stats.packets_resent},
        {"packetsReceived", net_stats.packets_received},
        {"receivedDuplicateCount", net_stats.received_duplicates},
        {"shortPacketCount", net_stats.short_packets},
        {"droppedDatagrams", net_stats.dropped_datagrams},
    };
    for (const auto& [label, total] : totals)
        Con_Printf("%-26s = %" PRId64 "\n", label, total);
}

void PrintConnection(const vsocket& connection)
{
    Con_Printf("canSend = %4u   \n", connection.can_send);
    Con_Printf("sendSeq = %4u   ", connection.send_sequence);
    Con_Printf("recvSeq = %4u   \n", connection.receive_sequence);
    Con_Printf("\n");
}

}  // namespace

void NET_Stats_f()
{
    // The count includes the command's own name, so 1 means that no argument was given.
    if (Cmd_Argc() == 1) {
        PrintTotals();
        return;
    }

    const std::string_view wanted = Cmd_Argv(1);
    const bool all = wanted == "*";
    // Active sockets are searched first, so one in use is preferred to a free one that holds the
    // same address.
    for (const vsocket* list : {net_active_sockets, net_free_sockets}) {
        for (const vsocket* connection = list; connection; connection = connection->next) {
            if (!all && !COM_EqualNoCase(connection->address, wanted))
                continue;
            PrintConnection(*connection);
            if (!all)
                return;
        }
    }
}
