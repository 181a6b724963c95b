// The mouse of the program's window. Its buttons arrive as window events.
#pragma once

#include <optional>

struct mouse_point {
    int x = 0;
    int y = 0;

    bool operator==(const mouse_point&) const = default;
};

// In desktop pixels. Some desktops let no program move the cursor; moving it then gives false.
mouse_point Sys_CursorPosition();
bool Sys_MoveCursor(mouse_point position);

void Sys_ShowCursor(bool shown);

// Keeps the cursor inside the window, which then gets all its events.
void Sys_ConfineCursor(bool confined);

// Takes the mouse away from the cursor and counts its own motion; false when that cannot be done.
bool Sys_UseRelativeMouse(bool relative);

// The motion counted since the last call.
mouse_point Sys_TakeRelativeMotion();

// The desktop multiplies motion beyond the threshold by the fraction.
struct mouse_acceleration {
    int threshold = 0;
    int numerator = 1;
    int denominator = 1;
};

// Nothing on a desktop that keeps the setting to itself.
std::optional<mouse_acceleration> Sys_MouseAcceleration();
void Sys_SetMouseAcceleration(const mouse_acceleration& acceleration);
