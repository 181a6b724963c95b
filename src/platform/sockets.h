// Non-blocking datagram sockets for UDP and IPX, and the look-up of host names.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

enum class address_family : byte { none, internet, ipx };

constexpr std::uint32_t IP_ANY = 0;
constexpr std::uint32_t IP_LOOPBACK = 0x7f000001;
constexpr std::uint32_t IP_BROADCAST = 0xffffffff;

// Numbers are in the machine's byte order.
struct net_address {
    address_family family = address_family::none;
    std::uint16_t port = 0;      // under IPX, the socket number
    std::uint32_t network = 0;   // the IPv4 address, or the IPX network number
    std::array<byte, 6> node{};  // IPX only

    // The IPv4 address of this machine that the peer's packet reached. Packets to the peer leave from there, since
    // it accepts none from another. IP_ANY leaves the choice to the system.
    std::uint32_t via = IP_ANY;
};

// In place of a socket or a byte count.
constexpr int SOCKET_FAILED = -1;
constexpr int SOCKET_WOULD_BLOCK = -2;

// The calls that reach the system, gathered so that a simulated network can take their place.
struct socket_layer {
    int (*open)(address_family family);
    void (*close)(int socket);
    bool (*bind)(int socket, const net_address& address);
    bool (*allow_broadcast)(int socket);

    // An address of no family when the socket has none.
    net_address (*bound_address)(int socket);

    // 1 when a packet waits, even an empty one; else 0 or SOCKET_FAILED.
    int (*packet_waiting)(int socket);

    // Takes one packet, cut to the buffer. A refusal of an earlier packet counts as SOCKET_WOULD_BLOCK.
    int (*receive)(int socket, std::span<byte> buffer, net_address& from);
    int (*send)(int socket, byte_span packet, const net_address& to);

    std::optional<std::string> (*machine_name)();

    // The IPv4 addresses of the interfaces that are up, loopback excepted.
    std::vector<std::uint32_t> (*interface_addresses)();

    // These two may block for long: call them through the routines below.
    std::optional<std::uint32_t> (*address_of_name)(const std::string& name);
    std::optional<std::string> (*name_of_address)(std::uint32_t ip);
};

extern socket_layer sys_sockets;

// Called again and again while a look-up is under way; false gives the look-up up.
using lookup_hook = bool (*)();

std::optional<std::uint32_t> Sys_LookUpAddress(const std::string& name, lookup_hook keep_waiting);
std::optional<std::string> Sys_LookUpName(std::uint32_t ip, lookup_hook keep_waiting);

// An address in dotted numbers.
std::optional<std::uint32_t> Sys_ParseIpAddress(const char* text);
