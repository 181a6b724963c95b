// The client data: the player's own view, motion and status values.
#include <utility>

#include "client/buttons.h"
#include "client/game_logic.h"
#include "client/parse.h"
#include "client/state.h"
#include "client/triggers.h"
#include "core/arguments.h"
#include "core/text.h"

namespace {

// Reads the client-data message into cl: view and motion first, then items, then the status
// numbers. The leading flags say which optional values follow; one that is left out takes its
// default and does not keep its previous value. SetStat stores a number, updates the status
// display only on a change, and reports that change so that CL_ReadClientData can react to a new
// weapon or to different health.
float CharOr(bool present, float absent)
{
    return present ? static_cast<float>(MSG_ReadChar()) : absent;
}

// False when it had that value already.
bool SetStat(int stat, int value)
{
    CL_CheckRead();
    if (std::exchange(cl.stats[stat], value) == value)
        return false;
    CL_HudStatUpdate(stat);
    return true;
}

void ReadMotion(int flags)
{
    cl.view_height = CharOr(flags & CDB_VIEWHEIGHT, DEFAULT_VIEW_HEIGHT);
    cl.ideal_pitch = CharOr(flags & CDB_IDEALPITCH, 0);
    // Has to happen before the loop overwrites the newest velocity, or both entries of the pair
    // would be the same.
    cl.message_velocities[PREVIOUS] = cl.message_velocities[NEWEST];
    for (int axis = 0; axis < 3; axis++) {
        cl.punch_angle[axis] = CharOr(flags & CDB_PUNCH_FLAGS[axis], 0);
        cl.message_velocities[NEWEST][axis] = CharOr(flags & CDB_VELOCITY_FLAGS[axis], 0) * CLIENT_VELOCITY_STEP;
    }
    cl.on_ground = flags & CDB_ONGROUND;
    cl.in_water = flags & CDB_INWATER;
}

void ReadItems()
{
    const int items = MSG_ReadLong();
    // Keeps the bits that are set now and were not before: going from binary 0011 to 0110 leaves
    // 0100, so one item gets a new pickup time. A lost item keeps its old time.
    const int gained = items & ~std::exchange(cl.items, items);
    for (int bit = 0; bit < ITEM_BIT_COUNT; bit++) {
        if (gained >> bit & 1)
            cl.item_pickup_times[bit] = static_cast<float>(cl.time);
    }
}

// The mission packs have more weapons than a byte has bits, and send the bit's number.
int ReadActiveWeapon()
{
    const int value = CL_ReadByte();
    // The remainder keeps the shift between 0 and 31: 7 gives 128, and 33 wraps round to bit 1.
    return standard_game ? value : 1 << value % ITEM_BIT_COUNT;
}

}  // namespace

void CL_ReadClientData()
{
    const int flags = MSG_ReadShort();
    ReadMotion(flags);
    ReadItems();

    cl.stats[STAT_WEAPONFRAME] = flags & CDB_WEAPONFRAME ? CL_ReadByte() : 0;
    if (flags & CDB_WEAPONFRAME)
        CL_HudStatUpdate(STAT_WEAPONFRAME);
    SetStat(STAT_ARMOR, flags & CDB_ARMOR ? CL_ReadByte() : 0);

    const bool weapon_changed = SetStat(STAT_WEAPON, flags & CDB_WEAPON ? CL_ReadByte() : 0);
    if (weapon_changed && cl_autoswitch.Enabled() && in_buttons.weapon_impulse != 0)
        CL_ExecuteWhileParsing(COM_TempFormat("impulse %i\n", in_buttons.weapon_impulse));

    if (SetStat(STAT_HEALTH, MSG_ReadShort()))
        CL_HealthTriggers(cl.stats[STAT_HEALTH]);
    for (const int stat : {STAT_AMMO, STAT_SHELLS, STAT_NAILS, STAT_ROCKETS, STAT_CELLS})
        SetStat(stat, CL_ReadByte());
    SetStat(STAT_ACTIVEWEAPON, ReadActiveWeapon());
}
