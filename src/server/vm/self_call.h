// The behaviours that the engine itself gives to map entities. An entity has function_t::self_call for its touch or
// think, and one of these codes in its weapon field.
#pragma once

// A code that is not listed acts as a ladder.
enum self_call_code {
    SELF_CALL_LADDER = 0,
    SELF_CALL_HEALER = 1,
    SELF_CALL_AMMO = 2,
    SELF_CALL_ROTATOR = 3,
    SELF_CALL_FORCE_FIELD = 4,
    SELF_CALL_PUSHABLE = 5,
    SELF_CALL_WEAK_WALL = 6,
    SELF_CALL_FLOOR_MIRROR = 7,
    SELF_CALL_FLOOR = 8,
    SELF_CALL_LASER = 9,
    SELF_CALL_FAN = 11,
    SELF_CALL_SPARK = 12,
    SELF_CALL_VANISH = 13,
    SELF_CALL_CONVEYOR = 14,
    SELF_CALL_VEHICLE = 15,
    SELF_CALL_BOB = 16,
    SELF_CALL_CAR = 17,
    SELF_CALL_TRAFFIC = 18,  // has no behaviour of its own
    SELF_CALL_ECHO = 20,
};

constexpr const char* GLARE_MODEL = "progs/fx_glare.mdl";

// Runs the behaviour on self and other.
void PF_SelfCall();
