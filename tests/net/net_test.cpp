// The simulated LAN and the peers on it.
#include "tests/net/net_test.h"

#include <algorithm>

#include "core/arguments.h"
#include "core/host_state.h"
#include "core/scope_exit.h"
#include "platform/clock.h"
#include "server/server.h"

// The one network that the engine and the peers share once SIMULATED_SOCKETS is in place. Send
// puts a copy of a packet straight into the queue of each matching endpoint, and Receive takes it
// from the front, so delivery is immediate and keeps its order.
simulated_lan lan;

namespace {

// Added to the socket number for a bind to port 0, so socket 3 gets port 40003. Numbers are not
// reused, which keeps these ports apart.
constexpr int FIRST_FREE_PORT = 40000;

// Serves both delivery and the search for a clash in Bind. A broadcast ignores the host but still
// needs the same family and port; for IPX, a first node byte of 0xff is enough to make one.
bool Reaches(const net_address& to, const net_address& at)
{
    const bool everyone = to.family == address_family::ipx ? to.node[0] == 0xff : to.network == IP_BROADCAST;
    return to.family == at.family && to.port == at.port &&
           (everyone || (to.network == at.network && to.node == at.node));
}

bool Bind(int socket, const net_address& asked)
{
    net_address address = asked;
    if (address.family == address_family::internet && address.network == IP_ANY)
        address.network = OWN_IP;
    if (address.family == address_family::ipx && address.node == decltype(address.node){})
        address.node = OWN_NODE;
    if (address.port == 0)
        address.port = static_cast<std::uint16_t>(FIRST_FREE_PORT + socket);

    // The address is stored only after this check, as the socket would otherwise find itself and
    // be refused.
    if (std::ranges::any_of(lan.sockets, [&](const auto& other) { return Reaches(address, other.second.address); }))
        return false;
    lan.sockets.at(socket).address = address;
    return true;
}

int Receive(int socket, std::span<byte> buffer, net_address& from)
{
    auto& waiting = lan.sockets.at(socket).waiting;
    // The hook may itself read from sockets, as a peer's Receive does, so it is cleared while it
    // runs to prevent endless recursion. The copy is what gets called, since the original is empty
    // by then.
    if (const auto others = lan.while_waiting; others && waiting.empty()) {
        const auto not_again = ScopedValue(lan.while_waiting, nullptr);
        others();
    }
    // The queue is looked at again because the hook may have filled it. A simulated failure wins
    // even over a waiting packet.
    if (lan.reads_fail || waiting.empty())
        return lan.reads_fail ? SOCKET_FAILED : SOCKET_WOULD_BLOCK;

    from = waiting.front().first;
    // A packet longer than the buffer is cut, and its remainder is lost when the entry is popped.
    const std::string packet = waiting.front().second.substr(0, buffer.size());
    waiting.pop_front();
    std::ranges::copy(packet, buffer.begin());
    return static_cast<int>(packet.size());
}

int Send(int socket, byte_span packet, const net_address& to)
{
    for (auto& [number, endpoint] : lan.sockets) {
        if (Reaches(to, endpoint.address))
            endpoint.waiting.emplace_back(lan.sockets.at(socket).address, AsText(packet));
    }
    // The full length is returned even when no endpoint matched, so a lost packet looks like a
    // sent one.
    return static_cast<int>(packet.size());
}

int Open(address_family)
{
    if (lan.out_of_sockets)
        return SOCKET_FAILED;
    lan.sockets[lan.next_socket] = {};
    return lan.next_socket++;
}

// As on many machines, its own name stands for a loopback address.
std::optional<std::uint32_t> AddressOfName(const std::string& name)
{
    // Long enough for the driver to give up first; afterwards the name is still unknown and yields
    // nothing.
    if (name == "slow")
        Sys_Sleep(60);
    if (name == "cellar")
        return LanAddress(9, 0).network;
    return name == "attic.example.org" ? std::optional(IP_LOOPBACK) : std::nullopt;
}

// Closing a socket erases its unread packets and frees its port. Apart from close, the calls that
// take a socket use at, which throws for a number that is not open.
constexpr socket_layer SIMULATED_SOCKETS{
    .open = Open,
    .close = [](int socket) { lan.sockets.erase(socket); },
    .bind = Bind,
    .allow_broadcast = [](int) { return true; },
    .bound_address = [](int socket) { return lan.sockets.at(socket).address; },
    .packet_waiting = [](int socket) -> int { return !lan.sockets.at(socket).waiting.empty(); },
    .receive = Receive,
    .send = Send,
    .machine_name = [] { return std::optional(lan.machine_name); },
    .interface_addresses = [] { return std::vector{OWN_IP}; },
    .address_of_name = AddressOfName,
    .name_of_address = [](std::uint32_t) { return std::optional<std::string>(); },
};

// The buffer points into the text without copying it, so the text must outlive its use. That is
// why the senders below take their text by value.
sizebuf Holding(std::string& text)
{
    const int size = static_cast<int>(text.size());
    return {.data = reinterpret_cast<byte*>(text.data()), .maxsize = size, .cursize = size};
}

}  // namespace

