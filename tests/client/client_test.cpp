// The test's side of a client's connection.
#include "tests/client/client_test.h"

#include <utility>

#include "core/keys.h"
#include "core/text.h"
#include "net/net.h"
#include "sample/writers/map.h"

const std::vector<std::string> LEVEL_MODELS = {"maps/room.bsp", "*1", "progs/player.mdl", "progs/missile.mdl",
                                               "progs/fx_infocam.mdl"};

packet& packet::Bytes(std::initializer_list<int> values)
{
    for (const int value : values)
        out.Byte(value);
    return *this;
}

packet& packet::Short(int value)
{
    out.Int16(value);
    return *this;
}

packet& packet::Long(int value)
{
    out.Int32(value);
    return *this;
}

packet& packet::Float(float value)
{
    out.Float(value);
    return *this;
}

packet& packet::String(std::string_view text)
{
    out.Text(text).Byte(0);
    return *this;
}

packet& packet::ServerInfo(const std::vector<std::string>& models, int slots, int sound_count)
{
    Bytes({svc_serverinfo}).Long(PROTOCOL_STANDARD).Bytes({slots, GAME_COOP}).String("The Room");
    for (const std::string& model : models)
        String(model);
    String("");
    for (int sound = 0; sound < sound_count; sound++)
        String("misc/talk.wav");
    return String("");
}

packet& packet::Entity(int number, int model, const vec3& origin, int yaw_byte, int effects)
{
    constexpr int FLAGS =
        UPD_SIGNAL | UPD_MOREBITS | UPD_MODEL | UPD_EFFECTS | UPD_ORIGIN1 | UPD_ORIGIN2 | UPD_ANGLE2 | UPD_ORIGIN3;
    Short(FLAGS).Bytes({number, model, effects});
    return Coord(origin.x).Coord(origin.y).Bytes({yaw_byte}).Coord(origin.z);
}

packet& packet::Player(int health, bool on_ground, int forward_speed)
{
    Bytes({svc_clientdata}).Short(CDB_VELOCITY1 | (on_ground ? CDB_ONGROUND : 0)).Bytes({forward_speed / 16});
    return Long(0).Short(health).Bytes({0, 0, 0, 0, 0, 0});
}

packet& packet::Beam(int kind, int entity, const vec3& start, const vec3& end)
{
    return Bytes({svc_temp_entity, kind}).Short(entity).Position(start).Position(end);
}

packet Packet(std::initializer_list<int> first_bytes)
{
    return packet{}.Bytes(first_bytes);
}

packet SignOnPacket(int slots)
{
    packet messages = Packet().ServerInfo(LEVEL_MODELS, slots, 1).Bytes({svc_setview}).Short(1);
    messages.Bytes({svc_signonnum, 1, svc_signonnum, 2, svc_signonnum, 3});
    return messages.Time(0.95f).Time(1).Player(100).Entity(1, PLAYER_MODEL, PLAYER_ORIGIN);
}

void client_test::Start(const std::vector<std::string>& options)
{
    map_source map;
    map.Room({-512, -512, 0}, {512, 512, 256}).Entity("info_player_start", PLAYER_ORIGIN);
    map.BrushEntity("func_wall").Box({-64, -8, 0}, {64, 8, 128});
    folder.Write("maps/room.bsp", BuildMap(map).bsp);
    StartClient(options);
    started = true;
}

void client_test::Connect()
{
    Run("connect local");
    server_end = NET_CheckNewConnections();
    key_dest = key_destination::game;
    server_time = 1;
}

void client_test::Join(int slots)
{
    if (!started)
        Start();
    if (server_end)
        Run("disconnect");
    Connect();
    const std::string output = Deliver(SignOnPacket(slots));
    ASSERT_EQ(cls.signon, SIGNON_COMPLETE) << output;
    RunFrames(1);
    TakeSent();
}

std::string client_test::Deliver(const packet& messages)
{
    file_bytes bytes = messages.out.bytes;
    const int size = messages.out.Size();
    EXPECT_EQ(NET_SendMessage(server_end, {.data = bytes.data(), .maxsize = size, .cursize = size}), NET_SENT);
    return RunFrames(1);
}

std::string client_test::Tick(const packet& messages, const vec3& player_origin)
{
    server_time += FRAME_SECONDS;
    packet all = Packet().Time(server_time).Entity(1, PLAYER_MODEL, player_origin);
    all.out.Append(messages.out.bytes);
    return Deliver(all);
}

client_test::sent_messages client_test::TakeSent()
{
    sent_messages sent;
    while (NET_GetMessage(server_end) > 0) {
        if (net_message.data[0] == clc_move) {
            sent.moves.emplace_back(net_message.data, net_message.data + net_message.cursize);
            continue;
        }
        for (MSG_BeginReading(); MSG_ReadByte() == clc_stringcmd;)
            sent.commands.append(sent.commands.empty() ? "" : "|").append(MSG_ReadString());
    }
    return sent;
}

testing::AssertionResult Near(const vec3& actual, const vec3& expected, float tolerance)
{
    if (VectorLength(actual - expected) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << COM_Format("(%g %g %g) is not (%g %g %g)", actual.x, actual.y, actual.z,
                                                     expected.x, expected.y, expected.z);
}
