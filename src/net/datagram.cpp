// Messages over packets. A reliable message goes in fragments, one at a time, each sent again until it is
// acknowledged; an unreliable one goes in a single packet and is dropped when it comes late.
#include "net/datagram.h"

#include <algorithm>

#include "core/arguments.h"
#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "core/host_state.h"
#include "net/driver.h"
#include "net/packet.h"

// Carries messages between two connected ends as packets that start with two words: flags joined
// with the total length, then a sequence number. Datagram_SendMessage copies its message into the
// connection and sends the first fragment. An acknowledgement read by Datagram_GetMessage removes
// that fragment from send_data and sets send_next, and the same call then sends the following one.
// Datagram_GetMessage also resends, so a reliable message moves on only while the caller keeps
// calling it. Arriving packets go through ReadPackets, which drops other senders, to
// ReceivePacket, which picks a handler by the flags.
std::array<lan_driver_entry_t, 2> lan_drivers{{{UDP_OPERATIONS, 0}, {IPX_OPERATIONS, 1}}};

namespace {

constexpr double RESEND_SECONDS = 1;
constexpr int TOLERATED_READ_ERRORS = 20;

// What one packet gives: the result for Datagram_GetMessage, or nothing when reading goes on.
using packet_outcome = std::optional<int>;

// The payload may hold at most NET_MAX_PAYLOAD bytes, or the packet would outgrow storage. The
// length in the first word counts the header too: a payload of 20 bytes gives 28, and an
// acknowledgement, which has none, gives 8. Only SOCKET_FAILED gives false, so a write that would
// block counts as done.
bool WritePacket(const vsocket& connection, std::uint32_t flags, std::uint32_t sequence, byte_span payload)
{
    std::array<byte, NET_MAX_PACKET> storage;
    const std::span<byte> packet = std::span(storage).first(NET_HEADER_SIZE + payload.size());
    Packet_WriteWord(packet, flags | static_cast<std::uint32_t>(packet.size()));
    Packet_WriteWord(packet.subspan(PACKET_WORD_SIZE), sequence);
    std::ranges::copy(payload, packet.begin() + NET_HEADER_SIZE);
    return lan_drivers[connection.lan_driver].write(connection.socket, packet, connection.addr) != SOCKET_FAILED;
}

// Sends the front of send_data, for a first try and a resend alike; the caller picks the sequence
// number and the counter. A failed write leaves last_send_time as it was, so Datagram_GetMessage
// can still find the fragment due for another try.
int SendFragment(vsocket& connection, std::uint32_t sequence, std::int64_t& counter)
{
    // A remainder of exactly NET_MAX_PAYLOAD is the last fragment, so no empty one follows it.
    const bool last = connection.send_length <= NET_MAX_PAYLOAD;
    const byte_span fragment = connection.send_data.first(last ? connection.send_length : NET_MAX_PAYLOAD);
    connection.send_next = false;
    if (!WritePacket(connection, PACKET_DATA | (last ? PACKET_END_OF_MESSAGE : 0), sequence, fragment))
        return NET_FAILED;
    connection.last_send_time = net_time;
    counter++;
    return NET_SENT;
}

int SendNextFragment(vsocket& connection)
{
    // The number moves on even when the write fails, so send_sequence - 1 is the number of the
    // fragment still to be acknowledged.
    return SendFragment(connection, connection.send_sequence++, net_stats.packets_sent);
}

packet_outcome ReceiveUnreliable(vsocket& connection, std::uint32_t sequence, byte_span payload)
{
    // A late or repeated packet ends this round of reading with NET_NOTHING and leaves net_message
    // as it was.
    if (sequence < connection.unreliable_receive_sequence) {
        Con_DPrintf("Got a stale datagram\n");
        return NET_NOTHING;
    }
    // With 5 expected and 8 received, 5, 6 and 7 are counted as missed and 9 is expected next.
    if (const std::uint32_t missed = sequence - connection.unreliable_receive_sequence) {
        net_stats.dropped_datagrams += missed;
        Con_DPrintf("Dropped %u datagram(s)\n", missed);
    }
    connection.unreliable_receive_sequence = sequence + 1;
    SZ_Clear(net_message);
    SZ_Write(net_message, payload);
    return NET_UNRELIABLE;
}

void ReceiveAcknowledgement(vsocket& connection, std::uint32_t sequence)
{
    if (sequence != connection.send_sequence - 1) {
        Con_DPrintf("Stale ACK received\n");
        return;
    }
    // One fragment is under way at a time. After fragment 7 is sent, send_sequence is 8 and
    // ack_sequence is 7. The first acknowledgement of 7 raises ack_sequence to 8, so a second one
    // passes the test above but stops here; otherwise it would remove data that the other end has
    // not acknowledged.
    if (sequence != connection.ack_sequence) {
        Con_DPrintf("Duplicate ACK received\n");
        return;
    }
    connection.ack_sequence++;

    connection.send_length = std::max(connection.send_length - NET_MAX_PAYLOAD, 0);
    const auto unsent = connection.send_data.begin() + NET_MAX_PAYLOAD;
    std::copy(unsent, unsent + connection.send_length, connection.send_data.begin());
    connection.send_next = connection.send_length > 0;
    connection.can_send = !connection.send_next;
}

packet_outcome ReceiveFragment(vsocket& connection, std::uint32_t sequence, byte_span payload, bool last)
{
    // Repeats are acknowledged as well, because the earlier acknowledgement may have been lost and
    // the sender would go on resending.
    WritePacket(connection, PACKET_ACKNOWLEDGEMENT, sequence, {});
    if (sequence != connection.receive_sequence) {
        net_stats.received_duplicates++;
        return std::nullopt;
    }
    connection.receive_sequence++;

    if (connection.receive_length + std::ssize(payload) > NET_MAX_MESSAGE) {
        Con_Printf("Closing the connection to %s: its message is too long\n", connection.address);
        connection.failed = true;
        return NET_FAILED;
    }
    std::ranges::copy(payload, connection.receive_data.begin() + connection.receive_length);
    connection.receive_length += static_cast<int>(payload.size());
    if (!last)
        return std::nullopt;

    SZ_Clear(net_message);
    SZ_Write(net_message, connection.receive_data.first(connection.receive_length));
    connection.receive_length = 0;
    return NET_RELIABLE;
}

packet_outcome ReceivePacket(vsocket& connection, byte_span packet)
{
    const bool has_header = packet.size() >= NET_HEADER_SIZE;
    const std::uint32_t word = has_header ? Packet_ReadWord(packet) : 0;
    if (word & PACKET_CONTROL)
        return std::nullopt;
    if (!has_header || packet.size() > NET_MAX_PACKET || (word & PACKET_LENGTH_MASK) != packet.size()) {
        net_stats.short_packets++;
        return std::nullopt;
    }

    net_stats.packets_received++;
    const std::uint32_t sequence = Packet_ReadWord(packet.subspan(PACKET_WORD_SIZE));
    const byte_span payload = packet.subspan(NET_HEADER_SIZE);
    if (word & PACKET_UNRELIABLE)
        return ReceiveUnreliable(connection, sequence, payload);
    if (word & PACKET_ACKNOWLEDGEMENT)
        ReceiveAcknowledgement(connection, sequence);
    else if (word & PACKET_DATA)
        return ReceiveFragment(connection, sequence, payload, word & PACKET_END_OF_MESSAGE);
    return std::nullopt;
}

int CountReadError(vsocket& connection)
{
    // Twenty errors in a row are tolerated and the next gives NET_FAILED; one successful read,
    // from whatever sender, sets the count back to 0. The message below spells out the 20, so it
    // must change with TOLERATED_READ_ERRORS.
    if (connection.read_errors >= TOLERATED_READ_ERRORS) {
        Con_Printf("Read error\n");
        return NET_FAILED;
    }
    Con_Printf("Read Error - Wait mode (%d/20)!\n", ++connection.read_errors);
    return NET_NOTHING;
}

int ReadPackets(vsocket& connection)
{
    const lan_driver_entry_t& lan = lan_drivers[connection.lan_driver];
    std::array<byte, NET_MAX_PACKET + 1> buffer;  // the extra byte shows a packet that is too long
    for (int count = 0; count < NET_MAX_PACKETS_AT_ONCE; count++) {
        net_address sender;
        const int length = lan.read(connection.socket, buffer, sender);
        if (length == SOCKET_WOULD_BLOCK)
            break;
        if (length == SOCKET_FAILED)
            return CountReadError(connection);

        connection.read_errors = 0;
        if (lan.addr_compare(sender, connection.addr) != address_match::same)
            continue;
        if (const packet_outcome outcome = ReceivePacket(connection, std::span(buffer).first(length)))
            return *outcome;
    }
    return NET_NOTHING;
}

}  // namespace

