// What the front end and the network drivers share. Private to this folder.
#pragma once

#include "net/net.h"

struct net_driver_entry_t {
    const char* name;
    bool initialized;

    bool (*init)();
    void (*listen)(bool on);
    void (*search_for_hosts)(bool transmit);
    vsocket* (*connect)(const char* host);
    vsocket* (*check_new_connections)();
    int (*get_message)(vsocket& connection);
    int (*send_message)(vsocket& connection, const sizebuf& message);
    int (*send_unreliable)(vsocket& connection, const sizebuf& message);
    bool (*can_send)(vsocket& connection);
    bool (*can_send_unreliable)(vsocket& connection);
    void (*close)(vsocket& connection);
    void (*shutdown)();
};

extern std::array<net_driver_entry_t, 2> net_drivers;

// The index of the driver being asked for a connection or for servers.
extern int net_driver_level;

// Drivers other than the loopback take new connections.
extern bool net_listening;

// The two lists that hold every connection record, newest first.
extern vsocket* net_active_sockets;
extern vsocket* net_free_sockets;

// Totals over all datagram connections.
struct net_statistics {
    std::int64_t unreliable_messages_sent = 0;
    std::int64_t unreliable_messages_received = 0;
    std::int64_t reliable_messages_sent = 0;
    std::int64_t reliable_messages_received = 0;
    std::int64_t packets_sent = 0;
    std::int64_t packets_resent = 0;
    std::int64_t packets_received = 0;
    std::int64_t received_duplicates = 0;
    std::int64_t short_packets = 0;
    std::int64_t dropped_datagrams = 0;
};

extern net_statistics net_stats;

// A fresh record for the driver being called; null when none is free or the server is full.
vsocket* NET_NewVSocket();
void NET_FreeVSocket(vsocket& connection);
