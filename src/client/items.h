// The bits of cl.items in the standard game. The active-weapon statistic holds one of the weapon bits.
#pragma once

enum item_bit {
    IT_SHOTGUN = 1 << 0,
    IT_SUPER_SHOTGUN = 1 << 1,
    IT_NAILGUN = 1 << 2,
    IT_SUPER_NAILGUN = 1 << 3,
    IT_GRENADE_LAUNCHER = 1 << 4,
    IT_ROCKET_LAUNCHER = 1 << 5,
    IT_LIGHTNING_GUN = 1 << 6,
    IT_AXE = 1 << 12,
    IT_GREEN_ARMOR = 1 << 13,
    IT_YELLOW_ARMOR = 1 << 14,
    IT_RED_ARMOR = 1 << 15,
    IT_INVISIBILITY = 1 << 19,
    IT_INVULNERABILITY = 1 << 20,
    IT_SUIT = 1 << 21,
    IT_QUAD = 1 << 22,
};