void NET_ReportSocketFailure(socket_failure failure, const std::string& message)
{
    if (failure == socket_failure::fatal)
        Sys_Error("%s", message.c_str());
    if (failure == socket_failure::reported)
        Con_Printf("%s%s", message.c_str(), message.ends_with('\n') ? "" : "\n");
}

socket_failure NET_AcceptSocketFailure()
{
    return dedicated_mode && !host_state.host_initialized ? socket_failure::fatal : socket_failure::reported;
}

bool Datagram_Init()
{
    Cmd_AddCommand("net_stats", NET_Stats_f);
    if (COM_CheckParm("-nolan"))
        return false;

    for (lan_driver_entry_t& lan : lan_drivers) {
        lan.control_socket = lan.init();
        // A LAN driver that fails stays in the table, where listening, connecting and shutdown
        // pass over it; the datagram driver still counts as started.
        lan.initialized = lan.control_socket != SOCKET_FAILED;
    }
    Cmd_AddCommands({{"test", Datagram_Test_f}, {"test2", Datagram_Test2_f}});
    return true;
}

void Datagram_Listen(bool on)
{
    for (const lan_driver_entry_t& lan : lan_drivers) {
        if (lan.initialized)
            lan.listen(on);
    }
}

void Datagram_Shutdown()
{
    for (lan_driver_entry_t& lan : lan_drivers) {
        if (lan.initialized)
            lan.shutdown();
        lan.initialized = false;
    }
}

