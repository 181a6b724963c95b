// The LAN drivers, which carry single packets for the datagram driver. Private to this folder.
#pragma once

#include "net/net.h"

// The 8-byte header and the most that follows it.
constexpr int NET_HEADER_SIZE = 8;
constexpr int NET_MAX_PACKET = NET_HEADER_SIZE + NET_MAX_PAYLOAD;

// How many packets one look at a socket takes at most, so that a flood cannot hold up the frame.
constexpr int NET_MAX_PACKETS_AT_ONCE = 512;

enum class address_match { other_host, other_port, same };

// What becomes of a socket that a LAN driver cannot open: nothing is said, a line says why, or the program ends.
enum class socket_failure { quiet, reported, fatal };

// Prints the message, or ends the program with it, as the failure asks.
void NET_ReportSocketFailure(socket_failure failure, const std::string& message);

// A dedicated server that cannot listen while it starts has nothing to keep. Anywhere else a port that another program
// holds leaves the driver without its accept socket, and the next `listen` or `port` tries again.
socket_failure NET_AcceptSocketFailure();

// Sockets are SOCKET_FAILED when there is none. Transfers give a byte count, SOCKET_WOULD_BLOCK or SOCKET_FAILED.
struct lan_operations {
    const char* name;

    // Returns the control socket, from which searches are made.
    int (*init)();
    void (*shutdown)();
    void (*listen)(bool on);

    // Port 0 stands for any free one.
    int (*open_socket)(int port);
    void (*close_socket)(int socket);
    bool (*connect)(int socket, const net_address& address);

    // The accept socket, when a packet waits on it.
    int (*check_new_connections)();

    int (*read)(int socket, std::span<byte> buffer, net_address& from);
    int (*write)(int socket, byte_span packet, const net_address& to);
    int (*broadcast)(int socket, byte_span packet);

    std::string (*addr_to_string)(const net_address& address);
    std::optional<net_address> (*string_to_addr)(const char* text);
    net_address (*get_socket_addr)(int socket);
    std::string (*get_name_from_addr)(const net_address& address);
    std::optional<net_address> (*get_addr_from_name)(const char* name);
    address_match (*addr_compare)(const net_address& a, const net_address& b);
};

extern const lan_operations UDP_OPERATIONS;
extern const lan_operations IPX_OPERATIONS;

struct lan_driver_entry_t : lan_operations {
    int index = 0;  // in lan_drivers
    bool initialized = false;
    int control_socket = SOCKET_FAILED;
};

extern std::array<lan_driver_entry_t, 2> lan_drivers;
