// One joystick, read whole whenever it is asked.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

// In the order X, Y, Z, R, U, V.
constexpr int JOYSTICK_AXES = 6;

// The most that an axis reads on either side of its centre.
constexpr int JOYSTICK_AXIS_RANGE = 32768;

enum class hat_position { up, right, down, left, other };

struct joystick_reading {
    std::array<int, JOYSTICK_AXES> axes{};  // 0 at the centre, and for an axis that it lacks
    std::uint32_t buttons = 0;              // bit n is set while button n is down
    hat_position hat = hat_position::other;
};

enum class joystick_error { none, unreadable, no_capabilities };

int Sys_JoystickCount();
joystick_error Sys_OpenJoystick(int index);
void Sys_CloseJoystick();

// Nothing when none is open, or it has been unplugged.
std::optional<joystick_reading> Sys_ReadJoystick();
