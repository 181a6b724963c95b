// A relay between clients and a server on this machine that loses, repeats, delays and so reorders packets.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/sockets.h"

net_address LocalAddress(int port);

// A socket on 127.0.0.1 with a port of the system's choice.
int OpenLocalSocket();

class bad_link {
public:
    explicit bad_link(int server_port);
    ~bad_link();

    // What clients take for the server's port.
    int Port() const { return sys_sockets.bound_address(front).port; }

    // The server's accept port, and those that it has opened for the clients.
    std::vector<int> ServerPorts();

    std::atomic<bool> spoiled = true;  // without this it passes everything at once

private:
    struct route {
        int socket;           // towards the server
        int server_port = 0;  // from the first acceptance that reached the client
    };

    struct parcel {
        int client_port;
        int sender_port;  // the client's own on the way to the server
        std::vector<byte> bytes;
    };

    void Take(int socket, int client_port);
    void Deliver(parcel& due);
    void Step();

    int accept_port;
    int front = OpenLocalSocket();
    std::mutex lock;
    std::map<int, route> routes;  // by the client's port
    std::multimap<double, parcel> under_way;
    std::mt19937 random;
    std::jthread worker;
};
