// One joystick, through SDL.
#include "platform/joystick.h"

#include <SDL.h>

#include <algorithm>

namespace {

// Holds one SDL joystick in a shared handle and reads its whole state on request.
// Sys_JoystickCount starts the SDL subsystem that Sys_OpenJoystick relies on, so it comes first.
// Sys_ReadJoystick then polls the handle until Sys_CloseJoystick shuts the subsystem down and
// clears it.
constexpr int MAX_BUTTONS = 32;

SDL_Joystick* device = nullptr;

hat_position ReadHat()
{
    // SDL reports a diagonal as two direction bits together, which match no case and so read as
    // other, like the centre.
    switch (SDL_JoystickNumHats(device) > 0 ? SDL_JoystickGetHat(device, 0) : SDL_HAT_CENTERED) {
    case SDL_HAT_UP: return hat_position::up;
    case SDL_HAT_RIGHT: return hat_position::right;
    case SDL_HAT_DOWN: return hat_position::down;
    case SDL_HAT_LEFT: return hat_position::left;
    default: return hat_position::other;
    }
}

}  // namespace

int Sys_JoystickCount()
{
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return 0;
    SDL_JoystickEventState(SDL_IGNORE);
    return std::max(SDL_NumJoysticks(), 0);
}

joystick_error Sys_OpenJoystick(int index)
{
    device = SDL_JoystickOpen(index);
    if (!device)
        return joystick_error::unreadable;
    if (SDL_JoystickNumAxes(device) <= 0 && SDL_JoystickNumButtons(device) <= 0) {
        SDL_JoystickClose(device);
        device = nullptr;
        return joystick_error::no_capabilities;
    }
    return joystick_error::none;
}

void Sys_CloseJoystick()
{
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    device = nullptr;
}

std::optional<joystick_reading> Sys_ReadJoystick()
{
    if (!device)
        return std::nullopt;
    // Events are switched off in Sys_JoystickCount, so the state is refreshed only by asking for
    // it here.
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(device))
        return std::nullopt;

    joystick_reading reading{.hat = ReadHat()};
    for (int axis = 0; axis < std::min(SDL_JoystickNumAxes(device), JOYSTICK_AXES); axis++)
        reading.axes[axis] = SDL_JoystickGetAxis(device, axis);
    // Button 3 sets bit 3, which adds 8. The limit of 32 keeps the shift within the width of the
    // mask.
    for (int button = 0; button < std::min(SDL_JoystickNumButtons(device), MAX_BUTTONS); button++)
        reading.buttons |= std::uint32_t{SDL_JoystickGetButton(device, button)} << button;
    return reading;
}
