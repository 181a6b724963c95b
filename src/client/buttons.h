// The input buttons that keys hold down through "+" and "-" commands, and the impulse.
#pragma once

#include <array>

struct inbutton_t {
    std::array<int, 2> keys{};  // those that hold it down; 0 for none
    bool down = false;
    bool pressed = false;  // since it was last examined
    bool released = false;
};

// Attack, jump and the game's own buttons 3 to 8, in the order of their bits in a move.
constexpr int ACTION_BUTTON_COUNT = 8;

struct input_buttons {
    inbutton_t up, down, left, right, forward, back, look_up, look_down, move_left, move_right;
    inbutton_t strafe, speed, use, keyboard_look;
    std::array<inbutton_t, ACTION_BUTTON_COUNT> actions;

    int impulse = 0;         // waits for the next move
    int weapon_impulse = 0;  // the weapon last asked for while cl_autoimpulse is set
};

extern input_buttons in_buttons;

void CL_InitInput();

// How much of this frame the button was held, from 0 to 1. Its presses and releases then count as examined.
float CL_ButtonFraction(inbutton_t& button);
