// SDL's events, reduced to what the window procedure needs.
#include <SDL.h>

#include <algorithm>
#include <initializer_list>

#include "platform/clock.h"
#include "platform/window.h"

namespace {

using kind = window_event::kind;

// Keys with consecutive PC scan codes.
struct key_run {
    // The code of the first key. Each later key has the next one, so inserting or removing a key
    // shifts all those behind it in the run.
    int first_code;
    std::initializer_list<SDL_Scancode> keys;
};

#define KEY(name) SDL_SCANCODE_##name
const key_run KEY_RUNS[] = {
    {1,
     {KEY(ESCAPE), KEY(1), KEY(2), KEY(3), KEY(4), KEY(5), KEY(6), KEY(7), KEY(8), KEY(9), KEY(0), KEY(MINUS),
      KEY(EQUALS), KEY(BACKSPACE)}},
    {15,
     {KEY(TAB), KEY(Q), KEY(W), KEY(E), KEY(R), KEY(T), KEY(Y), KEY(U), KEY(I), KEY(O), KEY(P), KEY(LEFTBRACKET),
      KEY(RIGHTBRACKET), KEY(RETURN)}},
    {29,
     {KEY(LCTRL), KEY(A), KEY(S), KEY(D), KEY(F), KEY(G), KEY(H), KEY(J), KEY(K), KEY(L), KEY(SEMICOLON),
      KEY(APOSTROPHE), KEY(GRAVE)}},
    {42,
     {KEY(LSHIFT), KEY(BACKSLASH), KEY(Z), KEY(X), KEY(C), KEY(V), KEY(B), KEY(N), KEY(M), KEY(COMMA), KEY(PERIOD),
      KEY(SLASH), KEY(RSHIFT)}},
    {55, {KEY(KP_MULTIPLY), KEY(LALT), KEY(SPACE), KEY(CAPSLOCK)}},
    {59,
     {KEY(F1), KEY(F2), KEY(F3), KEY(F4), KEY(F5), KEY(F6), KEY(F7), KEY(F8), KEY(F9), KEY(F10), KEY(PAUSE),
      KEY(SCROLLLOCK)}},
    {71,
     {KEY(KP_7), KEY(KP_8), KEY(KP_9), KEY(KP_MINUS), KEY(KP_4), KEY(KP_5), KEY(KP_6), KEY(KP_PLUS), KEY(KP_1),
      KEY(KP_2), KEY(KP_3), KEY(KP_0), KEY(KP_PERIOD)}},
    {86, {KEY(NONUSBACKSLASH), KEY(F11), KEY(F12)}},
    {91, {KEY(LGUI), KEY(RGUI), KEY(APPLICATION)}},

    // These share the code of a key above.
    {28, {KEY(KP_ENTER), KEY(RCTRL)}},
    {43, {KEY(NONUSHASH)}},
    {53, {KEY(KP_DIVIDE)}},
    {56, {KEY(RALT)}},
    {69, {KEY(NUMLOCKCLEAR)}},
    {71, {KEY(HOME), KEY(UP), KEY(PAGEUP)}},
    {75, {KEY(LEFT)}},
    {77, {KEY(RIGHT)}},
    {79, {KEY(END), KEY(DOWN), KEY(PAGEDOWN), KEY(INSERT), KEY(DELETE)}},
};
#undef KEY

// SDL's mask of the held mouse buttons, as of the event being translated.
Uint32 held_buttons = 0;

// A key's place in its run gives its code: A is second in the run from 29, so it gets 30. A key in
// no run gives 0.
int ScanCode(SDL_Scancode key)
{
    for (const key_run& run : KEY_RUNS) {
        const auto found = std::ranges::find(run.keys, key);
        if (found != run.keys.end())
            return run.first_code + static_cast<int>(found - run.keys.begin());
    }
    return 0;
}

window_event KeyEvent(const SDL_KeyboardEvent& key)
{
    const bool down = key.type == SDL_KEYDOWN;
    // Only the first press counts. Its repeats and its release become events of no interest,
    // whereas other keys pass theirs on, repeats as further presses.
    if (key.keysym.scancode == SDL_SCANCODE_PRINTSCREEN)
        return {.type = down && !key.repeat ? kind::print_screen : kind::other};
    return {.type = kind::key, .scan_code = ScanCode(key.keysym.scancode), .down = down};
}

window_event ButtonsEvent(Uint32 held)
{
    // SDL numbers the middle button before the right one, so the bits are translated one by one:
    // left and right together are 5 in SDL's mask and 3 here. Further buttons stay in held_buttons
    // but are not reported.
    held_buttons = held;
    return {.type = kind::mouse_buttons,
            .buttons = (held & SDL_BUTTON_LMASK ? 1 : 0) | (held & SDL_BUTTON_RMASK ? 2 : 0) |
                       (held & SDL_BUTTON_MMASK ? 4 : 0)};
}

window_event WindowEvent(const SDL_WindowEvent& event)
{
    // The ID is 0 in the event that TakeFocus makes, and a window already destroyed is not found.
    // Both leave the flags at 0; the test below passes the first and drops the second.
    SDL_Window* window = SDL_GetWindowFromID(event.windowID);
    const Uint32 flags = window ? SDL_GetWindowFlags(window) : 0;

    // What the start-up dialog left in the queue is of no interest.
    if (event.windowID != 0 && !(flags & SDL_WINDOW_OPENGL))
        return {};

    // An activate event means inactive unless its case sets active. A restored window counts as
    // active only if it has the input focus.
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: return {.type = kind::close};
    case SDL_WINDOWEVENT_MOVED: return {.type = kind::move, .x = event.data1, .y = event.data2};
    case SDL_WINDOWEVENT_FOCUS_GAINED: return {.type = kind::activate, .active = true};
    case SDL_WINDOWEVENT_FOCUS_LOST: return {.type = kind::activate, .minimized = (flags & SDL_WINDOW_MINIMIZED) != 0};
    case SDL_WINDOWEVENT_MINIMIZED: return {.type = kind::activate, .minimized = true};
    case SDL_WINDOWEVENT_RESTORED: return {.type = kind::activate, .active = (flags & SDL_WINDOW_INPUT_FOCUS) != 0};
    default: return {};
    }
}

