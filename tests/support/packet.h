// Server messages for a client under test, and a small level for them to be about.
#pragma once

#include "net/protocol.h"
#include "sample/writers/bytes.h"
#include "tests/support/test_folder.h"

// Server messages, written value by value.
struct packet {
    byte_writer out;

    packet& Bytes(std::initializer_list<int> values);
    packet& Short(int value);
    packet& Long(int value);
    packet& Float(float value);
    packet& Coord(float value) { return Short(Truncate(value * 8)); }
    packet& Position(const vec3& point) { return Coord(point.x).Coord(point.y).Coord(point.z); }
    packet& String(std::string_view text);

    // Whole messages.
    packet& Time(float seconds) { return Bytes({svc_time}).Float(seconds); }
    packet& Text(int message, std::string_view text) { return Bytes({message}).String(text); }
    packet& Stat(int stat, int value) { return Bytes({svc_updatestat, stat}).Long(value); }
    packet& ServerInfo(const std::vector<std::string>& models, int slots = 1, int sound_count = 0);
    packet& Entity(int number, int model, const vec3& origin, int yaw_byte = 0, int effects = 0);
    packet& Player(int health, bool on_ground = true, int forward_speed = 0);
    packet& Beam(int kind, int entity, const vec3& start, const vec3& end);
};

packet Packet(std::initializer_list<int> first_bytes = {});

// The test level is an empty room from -512 to 512 and 256 high. Its inline model is a slab 128 by 16 by 128, standing
// on its origin. The player is entity 1.
enum { WORLD_MODEL = 1, SLAB_MODEL, PLAYER_MODEL, ROCKET_MODEL, CAMERA_MODEL };
extern const std::vector<std::string> LEVEL_MODELS;
constexpr vec3 PLAYER_ORIGIN{0, 0, 24};
void WriteScriptedLevel(const test_folder& folder);

// All that a server sends until the player stands in that level, at a time of one second.
packet SignOnPacket(int slots = 1);

void AddDemoFrame(byte_writer& demo, const packet& messages, const vec3& angles = {});
