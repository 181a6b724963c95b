// The standard game's weapons, as far as the client chooses among them and names them.
#pragma once

constexpr int LAST_WEAPON_IMPULSE = 8;

struct weapon_kind {
    int impulse = 0;
    int item = 0;
    const char* short_name = "";
    int ammo_stat = 0;
    int ammo_per_shot = 0;  // 0: it needs none
};

// Null when there is no such weapon.
const weapon_kind* CL_WeaponForImpulse(int impulse);
const weapon_kind* CL_WeaponForItem(int item);

// True when the player holds it and has a shot's worth of ammunition.
bool CL_CanFire(const weapon_kind& weapon);

// Null when the player can fire none.
const weapon_kind* CL_BestWeapon();
