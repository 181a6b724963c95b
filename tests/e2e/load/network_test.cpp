// Games over a bad link, under a flood of junk, with clients that vanish, and in a crowded level.

#include <list>

#include "core/text.h"
#include "net/packet.h"
#include "platform/clock.h"
#include "tests/e2e/load/bad_link.h"
#include "tests/e2e/load/rig.h"
#include "tests/support/level_test.h"

namespace {

using namespace std::string_literals;

constexpr int JUNK_PACKETS = 100000;
constexpr int JUNK_PER_MILLISECOND = 20;

// Random bytes, or a proper packet with a few bytes changed, cut off or added; mostly with the right length in its
// head.
std::string Junk(std::mt19937& random)
{
    static const std::string MODELS[] = {
        "\x80\0\0\0\x01VEXAL\0\x02"s,          "\x80\0\0\0\x02VEXAL\0\x03"s,  "\x80\0\0\0\x03\x01"s,
        "\x80\0\0\0\x04teamplay\0"s,           "\x80\0\0\0\x81\x01\x02\0\0"s, "\0\x02\0\0\0\0\0\x04"s,
        "\0\x09\0\0\0\0\0\x04\x04say junk\0"s, "\0\x10\0\0\x7f\0\0\0\x02"s,   ""s};
    std::string packet = MODELS[random() % std::size(MODELS)];
    if (packet.empty() || random() % 4 == 0)
        packet.resize(random() % (random() % 100 == 0 ? 9000 : 40), static_cast<char>(random()));
    for (unsigned changes = random() % 3; changes > 0 && !packet.empty(); changes--)
        packet[random() % packet.size()] = static_cast<char>(random());
    if (packet.size() >= PACKET_WORD_SIZE && random() % 8 != 0)
        packet.replace(2, 2, {static_cast<char>(packet.size() >> 8), static_cast<char>(packet.size())});
    const bool would_join = packet.find("\x01VEXAL\0\x03"s) == PACKET_WORD_SIZE;
    return would_join ? "" : packet;
}

// Players stand 48 units apart in a column, in the order that they joined, which the link decides. Each walks out along
// its own ray of a fan that opens as the column rises: no two rays meet, and one that turns by no more than the fan's
// half of 22.5 degrees leaves the column before it comes near a player who has yet to start.
vec3 FanAngles(const protocol_client& client)
{
    constexpr float FAN_STEP_DEGREES = 3;
    const int place = client.level.view_entity - 1;
    return {0, (static_cast<float>(place) - (MAX_CLIENTS - 1) / 2.0f) * FAN_STEP_DEGREES, 0};
}

// How far the player has walked from where it stood, as it last saw itself.
float Walked(const protocol_client& client)
{
    return VectorLength(client.Self().origin - vec3{0, (client.level.view_entity - 1) * 48.0f, 24});
}

void SendJunk(bad_link& link)
{
    const int socket = OpenLocalSocket();
    std::mt19937 random;
    for (int sent = 0; sent < JUNK_PACKETS; Sys_Sleep()) {
        const std::vector<int> ports = link.ServerPorts();
        for (int burst = 0; burst < JUNK_PER_MILLISECOND; burst++, sent++)
            sys_sockets.send(socket, AsBytes(Junk(random)), LocalAddress(ports[random() % ports.size()]));
    }
    sys_sockets.close(socket);
}

// What the speaker has said, as the client heard it.
std::string HeardFrom(const protocol_client& client, int speaker)
{
    const std::string prefix = COM_Format("\1p%i: ", speaker);
    std::string heard;
    for (const std::string& line : Lines(client.printed)) {
        if (line.starts_with(prefix))
            heard += line.substr(prefix.size()) + ' ';
    }
    return heard;
}

class LoadNetwork : public testing::Test {
protected:
    LoadNetwork() { hall.Room({-1024, -1024, 0}, {1024, 1024, 256}); }

    void StartServer(int slots, std::string_view rules = "")
    {
        WriteTestLevel(folder, "hall", hall, rules);
        server.emplace(folder, std::vector{"-dedicated"s, std::to_string(slots), "-port"s, std::to_string(port)});
        server->Run("sys_ticrate 0.02; map hall");
    }

    // A real client with the server's data.
    void StartPlayer(int server_port, std::string_view rules = "")
    {
        WriteTestLevel(player_folder, "hall", hall, rules);
        player.emplace(player_folder, std::vector{"-nosound"s, "-port"s, std::to_string(server_port)});
    }

    int EntitiesSeenByPlayer()
    {
        const std::vector<std::string> lines = Lines(player->Run("entities"));
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [](const std::string& line) { return Contains(line, BOX_MODEL); }));
    }

    void RunForwardInACrowd(int crowd)
    {
        player->Run("+forward");
        const double deadline = Sys_Seconds() + PATIENCE_SECONDS;
        while (!Contains(player->Run("viewpos"), "(1007 ") && Sys_Seconds() < deadline) {
        }
        EXPECT_TRUE(Contains(player->Run("-forward; viewpos"), "(1007 ")) << "at the far wall";
        EXPECT_EQ(EntitiesSeenByPlayer(), crowd + 1);
    }

    const int port = FreeUdpPort();
    map_source hall;
    test_folder folder, player_folder;
    std::optional<steered_engine> server, player;
};

