// The commands that press and release the input buttons, and the one that sets the impulse.
#include "client/buttons.h"

#include <algorithm>

#include "client/variables.h"
#include "client/weapons.h"
#include "core/command.h"
#include "core/console.h"
#include "core/text.h"

// Turns press and release commands into button states, and those into the share of a frame that a
// button was held. The commands set up by CL_InitInput all act on in_buttons, where each button
// remembers the keys that hold it. The down state lasts from frame to frame, while pressed and
// released gather until CL_ButtonFraction reads and clears them. The impulse commands store their
// number in the same structure.
input_buttons in_buttons;

namespace {

// Holds a button whose command was typed, until its "-" command is typed too.
constexpr int NO_KEY = -1;

void IN_ButtonDown(inbutton_t& button)
{
    // The number after the command names the key. A typed command has none and is recorded as -1,
    // since 0 marks a free slot.
    const int key = *Cmd_Argv(1) ? COM_Atoi(Cmd_Argv(1)) : NO_KEY;
    // A key that is already recorded must not take the second slot as well.
    if (std::ranges::count(button.keys, key) != 0)
        return;

    const auto free_slot = std::ranges::find(button.keys, 0);
    if (free_slot == button.keys.end()) {
        Con_Printf("Three keys down for a button!\n");
        return;
    }
    *free_slot = key;
    // A second key joins the hold without counting as a new press.
    if (!button.down)
        button.down = button.pressed = true;
}

void IN_ButtonUp(inbutton_t& button)
{
    if (!*Cmd_Argv(1)) {
        // A typed release lets go of both keys at once and also drops a press that has not been
        // examined yet.
        button = {.released = true};
        return;
    }

    const auto slot = std::ranges::find(button.keys, COM_Atoi(Cmd_Argv(1)));
    if (slot == button.keys.end())
        return;
    *slot = 0;
    // With two keys on one button, letting go of the first leaves it down; only the last one
    // releases it.
    if (button.down && button.keys[0] == 0 && button.keys[1] == 0) {
        button.down = false;
        button.released = true;
    }
}

template <inbutton_t input_buttons::*BUTTON>
void AddButton(const char* press, const char* release)
{
    // The button is a template argument, so the lambda captures nothing and each button gets a
    // function of its own.
    Cmd_AddCommand(press, [] { IN_ButtonDown(in_buttons.*BUTTON); });
    Cmd_AddCommand(release, [] { IN_ButtonUp(in_buttons.*BUTTON); });
}

// Attack is action 1 and jump action 2.
template <int NUMBER>
void AddAction(const char* press, const char* release)
{
    // Actions count from 1 and the array from 0: jump, action 2, is actions[1].
    Cmd_AddCommand(press, [] { IN_ButtonDown(in_buttons.actions[NUMBER - 1]); });
    Cmd_AddCommand(release, [] { IN_ButtonUp(in_buttons.actions[NUMBER - 1]); });
}

// Of several weapon impulses, the first that the player can fire.
int ChooseImpulse()
{
    // For "impulse 7 8 5" the words are tried in that order. If none is a weapon that can be
    // fired, the first word is used, whatever it stands for.
    for (int word = 1; word < Cmd_Argc(); word++) {
        const int impulse = COM_Atoi(Cmd_Argv(word));
        const weapon_kind* weapon = CL_WeaponForImpulse(impulse);
        if (weapon && CL_CanFire(*weapon))
            return impulse;
    }
    return COM_Atoi(Cmd_Argv(1));
}

void IN_Impulse_f()
{
    if (!cl_autoimpulse.Enabled()) {
        in_buttons.impulse = COM_Atoi(Cmd_Argv(1));
        return;
    }
    in_buttons.impulse = ChooseImpulse();
    // An impulse beyond the weapons is still sent on, but it clears the remembered weapon.
    in_buttons.weapon_impulse = in_buttons.impulse > LAST_WEAPON_IMPULSE ? 0 : in_buttons.impulse;
}

}  // namespace

void CL_InitInput()
{
    AddButton<&input_buttons::up>("+moveup", "-moveup");
    AddButton<&input_buttons::down>("+movedown", "-movedown");
    AddButton<&input_buttons::left>("+left", "-left");
    AddButton<&input_buttons::right>("+right", "-right");
    AddButton<&input_buttons::forward>("+forward", "-forward");
    AddButton<&input_buttons::back>("+back", "-back");
    AddButton<&input_buttons::look_up>("+lookup", "-lookup");
    AddButton<&input_buttons::look_down>("+lookdown", "-lookdown");
    AddButton<&input_buttons::strafe>("+strafe", "-strafe");
    AddButton<&input_buttons::move_left>("+moveleft", "-moveleft");
    AddButton<&input_buttons::move_right>("+moveright", "-moveright");
    AddButton<&input_buttons::speed>("+speed", "-speed");
    AddAction<1>("+attack", "-attack");
    AddButton<&input_buttons::use>("+use", "-use");
    AddAction<2>("+jump", "-jump");
    Cmd_AddCommands({{"impulse", IN_Impulse_f}, {"i", IN_Impulse_f}});
    AddButton<&input_buttons::keyboard_look>("+klook", "-klook");

    // Mouse look is the variable in_mlook; these keep older configurations quiet.
    Cmd_AddCommands({{"+mlook", [] {}}, {"-mlook", [] {}}});

    AddAction<3>("+button3", "-button3");
    AddAction<4>("+button4", "-button4");
    AddAction<5>("+button5", "-button5");
    AddAction<6>("+button6", "-button6");
    AddAction<7>("+button7", "-button7");
    AddAction<8>("+button8", "-button8");
}

float CL_ButtonFraction(inbutton_t& button)
{
    // Pressed and released in one frame gives 0.75 if the button ended down and 0.25 if it ended
    // up. A press alone gives 0.5, a hold throughout 1, and a release alone 0.
    float fraction = 0;
    if (button.pressed && button.released)
        fraction = button.down ? 0.75f : 0.25f;
    else if (button.down && !button.released)
        fraction = button.pressed ? 0.5f : 1;
    // Reading uses the edges up, so call this once per frame for a button: one just pressed
    // answers 0.5 and, if asked again, 1.
    button.pressed = button.released = false;
    return fraction;
}
