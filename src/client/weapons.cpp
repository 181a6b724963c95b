// The table of the standard game's weapons.
#include "client/weapons.h"

#include <algorithm>

#include "client/items.h"
#include "client/state.h"

namespace {

// The best first.
constexpr weapon_kind WEAPONS[] = {
    {.impulse = 7, .item = IT_ROCKET_LAUNCHER, .short_name = "rl", .ammo_stat = STAT_ROCKETS, .ammo_per_shot = 1},
    {.impulse = 8, .item = IT_LIGHTNING_GUN, .short_name = "lg", .ammo_stat = STAT_CELLS, .ammo_per_shot = 1},
    {.impulse = 6, .item = IT_GRENADE_LAUNCHER, .short_name = "gl", .ammo_stat = STAT_ROCKETS, .ammo_per_shot = 1},
    {.impulse = 5, .item = IT_SUPER_NAILGUN, .short_name = "sng", .ammo_stat = STAT_NAILS, .ammo_per_shot = 2},
    {.impulse = 4, .item = IT_NAILGUN, .short_name = "ng", .ammo_stat = STAT_NAILS, .ammo_per_shot = 1},
    {.impulse = 3, .item = IT_SUPER_SHOTGUN, .short_name = "ssg", .ammo_stat = STAT_SHELLS, .ammo_per_shot = 2},
    {.impulse = 2, .item = IT_SHOTGUN, .short_name = "sg", .ammo_stat = STAT_SHELLS, .ammo_per_shot = 1},
    {.impulse = 1, .item = IT_AXE, .short_name = "axe"},
};

// A failed search gives the table's end, which must not be read; this turns it into the null that
// callers test for.
const weapon_kind* OrNull(const weapon_kind* found)
{
    return found == std::end(WEAPONS) ? nullptr : found;
}

}  // namespace

const weapon_kind* CL_WeaponForImpulse(int impulse)
{
    return OrNull(std::ranges::find(WEAPONS, impulse, &weapon_kind::impulse));
}

const weapon_kind* CL_WeaponForItem(int item)
{
    // Compares for equality, so `item` must be a single item's value; several bits combined match
    // no entry.
    return OrNull(std::ranges::find(WEAPONS, item, &weapon_kind::item));
}

// The axe has ammo_per_shot 0, so its ammunition count is not looked at. With one nail left, the
// super nailgun, which needs 2, gives false and the nailgun, which needs 1, gives true.
bool CL_CanFire(const weapon_kind& weapon)
{
    return (cl.items & weapon.item) &&
           (weapon.ammo_per_shot == 0 || cl.stats[weapon.ammo_stat] >= weapon.ammo_per_shot);
}

const weapon_kind* CL_BestWeapon()
{
    // The order of the table is the order of preference, since the search stops at the first
    // weapon that can fire.
    return OrNull(std::ranges::find_if(WEAPONS, CL_CanFire));
}
