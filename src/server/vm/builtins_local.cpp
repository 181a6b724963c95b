// Built-ins that reach the client, the screen and the speakers of this process. On a dedicated server they do nothing.
#include <utility>

#include "core/console.h"
#include "core/host_state.h"
#include "server/vm/builtins.h"
#include "server/vm/upcalls.h"

namespace {

// Passes calls from the server's game logic on to the renderer, menu, sound, client and HUD code
// in the same process. The built-ins read their parameters by position, and MakeRows binds them to
// their numbers at compile time.
constexpr int FIRST_EFFECT_SLOT = 121;

void PF_ColoredLine()
{
    if (!coop.Enabled() && !deathmatch.Enabled())
        R_ColoredLine(PR_ParmVector(0), PR_ParmVector(1), PR_ParmVector(2));
}

// The effect number is a template argument because a table row holds a plain function that takes
// no arguments.
template <int NUMBER>
void PF_particleeffect()
{
    R_GameLogicEffect(NUMBER, PR_ParmVector(0));
}

void PF_setmenuentry()
{
    if (!dedicated_mode)
        QMenu_SetItem(PR_ParmInt(2), PR_ParmString(0), PR_ParmString(1));
}

void PF_localsound()
{
    CL_StartSoundAtListener(PR_ParmString(0), PR_ParmInt(1), PR_ParmFloat(2));
}

void PF_printprecache()
{
    Con_Printf("Actual precache is: %s \n", CL_LastPrecachedModel());
}

void PF_getstat()
{
    PR_ReturnFloat(static_cast<float>(CL_Stat(PR_ParmInt(0))));
}

void PF_LoadHud()
{
    HUD_LoadForGameLogic(PR_ParmString(0), PR_ParmString(1), PR_ParmInt(2), PR_ParmInt(3), PR_ParmInt(4));
}

template <int... EFFECT_NUMBERS>
constexpr auto MakeRows(std::integer_sequence<int, EFFECT_NUMBERS...>)
{
    // The pack gives one row per effect: effect 0 lands in slot 121, effect 3 in slot 124. More
    // than 52 effects would run into slot 173.
    return std::to_array<builtin_row>({
        {117, PF_ColoredLine},
        {118, PF_setmenuentry},
        {FIRST_EFFECT_SLOT + EFFECT_NUMBERS, PF_particleeffect<EFFECT_NUMBERS>}...,
        {173, CL_RegisterConprocCommand},
        {177, PF_localsound},
        {181, PF_printprecache},
        {182, PF_getstat},
        {183, PF_LoadHud},
    });
}

constexpr auto ROWS = MakeRows(std::make_integer_sequence<int, GAME_LOGIC_EFFECT_COUNT>());

}  // namespace

constinit builtin_list LOCAL_BUILTINS = ROWS;
