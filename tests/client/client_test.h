// A whole client whose server is the test itself, at the other end of the loopback connection.
#pragma once

#include <functional>

#include "client/state.h"
#include "tests/support/engine_test.h"
#include "tests/support/packet.h"

class client_test : public engine_test {
protected:
    // Starts the client with the engine's default settings and leaves it disconnected.
    void Start(const std::vector<std::string>& options = {});

    void Connect();

    // Connects and signs on, starting the client first if need be.
    void Join(int slots = 1);

    // Sends the messages and runs a frame. Returns what was printed.
    std::string Deliver(const packet& messages);

    // The same, after the time and an update of the player.
    std::string Tick(const packet& messages = {}, const vec3& player_origin = PLAYER_ORIGIN);

    // Runs frames, for as long in real time as another program may need. Returns what was printed.
    std::string RunUntil(const std::function<bool()>& condition);

    // What the client has sent since the last call. A move is a whole message; commands are joined by '|'.
    struct sent_messages {
        std::vector<file_bytes> moves;
        std::string commands;
    };
    sent_messages TakeSent();

    vsocket* server_end = nullptr;
    float server_time = 1;

private:
    bool started = false;
};
