// The network front end: the one door through which server and client reach their connections.
#pragma once

#include "core/cvar.h"
#include "core/message.h"
#include "platform/sockets.h"

// The longest reliable message.
constexpr int NET_MAX_MESSAGE = 64000;

// The message bytes that one packet carries: a fragment of a reliable message, or a whole unreliable one.
constexpr int NET_MAX_PAYLOAD = 8000;

constexpr int NET_NAME_SIZE = 64;
constexpr int NET_STANDARD_PORT = 26000;

// Indexes of the network drivers.
enum { NET_DRIVER_LOOPBACK, NET_DRIVER_DATAGRAM };

// What NET_GetMessage returns. The send routines return NET_FAILED, NET_NOTHING (dropped) or NET_SENT.
enum { NET_FAILED = -1, NET_NOTHING = 0, NET_RELIABLE = 1, NET_UNRELIABLE = 2, NET_SENT = 1 };

// One connection. Its holder must forget it after NET_Close. Times are readings of net_time.
struct vsocket {
    vsocket* next = nullptr;
    double connect_time = 0;
    double last_message_time = 0;
    double last_send_time = 0;

    bool disconnected = true;
    bool failed = false;     // nothing more goes through; it waits for its holder to close it
    bool can_send = true;    // the last reliable message has arrived
    bool send_next = false;  // the next fragment of the reliable message is due
    int read_errors = 0;     // in a row

    int driver = NET_DRIVER_LOOPBACK;
    int lan_driver = 0;
    int socket = 0;
    vsocket* peer = nullptr;  // the other end of a loopback pair

    std::uint32_t ack_sequence = 0;
    std::uint32_t send_sequence = 0;
    std::uint32_t unreliable_send_sequence = 0;
    int send_length = 0;
    std::span<byte> send_data;  // what has not been acknowledged of the reliable message

    std::uint32_t receive_sequence = 0;
    std::uint32_t unreliable_receive_sequence = 0;
    int receive_length = 0;
    std::span<byte> receive_data;  // the fragments received so far, or the loopback queue

    net_address addr;
    char address[NET_NAME_SIZE] = "UNSET ADDRESS";
};

extern cvar hostname;

// Sys_Seconds at the last network operation.
extern double net_time;

// The server counts the connections in its client slots here.
extern int net_activeconnections;

// The port to listen on and to use for addresses that name none, and what the options or `port` made its default.
extern int net_hostport;
extern int net_default_hostport;

// Which LAN drivers run, and this machine's address on each.
extern bool tcpip_available;
extern bool ipx_available;
extern char my_tcpip_address[NET_NAME_SIZE];
extern char my_ipx_address[NET_NAME_SIZE];

// The server's client slots must have been sized.
void NET_Init();
void NET_Shutdown();

// Runs the scheduled procedures whose time has come.
void NET_Poll();

// Refreshes and returns net_time.
double NET_SetTime();

// The host is "local", a name from the server list or an address; without one, the only server that a search finds.
// Null when no connection was made.
vsocket* NET_Connect(const char* host);

// The next incoming connection, or null.
vsocket* NET_CheckNewConnections();

// This and the routines below accept a null or closed connection.
void NET_Close(vsocket* connection);

// Leaves the next message in net_message. NET_FAILED means that the connection is lost.
int NET_GetMessage(vsocket* connection);

// True when the connection can take a new reliable message.
bool NET_CanSend(vsocket* connection);

int NET_SendMessage(vsocket* connection, const sizebuf& message);
int NET_SendUnreliable(vsocket* connection, const sizebuf& message);

// Sends a reliable message to every client and waits for its delivery. Returns how many had not received it in time.
int NET_SendToAll(const sizebuf& message, double seconds);
