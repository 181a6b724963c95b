// The IPX driver. Its sockets are slot numbers, and every packet travels behind a counter that the receiver drops.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/arguments.h"
#include "core/console.h"
#include "core/error.h"
#include "core/text.h"
#include "net/lan.h"
#include "net/settings.h"

// Moves the datagram driver's packets over IPX sockets and converts IPX addresses to and from
// text. Callers hold slot numbers, and ipx.slots maps each to a system socket and the counter for
// its next packet. WIPX_Init has to succeed before sockets are used; it opens the control slot,
// while WIPX_Listen opens and closes the accept slot. Reading and writing share packet_buffer, so
// only one of them may run at a time. The rest of the program comes in through IPX_OPERATIONS.
bool ipx_available;
char my_ipx_address[NET_NAME_SIZE];

namespace {

constexpr int IPX_SLOTS = 18;
constexpr int COUNTER_SIZE = sizeof(std::uint32_t);

// An address reads "network:node:socket", the first two in hexadecimal.
constexpr int NETWORK_DIGITS = 8;
constexpr int NODE_DIGITS = 12;
constexpr int HOST_TEXT_LENGTH = NETWORK_DIGITS + 1 + NODE_DIGITS;
// The extra 6 are a colon and at most five port digits, so the longest address has 8 + 1 + 12 + 6
// = 27 characters.
constexpr int MAX_TEXT_LENGTH = HOST_TEXT_LENGTH + 6;

// A slot is free while its socket is SOCKET_FAILED. The counter belongs to the slot and starts
// again at 0 when the slot is reopened.
struct ipx_slot {
    int socket = SOCKET_FAILED;
    std::uint32_t sequence = 0;
};

struct ipx_state {
    std::array<ipx_slot, IPX_SLOTS> slots;
    int control_slot = SOCKET_FAILED;
    int accept_slot = SOCKET_FAILED;
    net_address broadcast_address;
};

ipx_state ipx;

// One byte more than a packet may have, so that the reader can tell one that is too long.
std::array<byte, COUNTER_SIZE + NET_MAX_PACKET + 1> packet_buffer;

net_address IpxAddress(int port)
{
    return {address_family::ipx, static_cast<std::uint16_t>(port)};
}

std::string WIPX_AddrToString(const net_address& address)
{
    // Leading zeros keep each field at a fixed place, which WIPX_StringToAddr and the cut in
    // WIPX_Init rely on: network 1, node 00 11 22 33 44 55 and port 26000 give
    // 00000001:001122334455:26000.
    const auto& node = address.node;
    return COM_Format("%08x:%02x%02x%02x%02x%02x%02x:%u", address.network, node[0], node[1], node[2], node[3], node[4],
                      node[5], address.port);
}

template <typename Number>
bool ReadHex(std::string_view digits, Number& value)
{
    // from_chars stops at the first character that is no hexadecimal digit, so ptr reaches the end
    // only when all were read. Overflow is not looked at, so the text must fit the number; the
    // callers pass 8 digits for a network and 2 for a node byte.
    const char* end = digits.data() + digits.size();
    return std::from_chars(digits.data(), end, value, 16).ptr == end;
}

std::optional<net_address> WIPX_StringToAddr(const char* whole)
{
    const std::string_view text = whole;
    if (text.size() <= HOST_TEXT_LENGTH)
        return std::nullopt;

    net_address address = IpxAddress(COM_Atoi(text.substr(HOST_TEXT_LENGTH + 1)));
    bool valid = ReadHex(text.substr(0, NETWORK_DIGITS), address.network);
    for (std::size_t index = 0; index < address.node.size(); index++)
        valid = valid && ReadHex(text.substr(NETWORK_DIGITS + 1 + 2 * index, 2), address.node[index]);
    return valid ? std::optional(address) : std::nullopt;
}

std::optional<net_address> WIPX_GetAddrFromName(const char* name)
{
    // The length tells the forms apart: 12 characters are a node, put on network 0, and 21 are a
    // network and a node. Both get net_hostport as their port; any other text must be a full
    // address.
    const std::size_t length = std::strlen(name);
    if (length == NODE_DIGITS)
        return WIPX_StringToAddr(COM_TempFormat("00000000:%s:%u", name, net_hostport));
    if (length == HOST_TEXT_LENGTH)
        return WIPX_StringToAddr(COM_TempFormat("%s:%u", name, net_hostport));
    return length <= MAX_TEXT_LENGTH ? WIPX_StringToAddr(name) : std::nullopt;
}

std::string WIPX_GetNameFromAddr(const net_address& address)
{
    return WIPX_AddrToString(address);
}

net_address WIPX_GetSocketAddr(int slot)
{
    return sys_sockets.bound_address(ipx.slots[slot].socket);
}

address_match WIPX_AddrCompare(const net_address& a, const net_address& b)
{
    // A network number that begins with a zero byte stands for whichever network is the local one.
    const bool both_name_networks = a.network >> 24 != 0 && b.network >> 24 != 0;
    if (a.family != b.family || (both_name_networks && a.network != b.network) || a.node != b.node)
        return address_match::other_host;
    return a.port == b.port ? address_match::same : address_match::other_port;
}

int OpenSlot(int port, socket_failure bind_failure)
{
    // The slot is looked for first, so no socket is opened without a place to keep it. It is
    // filled only after the bind, so a failure leaves it free.
    const auto slot = std::ranges::find(ipx.slots, SOCKET_FAILED, &ipx_slot::socket);
    const int socket = slot == ipx.slots.end() ? SOCKET_FAILED : sys_sockets.open(address_family::ipx);
    if (socket == SOCKET_FAILED)
        return SOCKET_FAILED;

    const bool can_broadcast = sys_sockets.allow_broadcast(socket);
    if (can_broadcast && sys_sockets.bind(socket, IpxAddress(port))) {
        *slot = {.socket = socket};
        return static_cast<int>(slot - ipx.slots.begin());
    }
    sys_sockets.close(socket);
    if (can_broadcast)
        NET_ReportSocketFailure(bind_failure, "Winsock IPX bind failed\n");
    return SOCKET_FAILED;
}

// Its callers say what they could not do.
int WIPX_OpenSocket(int port)
{
    return OpenSlot(port, socket_failure::quiet);
}

void WIPX_CloseSocket(int slot)
{
    sys_sockets.close(ipx.slots[slot].socket);
    ipx.slots[slot] = {};
}

int WIPX_Init()
{
    if (!COM_CheckParm("-ipx"))
        return SOCKET_FAILED;
    if (const std::optional<std::string> name = sys_sockets.machine_name())
        NET_AdoptMachineName(*name);

    ipx = {.broadcast_address = IpxAddress(net_hostport)};
    ipx.broadcast_address.node.fill(0xff);
    // Searches and connections go through it, and only start-up opens it.
    ipx.control_slot = OpenSlot(0, socket_failure::fatal);
    // A failed bind has already ended the program; this is reached when no socket could be had or
    // broadcasting was refused.
    if (ipx.control_slot == SOCKET_FAILED) {
        Con_Printf("WIPX_Init: Unable to open control socket\n");
        return SOCKET_FAILED;
    }

    COM_StrCopy(my_ipx_address, WIPX_AddrToString(WIPX_GetSocketAddr(ipx.control_slot)).substr(0, HOST_TEXT_LENGTH));
    Con_Printf("Winsock IPX Initialized\n");
    ipx_available = true;
    return ipx.control_slot;
}

void WIPX_Listen(bool on)
{
    if (on && ipx.accept_slot == SOCKET_FAILED) {
        const socket_failure failure = NET_AcceptSocketFailure();
        ipx.accept_slot = OpenSlot(net_hostport, failure);
        if (ipx.accept_slot == SOCKET_FAILED)
            NET_ReportSocketFailure(failure, "WIPX_Listen: Unable to open accept socket\n");
    } else if (!on && ipx.accept_slot != SOCKET_FAILED) {
        WIPX_CloseSocket(ipx.accept_slot);
        // Forgotten at once, because a later connection may take the same slot and a second close
        // would hit it.
        ipx.accept_slot = SOCKET_FAILED;
    }
}

void WIPX_Shutdown()
{
    WIPX_Listen(false);
    // Needs an open control slot, so WIPX_Init must have succeeded; Datagram_Shutdown sees to that
    // with the initialized flag.
    WIPX_CloseSocket(ipx.control_slot);
    ipx_available = false;
}

// Datagram sockets are not connected.
bool WIPX_Connect(int, const net_address&)
{
    return true;
}

int WIPX_CheckNewConnections()
{
    if (ipx.accept_slot == SOCKET_FAILED)
        return SOCKET_FAILED;
    const int waiting = sys_sockets.packet_waiting(ipx.slots[ipx.accept_slot].socket);
    if (waiting == SOCKET_FAILED)
        Sys_Error("WIPX: ioctlsocket (FIONREAD) failed\n");
    return waiting ? ipx.accept_slot : SOCKET_FAILED;
}

int WIPX_Read(int slot, std::span<byte> buffer, net_address& from)
{
    const std::size_t room = std::min(COUNTER_SIZE + buffer.size(), packet_buffer.size());
    const int received = sys_sockets.receive(ipx.slots[slot].socket, std::span(packet_buffer).first(room), from);
    // Every failed receive is passed on as nothing waiting, so ReadPackets stops its round and
    // counts no read error.
    if (received < 0)
        return SOCKET_WOULD_BLOCK;
    // A packet of 3 bytes, too short for the counter, gives 0 and not -1; one of 112 gives 108.
    // COUNTER_SIZE is signed for this, as an unsigned difference would wrap round.
    const int length = std::max(received - COUNTER_SIZE, 0);
    std::copy_n(packet_buffer.begin() + COUNTER_SIZE, length, buffer.begin());
    return length;
}

int WIPX_Write(int slot, byte_span packet, const net_address& to)
{
    if (packet.size() > NET_MAX_PACKET)
        return SOCKET_FAILED;
    ipx_slot& sender = ipx.slots[slot];
    // The receiver skips the counter, so its byte order does not matter. It moves on whether or
    // not the send succeeds.
    std::memcpy(packet_buffer.data(), &sender.sequence, COUNTER_SIZE);
    sender.sequence++;
    std::ranges::copy(packet, packet_buffer.begin() + COUNTER_SIZE);
    return sys_sockets.send(sender.socket, std::span(packet_buffer).first(COUNTER_SIZE + packet.size()), to);
}

int WIPX_Broadcast(int slot, byte_span packet)
{
    return WIPX_Write(slot, packet, ipx.broadcast_address);
}

}  // namespace

// constinit has the table filled before any run-time initialisation, so lan_drivers in another
// file copies a complete one whatever order the files are initialised in.
constinit const lan_operations IPX_OPERATIONS{
    .name = "Winsock IPX",
    .init = WIPX_Init,
    .shutdown = WIPX_Shutdown,
    .listen = WIPX_Listen,
    .open_socket = WIPX_OpenSocket,
    .close_socket = WIPX_CloseSocket,
    .connect = WIPX_Connect,
    .check_new_connections = WIPX_CheckNewConnections,
    .read = WIPX_Read,
    .write = WIPX_Write,
    .broadcast = WIPX_Broadcast,
    .addr_to_string = WIPX_AddrToString,
    .string_to_addr = WIPX_StringToAddr,
    .get_socket_addr = WIPX_GetSocketAddr,
    .get_name_from_addr = WIPX_GetNameFromAddr,
    .get_addr_from_name = WIPX_GetAddrFromName,
    .addr_compare = WIPX_AddrCompare,
};