window_event Translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT: return {.type = kind::quit};
    case SDL_WINDOWEVENT: return WindowEvent(event.window);
    case SDL_KEYDOWN:
    case SDL_KEYUP: return KeyEvent(event.key);
    // Motion carries the whole mask, which replaces the remembered one. A button event names a
    // single button, so it changes one bit of it.
    case SDL_MOUSEMOTION: return ButtonsEvent(event.motion.state);
    case SDL_MOUSEBUTTONDOWN: return ButtonsEvent(held_buttons | SDL_BUTTON(event.button.button));
    case SDL_MOUSEBUTTONUP: return ButtonsEvent(held_buttons & ~SDL_BUTTON(event.button.button));
    // A purely sideways turn has y 0 and is of no interest.
    case SDL_MOUSEWHEEL: return {.type = event.wheel.y != 0 ? kind::wheel : kind::other, .wheel_steps = event.wheel.y};
    default: return {};
    }
}

}  // namespace

std::optional<window_event> Sys_NextWindowEvent()
{
    SDL_Event event;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_PollEvent(&event))
        return std::nullopt;
    // Events of no interest come back as kind other, so a caller that empties the queue must go on
    // until nothing is returned.
    return Translate(event);
}

void Sys_WaitForEvent(int milliseconds)
{
    // Given a null event, SDL leaves what arrived in the queue for Sys_NextWindowEvent.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_WaitEventTimeout(nullptr, milliseconds);
    else
        Sys_Sleep(milliseconds / 1000.0);
}
