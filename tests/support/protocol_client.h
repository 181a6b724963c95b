// A small player of its own that speaks the game's protocol over real UDP, with none of the engine's network code.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "net/protocol.h"
#include "platform/sockets.h"

struct seen_entity {
    int flags = 0;  // of its last update
    int model = 0, frame = 0, colormap = 0, skin = 0, effects = 0;
    vec3 origin, angles;
    float alpha = 1, scale = 1, glow_size = 0;
    vec3 glow_color;
};

struct seen_player {
    std::string name;
    int frags = 0;
    int colors = 0;
};

// What the server has said since its last server information.
struct level_view {
    int signon = SIGNON_NONE;
    int protocol = 0, game_type = 0, view_entity = 0;
    std::string title;
    std::vector<std::string> models{""}, sounds{""};
    std::vector<seen_player> players;
    std::map<int, std::string> light_styles;
    std::map<int, seen_entity> baselines;
    std::array<int, MAX_STATS> stats{};
    bool paused = false;

    // From the last datagram.
    float time = 0;
    std::map<int, seen_entity> entities;
    int status_flags = 0, items = 0;
    vec3 velocity;

    std::vector<std::string> sounds_heard;
    std::map<int, int> message_counts;  // by server_message
};

class protocol_client {
public:
    // `pass_time` is called whenever the client waits: by default it sleeps, but it may run the server's frames
    // instead.
    explicit protocol_client(int server_port, std::function<void()> pass_time = nullptr);
    protocol_client(const protocol_client&) = delete;
    protocol_client& operator=(const protocol_client&) = delete;
    ~protocol_client();

    // False when the server refuses; the reason is then in `printed`.
    bool Connect();

    // Connects and signs on, up to the first entity update.
    bool Join(std::string_view player_name);

    void Command(std::string_view text);
    void SendReliable(std::vector<byte> message);
    void SendUnreliable(byte_span message);

    // Takes in what has arrived, answers it, and sends the move when there was a datagram. Never waits.
    void Poll();

    // These fail the test when the wait is in vain.
    bool WaitUntil(const std::function<bool()>& condition);
    void WaitDatagrams(int count);

    // Returns what was printed after the last such wait, up to and including the text.
    std::string WaitForText(std::string_view text);

    // The player's own entity in the last datagram.
    const seen_entity& Self() const { return level.entities.at(level.view_entity); }

    // Sent with every move. The impulse is sent once.
    movecmd_t move;
    int buttons = 0;
    int impulse = 0;

    bool signs_on = true;      // answers the stages of the sign-on
    bool acknowledges = true;  // without this, reliable messages pile up on the server

    level_view level;
    std::string printed;
    std::string stuffed;  // and executed texts
    int datagram_count = 0;
    std::size_t largest_datagram = 0;
    bool disconnected = false;

private:
    void SendPacket(std::uint32_t flags, std::uint32_t sequence, byte_span payload);
    void SendMove();
    void Receive(byte_span packet);
    void ReceiveControl(byte_reader in);
    void Parse(byte_span message);
    void ParseCommand(int command, byte_reader& in);
    void AnswerSignon();

    std::function<void()> pass_time;
    int socket;
    net_address server;
    enum class state { asking, accepted, refused } connection = state::asking;
    std::string name = "player";

    std::deque<std::vector<byte>> outbox;  // the first is on its way
    double resend_time = 0;
    std::uint32_t send_sequence = 0, unreliable_sequence = 0, receive_sequence = 0;
    std::vector<byte> fragments;
    std::size_t text_taken = 0;
};
