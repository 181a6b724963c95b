// The network layer on a simulated LAN, and peers that speak to it in raw bytes.
#pragma once

#include <deque>
#include <functional>
#include <map>

#include "net/net.h"
#include "tests/support/engine_test.h"

using namespace std::string_literals;

constexpr std::uint32_t OWN_IP = 0xc0a80105;  // 192.168.1.5
constexpr std::array<byte, 6> OWN_NODE{0x02, 0, 0, 0, 0, 0x05};

constexpr std::uint32_t DATA = 0x00010000;
constexpr std::uint32_t ACK = 0x00020000;
constexpr std::uint32_t LAST_DATA = 0x00090000;
constexpr std::uint32_t UNRELIABLE = 0x00100000;

std::string BigEndian(std::uint32_t word);
std::string LittleEndian(std::uint32_t word);
std::string Packet(std::uint32_t flags, std::uint32_t sequence, const std::string& payload = "");
std::string ControlPacket(const std::string& fields);

inline const std::string CONNECT_REQUEST = "\x80\0\0\x0c\x01VEXAL\0\x03"s;

// Host 192.168.1.n.
net_address LanAddress(int host, int port);

// Bytes in which any misplaced stretch shows.
std::string Pattern(int length, int seed = 0);

void AdvanceClock(double seconds);

int SendReliable(vsocket* connection, std::string text);
int SendUnreliable(vsocket* connection, std::string text);

// The kind of the next message and, when there is one, its bytes.
std::pair<int, std::string> NextMessage(vsocket* connection);

// A socket that the test works by hand, on whichever socket layer is in place.
class peer {
public:
    explicit peer(const net_address& at);
    peer(const peer&) = delete;
    ~peer() { sys_sockets.close(socket); }

    void Send(const std::string& packet) const { sys_sockets.send(socket, AsBytes(packet), partner); }

    // The sender becomes the partner.
    std::optional<std::string> Receive();

    // Asks the engine for a connection and returns the server's end of it.
    vsocket* Join(const net_address& server);

    net_address partner;

private:
    int socket;
};

struct simulated_lan {
    struct endpoint {
        net_address address;
        std::deque<std::pair<net_address, std::string>> waiting;
    };
    std::map<int, endpoint> sockets;
    int next_socket = 3;

    std::string machine_name = "attic.example.org";
    bool out_of_sockets = false;
    bool reads_fail = false;

    // Runs whenever the engine finds nothing to read, which is where it waits for other machines.
    std::function<void()> while_waiting;
};

extern simulated_lan lan;

class net_test : public engine_test {
protected:
    ~net_test() override { NET_Shutdown(); }

    // Both return what start-up printed.
    std::string StartNetwork(std::vector<std::string> options = {"-dedicated", "4"});
    std::string StartOnRealSockets(std::vector<std::string> options);

    // Sends a packet to the accept socket and returns the reply, or an empty text.
    std::string Ask(peer& asker, const std::string& packet);

    // Runs the scheduled procedures for that long and returns what they printed.
    std::string Poll(
        double seconds, const std::function<void()>& each_step = [] {});

    const net_address server = LanAddress(5, 26000);
};