TEST_F(LoadNetwork, SixteenPlayOverABadLinkWhileAStrangerFloodsTheServer)
{
    StartServer(MAX_CLIENTS);
    bad_link link(port);
    const int speeches = LoadSize(3, 100);
    std::string whole_speech;
    for (int line = 0; line < speeches; line++)
        whole_speech += std::to_string(line) + ' ';

    constexpr float WALK_UNITS = 100;
    std::atomic<int> joined = 0, finished = 0;
    const auto play = [&](protocol_client& client, int number) {
        const bool in_game = client.Join(COM_Format("p%i", number));
        EXPECT_TRUE(in_game) << client.printed;
        client.move = {.view_angles = FanAngles(client), .forward_move = 320};
        joined++;
        client.WaitUntil([&] { return joined > MAX_CLIENTS; });
        for (int line = 0; in_game && line < speeches && !testing::Test::HasFailure(); line++) {
            client.Command("say " + std::to_string(line));
            client.WaitForText(COM_Format("p%i: %i\n", number, line));
        }
        // The walk takes the server's game time, which falls behind the clock when its frames are slow.
        if (in_game)
            client.WaitUntil([&] { return Walked(client) > WALK_UNITS; });
        finished++;
        client.WaitUntil([&] { return finished > MAX_CLIENTS; });
        client.WaitForText("the end");
    };

    std::list<protocol_client> clients;
    {
        std::vector<std::jthread> threads;
        for (int number = 0; number < MAX_CLIENTS; number++)
            threads.emplace_back(play, std::ref(clients.emplace_back(link.Port(), [] { Sys_Sleep(0.01); })), number);
        while (joined < MAX_CLIENTS)
            Sys_Sleep();
        joined++;
        SendJunk(link);
        while (finished < MAX_CLIENTS)
            Sys_Sleep();
        server->Type("say the end");
        finished++;
    }

    for (const protocol_client& client : clients) {
        for (int speaker = 0; speaker < MAX_CLIENTS; speaker++)
            EXPECT_EQ(HeardFrom(client, speaker), whole_speech);
        EXPECT_FALSE(Contains(client.printed, "junk"));
        EXPECT_GT(Walked(client), WALK_UNITS);
    }
    EXPECT_TRUE(Contains(server->Run("status"), "players: 16 active"));
    EXPECT_FALSE(Contains(server->Output(), "removed"));
}

TEST_F(LoadNetwork, ARealClientFollowsLevelChangesOverABadLink)
{
    StartServer(2);
    bad_link link(port);
    link.spoiled = false;  // a client gives up after three requests
    StartPlayer(link.Port());
    player->Run("max_fps 50; connect 127.0.0.1", "improved aim");
    link.spoiled = true;

    for (int level = 0; level < LoadSize(2, 40); level++) {
        player->Run("say ready", ": ready");
        player->Send("");
        server->Run("changelevel hall");
        player->Await("improved aim");
    }
    player->Run("say ready", ": ready");
}

TEST_F(LoadNetwork, ClientsThatVanishAtAnyStageOfTheSignOnLeaveNothingBehind)
{
    const std::vector<std::string> steps{"prespawn", "spawn", "begin"};
    StartServer(5);
    std::list<protocol_client> silent;
    EXPECT_TRUE(silent.emplace_back(port).Connect());
    for (std::size_t taken = 0; taken <= steps.size(); taken++) {
        protocol_client& client = silent.emplace_back(port);
        client.signs_on = false;
        ASSERT_TRUE(client.Connect());
        for (std::size_t step = 0; step <= taken; step++) {
            client.WaitUntil([&] { return client.level.signon > static_cast<int>(step); });
            if (step < taken)
                client.Command(steps[step]);
        }
    }
    EXPECT_FALSE(protocol_client(port).Connect()) << "the server is full";

    server->Run("net_messagetimeout 0.2");
    for (std::size_t gone = 0; gone < silent.size(); gone++)
        server->WaitFor(" removed\n");
    EXPECT_TRUE(Contains(server->Run("net_messagetimeout 300; status"), "players: 0 active"));

    std::list<protocol_client> newcomers;
    for (std::size_t count = 1; count <= silent.size(); count++) {
        ASSERT_TRUE(newcomers.emplace_back(port).Join("newcomer"));
        EXPECT_EQ(newcomers.back().level.entities.size(), count) << "nobody's body is left standing";
    }
}

// A thousand in the hall, of which every fourth spins, and a thousand in a sealed cellar.
constexpr const char* CROWD_RULES = R"(
    void spinner() { thing(); self.move_type = MOVETYPE_NOCLIP; self.angular_velocity = [0, 90, 0]; })";

void AddCrowds(map_source& map)
{
    map.Room({-1024, -1024, -1024}, {1024, 1024, -768});
    for (int number = 0; number < 1000; number++) {
        const vec3 place{static_cast<float>(number % 40 * 48 - 960), static_cast<float>(number / 40 * 64 - 800), 128};
        map.Entity("thing", place - vec3{0, 0, 1024}).Entity(number % 4 ? "thing" : "spinner", place);
    }
}

TEST_F(LoadNetwork, TwoThousandEntitiesArePlayedOverLoopback)
{
    AddCrowds(hall);
    StartPlayer(port, CROWD_RULES);
    player->Run("host_framerate 0.1\n" + EnterMapCommands("hall"));
    RunForwardInACrowd(1000);
    player->Quit();
}

TEST_F(LoadNetwork, TwoThousandEntitiesArePlayedOverUdp)
{
    AddCrowds(hall);
    StartServer(MAX_CLIENTS, CROWD_RULES);
    StartPlayer(port, CROWD_RULES);
    server->Run("host_framerate 0.1");
    player->Run("connect 127.0.0.1", "improved aim");
    RunForwardInACrowd(1000);
    player->Quit();
    server->Quit();
}

}  // namespace
