// The UDP driver.
#include <algorithm>

#include "core/arguments.h"
#include "core/console.h"
#include "core/error.h"
#include "core/text.h"
#include "net/lan.h"
#include "net/settings.h"
#include "platform/clock.h"

// Implements the LAN operations for UDP and offers them as one table, UDP_OPERATIONS. WINS_Init
// comes first: it resets the shared state, applies -ip and opens the control socket, while
// WINS_Listen opens and closes a separate accept socket on the host port. The own address stays
// IP_ANY until -ip or WINS_GetLocalAddress fills it in; it then completes partial addresses and
// stands in for the unspecified address of a socket. Host name lookups share one start time, by
// which their waiting is limited.
bool tcpip_available;
char my_tcpip_address[NET_NAME_SIZE];

namespace {

constexpr double LOOKUP_SECONDS = 2;
constexpr int IP_GROUPS = 4;
constexpr int MAX_GROUP_DIGITS = 3;

struct udp_state {
    // Sockets are bound to every address unless -ip names one. The own address is the one shown to the player, and
    // the one that completes a partial address; it is looked up when first needed.
    std::uint32_t bind_address = IP_ANY;
    std::uint32_t own_address = IP_ANY;

    int control_socket = SOCKET_FAILED;
    int accept_socket = SOCKET_FAILED;
    int broadcast_socket = SOCKET_FAILED;
    net_address broadcast_address;
    double lookup_start = 0;
};

udp_state udp;

net_address InternetAddress(std::uint32_t ip, int port)
{
    return {address_family::internet, static_cast<std::uint16_t>(port), ip};
}

std::string DottedText(std::uint32_t ip)
{
    return COM_Format("%d.%d.%d.%d", ip >> 24, ip >> 16 & 0xff, ip >> 8 & 0xff, ip & 0xff);
}

bool IsLoopback(std::uint32_t ip)
{
    // Only the top byte is compared, so the whole 127 block counts and not just 127.0.0.1.
    return ip >> 24 == IP_LOOPBACK >> 24;
}

std::string WINS_AddrToString(const net_address& address)
{
    return COM_Format("%s:%d", DottedText(address.network).c_str(), address.port);
}

bool WINS_BlockingHook()
{
    if (Sys_Seconds() - udp.lookup_start > LOOKUP_SECONDS)
        return false;
    Sys_PumpMessages();
    return true;
}

std::optional<std::uint32_t> LookUpAddress(const std::string& name)
{
    // Has to be set before each lookup, because WINS_BlockingHook measures from it and an old time
    // would make it refuse at once.
    udp.lookup_start = Sys_Seconds();
    return Sys_LookUpAddress(name, WINS_BlockingHook);
}

void WINS_GetLocalAddress()
{
    // An address given by -ip or found earlier stays, which spares a lookup that can take seconds.
    if (udp.own_address != IP_ANY)
        return;

    const std::optional<std::string> name = sys_sockets.machine_name();
    // Without a machine name, or when the lookup fails, loopback stands in, and the step below
    // then prefers the first interface address.
    udp.own_address = (name ? LookUpAddress(*name) : std::nullopt).value_or(IP_LOOPBACK);

    // A machine's name often stands for its loopback address, which is of no use to another player.
    const std::vector<std::uint32_t> interfaces = sys_sockets.interface_addresses();
    if (IsLoopback(udp.own_address) && !interfaces.empty())
        udp.own_address = interfaces.front();
    COM_StrCopy(my_tcpip_address, DottedText(udp.own_address));
}

int OpenBoundSocket(int port, socket_failure bind_failure)
{
    const int socket = sys_sockets.open(address_family::internet);
    const net_address address = InternetAddress(udp.bind_address, port);
    // Covers both cases that need no cleaning up: no socket was opened, or the socket is bound.
    if (socket == SOCKET_FAILED || sys_sockets.bind(socket, address))
        return socket;

    // The caller is told only SOCKET_FAILED and could not close the socket itself.
    sys_sockets.close(socket);
    NET_ReportSocketFailure(bind_failure, "Unable to bind to " + WINS_AddrToString(address));
    return SOCKET_FAILED;
}

// Its callers say what they could not do.
int WINS_OpenSocket(int port)
{
    return OpenBoundSocket(port, socket_failure::quiet);
}

void WINS_CloseSocket(int socket)
{
    // The broadcast role has to be given up with its socket, or the next socket that broadcasts
    // would end in the Sys_Error of WINS_MakeBroadcastCapable.
    if (socket == udp.broadcast_socket)
        udp.broadcast_socket = SOCKET_FAILED;
    sys_sockets.close(socket);
}

void ReadAddressOption()
{
    if (!COM_CheckParm("-ip")) {
        COM_StrCopy(my_tcpip_address, "INADDR_ANY");
        return;
    }
    const char* text = COM_ParmValue("-ip");
    if (!text)
        Sys_Error("NET_Init: you must specify an IP address after -ip");
    const std::optional<std::uint32_t> ip = Sys_ParseIpAddress(text);
    if (!ip)
        Sys_Error("%s is not a valid IP address", text);
    // Filling in the own address as well keeps WINS_GetLocalAddress from looking up another one.
    udp.own_address = udp.bind_address = *ip;
    COM_StrCopy(my_tcpip_address, text);
}

int WINS_Init()
{
    if (COM_CheckParm("-noudp"))
        return SOCKET_FAILED;

    const std::optional<std::string> name = sys_sockets.machine_name();
    if (!name) {
        Con_DPrintf("Winsock TCP/IP Initialization failed.\n");
        return SOCKET_FAILED;
    }
    NET_AdoptMachineName(*name);

    // Replaces the whole state, so it has to come before ReadAddressOption, which writes the -ip
    // address into it.
    udp = {.broadcast_address = InternetAddress(IP_BROADCAST, net_hostport)};
    ReadAddressOption();
    // Searches and connections go through it. Only start-up opens it, and its bind fails where -ip names an address
    // that this machine lacks.
    udp.control_socket = OpenBoundSocket(0, socket_failure::fatal);
    if (udp.control_socket == SOCKET_FAILED) {
        Con_Printf("WINS_Init: Unable to open control socket\n");
        return SOCKET_FAILED;
    }

    Con_Printf("Winsock TCP/IP Initialized\n");
    tcpip_available = true;
    return udp.control_socket;
}

void WINS_Listen(bool on)
{
    // The accept socket itself tells whether the driver is listening, so asking for the present
    // state does nothing.
    if (on == (udp.accept_socket != SOCKET_FAILED))
        return;
    if (!on) {
        WINS_CloseSocket(udp.accept_socket);
        udp.accept_socket = SOCKET_FAILED;
        return;
    }
    // WINS_GetSocketAddr puts the own address in place of an unspecified one without looking it
    // up, so it is found before the socket opens.
    WINS_GetLocalAddress();
    const socket_failure failure = NET_AcceptSocketFailure();
    udp.accept_socket = OpenBoundSocket(net_hostport, failure);
    if (udp.accept_socket == SOCKET_FAILED)
        NET_ReportSocketFailure(failure, "WINS_Listen: Unable to open accept socket\n");
}

void WINS_Shutdown()
{
    WINS_Listen(false);
    WINS_CloseSocket(udp.control_socket);
    tcpip_available = false;
}

// Datagram sockets are not connected.
bool WINS_Connect(int, const net_address&)
{
    return true;
}

int WINS_CheckNewConnections()
{
    // UDP has no accept step: the result is the listening socket itself, from which the caller
    // reads the waiting packet.
    const bool waiting = udp.accept_socket != SOCKET_FAILED && sys_sockets.packet_waiting(udp.accept_socket) > 0;
    return waiting ? udp.accept_socket : SOCKET_FAILED;
}

int WINS_Read(int socket, std::span<byte> buffer, net_address& from)
{
    return sys_sockets.receive(socket, buffer, from);
}

int WINS_Write(int socket, byte_span packet, const net_address& to)
{
    return sys_sockets.send(socket, packet, to);
}

bool WINS_MakeBroadcastCapable(int socket)
{
    if (udp.broadcast_socket != SOCKET_FAILED)
        Sys_Error("Attempted to use multiple broadcasts sockets\n");
    WINS_GetLocalAddress();
    if (!sys_sockets.allow_broadcast(socket)) {
        Con_Printf("Unable to make socket broadcast capable\n");
        return false;
    }
    udp.broadcast_socket = socket;
    return true;
}

int WINS_Broadcast(int socket, byte_span packet)
{
    // The first broadcast on a socket makes it capable; later ones on the same socket skip that
    // step.
    if (socket != udp.broadcast_socket && !WINS_MakeBroadcastCapable(socket))
        return SOCKET_FAILED;

    // Left to itself the system would broadcast on the default route only, and not at all on a LAN without one.
    std::vector<std::uint32_t> sources = sys_sockets.interface_addresses();
    // With -ip the packet leaves from that address alone. Where no interface is known, the single
    // source is IP_ANY and the system picks the route.
    if (udp.bind_address != IP_ANY || sources.empty())
        sources = {udp.bind_address};

    int result = SOCKET_FAILED;
    for (const std::uint32_t source : sources) {
        net_address everyone = udp.broadcast_address;
        everyone.via = source;
        // Keeps the largest result of all the sends, not that of the last interface.
        result = std::max(result, WINS_Write(socket, packet, everyone));
    }
    return result;
}

// Dotted groups take the place of the last bytes of the own address; a port may follow after a colon.
std::optional<net_address> WINS_PartialIPAddress(std::string_view text)
{
    const std::size_t colon = text.find(':');
    const int port = colon == text.npos ? net_hostport : COM_Atoi(text.substr(colon + 1));
    std::string_view groups = text.substr(0, colon);

    std::uint32_t mask = ~0u;
    std::uint32_t given = 0;
    for (int count = 1;; count++) {
        const std::string_view digits = groups.substr(0, groups.find('.'));
        // The length is checked before the number is read, so a group is at most 999 when it is
        // compared with 255.
        const bool is_number = digits.size() <= MAX_GROUP_DIGITS && digits.find_first_not_of("0123456789") == text.npos;
        if (count > IP_GROUPS || !is_number || COM_Atoi(digits) > 0xff)
            return std::nullopt;
        mask <<= 8;
        given = given << 8 | COM_Atoi(digits);
        if (digits.size() == groups.size())
            break;
        groups.remove_prefix(digits.size() + 1);
    }

    // Four groups shift the mask to zero, and a full address then needs no lookup of the own one.
    if (mask != 0)
        WINS_GetLocalAddress();
    return InternetAddress((udp.own_address & mask) | given, port);
}

std::optional<net_address> WINS_StringToAddr(const char* text)
{
    const std::string_view whole = text;
    if (std::ranges::count(whole, '.') != IP_GROUPS - 1 || whole.find(':') == whole.npos)
        return std::nullopt;
    return WINS_PartialIPAddress(whole);
}

net_address WINS_GetSocketAddr(int socket)
{
    net_address address = sys_sockets.bound_address(socket);
    // A socket bound to every address reports IP_ANY, which another machine cannot connect to.
    if (address.network == IP_ANY || address.network == IP_LOOPBACK)
        address.network = udp.own_address;
    return address;
}

std::string WINS_GetNameFromAddr(const net_address& address)
{
    udp.lookup_start = Sys_Seconds();
    // Where no name is found, the address itself is returned as text, port included.
    return Sys_LookUpName(address.network, WINS_BlockingHook).value_or(WINS_AddrToString(address));
}

std::optional<net_address> WINS_GetAddrFromName(const char* name)
{
    // A leading digit settles that the text is an address, with no lookup to fall back on: a host
    // called "3box" gives nothing.
    if (*name >= '0' && *name <= '9')
        return WINS_PartialIPAddress(name);
    if (const std::optional<std::uint32_t> ip = LookUpAddress(name))
        return InternetAddress(*ip, net_hostport);
    return std::nullopt;
}

address_match WINS_AddrCompare(const net_address& a, const net_address& b)
{
    // The port matters only once family and network agree, which lets callers tell another program
    // on the same host from another host.
    if (a.family != b.family || a.network != b.network)
        return address_match::other_host;
    return a.port == b.port ? address_match::same : address_match::other_port;
}

}  // namespace

constinit const lan_operations UDP_OPERATIONS{
    .name = "Winsock TCPIP",
    .init = WINS_Init,
    .shutdown = WINS_Shutdown,
    .listen = WINS_Listen,
    .open_socket = WINS_OpenSocket,
    .close_socket = WINS_CloseSocket,
    .connect = WINS_Connect,
    .check_new_connections = WINS_CheckNewConnections,
    .read = WINS_Read,
    .write = WINS_Write,
    .broadcast = WINS_Broadcast,
    .addr_to_string = WINS_AddrToString,
    .string_to_addr = WINS_StringToAddr,
    .get_socket_addr = WINS_GetSocketAddr,
    .get_name_from_addr = WINS_GetNameFromAddr,
    .get_addr_from_name = WINS_GetAddrFromName,
    .addr_compare = WINS_AddrCompare,
};
