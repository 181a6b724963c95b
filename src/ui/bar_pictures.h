// The pictures of the status bar and the intermission.
#pragma once

#include <array>

#include "render/draw.h"

// A weapon's pictures: held, in hand, then the steps of the flash that follows its pick-up.
enum { WEAPON_HELD, WEAPON_ACTIVE, WEAPON_FIRST_FLASH };
constexpr int WEAPON_FLASH_STEPS = 5;
using weapon_pictures = std::array<pic_t, WEAPON_FIRST_FLASH + WEAPON_FLASH_STEPS>;

// The digits, then the minus.
using digit_pictures = std::array<pic_t, 11>;

struct face_pictures {
    pic_t calm;
    pic_t in_pain;
};

// Arrays are in the order of their item bits. Those of a mission pack that is not being played stay empty.
struct bar_pictures {
    digit_pictures digits;
    digit_pictures alarming_digits;
    pic_t colon, slash;
    pic_t main_bar, inventory_bar, score_bar;

    std::array<weapon_pictures, 7> weapons;
    std::array<pic_t, 4> ammo;
    std::array<pic_t, 3> armor;
    std::array<pic_t, 2> keys;
    std::array<pic_t, 4> power_ups;
    std::array<pic_t, 4> sigils;

    std::array<face_pictures, 5> faces;  // from nearly dead to healthy
    pic_t invisible_face, invulnerable_face, invisible_invulnerable_face, quad_face;

    struct {
        weapon_pictures laser, mjolnir, grenade_with_proximity, proximity_with_grenade, proximity;
        std::array<pic_t, 2> items;
    } selvane;

    struct {
        pic_t powered_inventory_bar, inventory_bar, team_border;
        std::array<pic_t, 5> weapons;
        std::array<pic_t, 2> items;
        std::array<pic_t, 3> ammo;
    } drovan;
};

// Filled by Sbar_Init.
extern bar_pictures bar_pics;
