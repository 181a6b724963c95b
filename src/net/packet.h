// The packets of the datagram driver as they travel. Private to this folder.
#pragma once

#include "net/lan.h"

// Every packet opens with a big-endian word: these flags, and its length in the low half.
constexpr std::uint32_t PACKET_LENGTH_MASK = 0x0000ffff;
constexpr std::uint32_t PACKET_DATA = 0x00010000;
constexpr std::uint32_t PACKET_ACKNOWLEDGEMENT = 0x00020000;
constexpr std::uint32_t PACKET_END_OF_MESSAGE = 0x00080000;
constexpr std::uint32_t PACKET_UNRELIABLE = 0x00100000;
constexpr std::uint32_t PACKET_CONTROL = 0x80000000;
constexpr int PACKET_WORD_SIZE = 4;

constexpr const char* NET_GAME_NAME = "VEXAL";
constexpr int NET_PROTOCOL_VERSION = 3;

// A control packet needs no connection. After its word come one of these and fields in the message encoding.
enum control_code {
    REQUEST_CONNECT = 1,       // game name, protocol version
    REQUEST_SERVER_INFO = 2,   // game name, protocol version
    REQUEST_PLAYER_INFO = 3,   // byte: which of the active players
    REQUEST_RULE_INFO = 4,     // the name of the rule before, or an empty one
    REPLY_ACCEPT = 0x81,       // long: the port opened for this client
    REPLY_REJECT = 0x82,       // the reason
    REPLY_SERVER_INFO = 0x83,  // address, host name, level, bytes: players, most players, protocol version
    REPLY_PLAYER_INFO = 0x84,  // byte: number, name, longs: colours, frags, seconds connected, address
    REPLY_RULE_INFO = 0x85,    // name and value; nothing after the last rule
};

std::uint32_t Packet_ReadWord(byte_span bytes);
void Packet_WriteWord(std::span<byte> bytes, std::uint32_t word);

// One LAN driver's socket, with a peer to which control packets go. They are built and parsed in net_message.
struct control_link {
    const lan_driver_entry_t* lan = nullptr;
    int socket = SOCKET_FAILED;
    net_address peer;
};

enum class control_result { nothing, failed, malformed, valid };

// Takes one packet and makes its sender the link's peer. The reader of a valid one stands at its code.
control_result Control_Read(control_link& link);

// Starts a packet; the caller adds its fields to net_message.
void Control_Begin(control_code code);

// Starts a request with the game's name and the protocol version.
void Control_BeginGreeting(control_code code);

void Control_Send(const control_link& link);
void Control_Broadcast(const control_link& link);

// The address under which the peer whose packet was read last reaches the link's socket.
net_address Control_OwnAddress(const control_link& link);
