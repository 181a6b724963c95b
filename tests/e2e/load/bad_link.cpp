// A relay that loses, repeats, delays and so reorders packets.

#include "tests/e2e/load/bad_link.h"

#include "core/byte_reader.h"
#include "net/net.h"
#include "net/packet.h"
#include "platform/clock.h"

namespace {

constexpr double LOSS = 0.2;
constexpr double DUPLICATION = 0.2;
constexpr double JITTER_SECONDS = 0.2;
constexpr double STEP_SECONDS = 0.002;
// In an acceptance the port follows the packet's first word and the one byte that tells the kind
// of reply.
constexpr int ACCEPTED_PORT_OFFSET = PACKET_WORD_SIZE + 1;

}  // namespace

net_address LocalAddress(int port)
{
    return {address_family::internet, static_cast<std::uint16_t>(port), IP_LOOPBACK};
}

int OpenLocalSocket()
{
    const int socket = sys_sockets.open(address_family::internet);
    sys_sockets.bind(socket, LocalAddress(0));
    return socket;
}

// The worker is the last member declared, so its thread starts when the sockets, the lock and the
// maps that Step uses already exist.
bad_link::bad_link(int server_port)
    : accept_port(server_port), worker([this](const std::stop_token& stop) {
          for (; !stop.stop_requested(); Sys_Sleep(STEP_SECONDS))
              Step();
      })
{
}

bad_link::~bad_link()
{
    // Assigning an empty thread asks the old one to stop and joins it, so nothing uses the sockets
    // when they are closed below.
    worker = {};
    sys_sockets.close(front);
    for (const auto& [port, way] : routes)
        sys_sockets.close(way.socket);
}

std::vector<int> bad_link::ServerPorts()
{
    const std::lock_guard guard(lock);
    std::vector<int> ports{accept_port};
    for (const auto& [port, way] : routes) {
        if (way.server_port)
            ports.push_back(way.server_port);
    }
    return ports;
}

// The client is given only for a socket that faces the server.
void bad_link::Take(int socket, int client_port)
{
    const auto fraction = [this] { return std::uniform_real_distribution()(random); };
    std::array<byte, 2 * NET_MAX_PAYLOAD> packet;
    net_address sender;
    for (int size; (size = sys_sockets.receive(socket, packet, sender)) >= PACKET_WORD_SIZE;) {
        // A fifth of the packets is lost and a fifth of the rest doubled: of 100, about 20 vanish,
        // 16 go twice and 64 once.
        const int copies = !spoiled ? 1 : fraction() < LOSS ? 0 : fraction() < DUPLICATION ? 2 : 1;
        for (int copy = 0; copy < copies; copy++) {
            // The key is the time when the parcel is due. Each copy draws its own delay, which
            // lets later packets overtake earlier ones; without delays, equal times keep their
            // order of arrival.
            under_way.emplace(
                Sys_Seconds() + (spoiled ? fraction() * JITTER_SECONDS : 0),
                parcel{client_port ? client_port : sender.port, sender.port, {packet.begin(), packet.begin() + size}});
        }
    }
}

// Like the client for which it stands, a route follows the first acceptance and hears no other connection.
void bad_link::Deliver(parcel& due)
{
    // Each client gets its own socket towards the server, so the server's answers can be told
    // apart by the socket on which they arrive.
    if (!routes.contains(due.client_port))
        routes[due.client_port] = {OpenLocalSocket()};
    route& way = routes[due.client_port];
    const bool control = Packet_ReadWord(due.bytes) & PACKET_CONTROL;

    if (due.sender_port == due.client_port) {
        sys_sockets.send(way.socket, due.bytes, LocalAddress(control ? accept_port : way.server_port));
        return;
    }
    if (control && due.bytes[PACKET_WORD_SIZE] == REPLY_ACCEPT) {
        const std::span<byte> port = std::span(due.bytes).subspan(ACCEPTED_PORT_OFFSET);
        if (!way.server_port)
            way.server_port = byte_reader(port).Int32();
        // The buffer lies over the parcel's own bytes, so this replaces the server's port with the
        // relay's in place. Otherwise the client would go on to talk to the server directly.
        sizebuf rewritten{.data = port.data(), .maxsize = static_cast<int>(port.size())};
        MSG_WriteLong(rewritten, Port());
    }
    if (control || due.sender_port == way.server_port)
        sys_sockets.send(front, due.bytes, LocalAddress(due.client_port));
}

void bad_link::Step()
{
    const std::lock_guard guard(lock);
    Take(front, 0);
    // Take only adds to the parcels under way. New routes come from Deliver, which runs after this
    // loop over them.
    for (const auto& [port, way] : routes)
        Take(way.socket, port);
    for (; !under_way.empty() && under_way.begin()->first <= Sys_Seconds(); under_way.erase(under_way.begin()))
        Deliver(under_way.begin()->second);
}