void Datagram_Close(vsocket& connection)
{
    lan_drivers[connection.lan_driver].close_socket(connection.socket);
}

int Datagram_SendMessage(vsocket& connection, const sizebuf& message)
{
    // Replacing a message that is under way would leave the two ends waiting for each other for good.
    if (!connection.can_send)
        return NET_NOTHING;

    // Kept in the connection, because resends and later fragments are read from here after this
    // call has returned.
    std::ranges::copy(message.Contents(), connection.send_data.begin());
    connection.send_length = message.cursize;
    connection.can_send = false;
    return SendNextFragment(connection);
}

int Datagram_SendUnreliable(vsocket& connection, const sizebuf& message)
{
    if (message.cursize > NET_MAX_PAYLOAD) {
        Con_DPrintf("Dropped an unreliable message of %i bytes, which fits no packet\n", message.cursize);
        return NET_NOTHING;
    }
    if (!WritePacket(connection, PACKET_UNRELIABLE, connection.unreliable_send_sequence++, message.Contents()))
        return NET_FAILED;
    net_stats.packets_sent++;
    return NET_SENT;
}

bool Datagram_CanSend(vsocket& connection)
{
    // While a fragment is waiting can_send is false, so this call sends it and still answers no.
    if (connection.send_next)
        SendNextFragment(connection);
    return connection.can_send;
}

bool Datagram_CanSendUnreliable(vsocket&)
{
    return true;
}

int Datagram_GetMessage(vsocket& connection)
{
    // The resend carries the old number, by which the receiver recognises a fragment it already
    // has.
    if (!connection.can_send && net_time - connection.last_send_time > RESEND_SECONDS)
        SendFragment(connection, connection.send_sequence - 1, net_stats.packets_resent);

    const int result = ReadPackets(connection);
    // An acknowledgement just read may have set send_next, so the next fragment leaves now and
    // does not wait for another call.
    if (connection.send_next)
        SendNextFragment(connection);
    return result;
}