std::string BigEndian(std::uint32_t word)
{
    const std::string bytes = LittleEndian(word);
    return {bytes.rbegin(), bytes.rend()};
}

std::string LittleEndian(std::uint32_t word)
{
    return {char(word), char(word >> 8), char(word >> 16), char(word >> 24)};
}

std::string Packet(std::uint32_t flags, std::uint32_t sequence, const std::string& payload)
{
    // The length shares a word with the flags and counts the eight header bytes, so an unreliable
    // "a" starts with 0x00100009. Payloads must stay below 65528 bytes or the length would spill
    // into the flags.
    return BigEndian(flags | (8 + payload.size())) + BigEndian(sequence) + payload;
}

std::string ControlPacket(const std::string& fields)
{
    return BigEndian(0x80000000 | (4 + fields.size())) + fields;
}

net_address LanAddress(int host, int port)
{
    return {address_family::internet, static_cast<std::uint16_t>(port), (OWN_IP & ~0xffu) | host};
}

std::string Pattern(int length, int seed)
{
    std::string bytes(length, 0);
    // Each run of 251 bytes starts one higher than the last: byte 0 is 0, byte 251 is 1 and byte
    // 502 is 2. A shift by a whole run therefore shows too.
    for (int index = 0; index < length; index++)
        bytes[index] = static_cast<char>(index % 251 + index / 251 + seed);
    return bytes;
}

void AdvanceClock(double seconds)
{
    Sys_InitTime(Sys_Seconds() + seconds);
}

int SendReliable(vsocket* connection, std::string text)
{
    return NET_SendMessage(connection, Holding(text));
}

int SendUnreliable(vsocket* connection, std::string text)
{
    return NET_SendUnreliable(connection, Holding(text));
}

std::pair<int, std::string> NextMessage(vsocket* connection)
{
    const int kind = NET_GetMessage(connection);
    return {kind, std::string(kind > NET_NOTHING ? AsText(net_message.Contents()) : "")};
}

peer::peer(const net_address& at) : socket(sys_sockets.open(at.family))
{
    EXPECT_TRUE(sys_sockets.bind(socket, at));
}

std::optional<std::string> peer::Receive()
{
    std::array<byte, 9000> buffer;
    const int length = sys_sockets.receive(socket, buffer, partner);
    // An empty packet gives an empty text, which differs from no packet at all.
    return length < 0 ? std::nullopt : std::optional(std::string(AsText(buffer).substr(0, length)));
}

vsocket* peer::Join(const net_address& server)
{
    partner = server;
    Send(CONNECT_REQUEST);

    // Real sockets may take a moment each way.
    vsocket* connection = nullptr;
    std::optional<std::string> reply;
    // A reply is looked for before each try, and the first connection is kept, so the server is
    // not asked again once it has accepted.
    for (int tries = 0; tries < 10000 && !(reply = Receive()); tries++, Sys_Sleep())
        connection = connection ? connection : NET_CheckNewConnections();
    if (!connection || !reply)
        throw std::logic_error("no connection was made");
    // After four header bytes and the reply code, bytes 5 and 6 hold the port, low byte first:
    // 0x18 and 0x79 give 31000. Later sends then go to the connection's own socket.
    partner.port = static_cast<std::uint16_t>(byte((*reply)[5]) | byte((*reply)[6]) << 8);
    return connection;
}

std::string net_test::StartNetwork(std::vector<std::string> options)
{
    sys_sockets = SIMULATED_SOCKETS;
    return StartOnRealSockets(std::move(options));
}

std::string net_test::StartOnRealSockets(std::vector<std::string> options)
{
    StartCore();
    // The first argument is the program's name, so an empty one keeps the real options from being
    // taken for it.
    options.insert(options.begin(), "");
    COM_InitArgv(options);
    dedicated_mode = COM_CheckParm("-dedicated");
    Host_SetMaxClients();
    NET_Init();
    return TakeOutput();
}

std::string net_test::Ask(peer& asker, const std::string& packet)
{
    asker.partner = server;
    asker.Send(packet);
    // One call is enough because the simulated LAN delivers at once; Join has to try repeatedly
    // for real sockets.
    NET_CheckNewConnections();
    return asker.Receive().value_or("");
}

std::string net_test::Poll(double seconds, const std::function<void()>& each_step)
{
    constexpr double STEP_SECONDS = 0.01;
    // Time is moved by hand, so 1.7 seconds take about 170 steps and no real waiting. What
    // each_step sends is read by the engine in a later step.
    for (int step = 0; step * STEP_SECONDS < seconds; step++) {
        AdvanceClock(STEP_SECONDS);
        NET_Poll();
        each_step();
    }
    return TakeOutput();
}
