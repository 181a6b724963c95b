// Server messages for a client under test.
#include "tests/support/packet.h"

#include "sample/writers/map.h"

// Model numbers on the wire start at 1, so the order must match the enum in the header:
// PLAYER_MODEL is 3, the third name here.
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
    // An empty string ends each list of names, so no model name may be empty itself.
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
    // The flags' low byte goes first and, through UPD_SIGNAL, doubles as the message's command.
    // The number takes one byte, so it must stay below 256. Yaw goes between y and z because the
    // protocol alternates origin and angle by axis.
    Short(FLAGS).Bytes({number, model, effects});
    return Coord(origin.x).Coord(origin.y).Bytes({yaw_byte}).Coord(origin.z);
}

packet& packet::Player(int health, bool on_ground, int forward_speed)
{
    // Speed travels in steps of 16: 320 is sent as 20, and a remainder is dropped.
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
    // The server information goes first because a client starts a new level on it, and the later
    // messages refer to its models.
    packet messages = Packet().ServerInfo(LEVEL_MODELS, slots, 1).Bytes({svc_setview}).Short(1);
    messages.Bytes({svc_signonnum, 1, svc_signonnum, 2, svc_signonnum, 3});
    return messages.Time(0.95f).Time(1).Player(100).Entity(1, PLAYER_MODEL, PLAYER_ORIGIN);
}

void WriteScriptedLevel(const test_folder& folder)
{
    map_source map;
    map.Room({-512, -512, 0}, {512, 512, 256}).Entity("info_player_start", PLAYER_ORIGIN);
    // As the map's only brush entity it becomes inline model *1, the second name in LEVEL_MODELS.
    map.BrushEntity("func_wall").Box({-64, -8, 0}, {64, 8, 128});
    folder.Write("maps/room.bsp", BuildMap(map).bsp);
}

void AddDemoFrame(byte_writer& demo, const packet& messages, const vec3& angles)
{
    // The length counts the message bytes alone, without the angles between it and them.
    demo.Int32(messages.out.Size()).Vector(angles).Append(messages.out.bytes);
}
