// The inventory above the main bar: weapons, ammunition counts and items.
#include <span>

#include "client/state.h"
#include "client/variables.h"
#include "core/arguments.h"
#include "render/font.h"
#include "render/variables.h"
#include "ui/bar_drawing.h"

namespace {

// Draws the strip above the main bar from the player's state in cl. Item bits decide which icons
// appear, pick-up times and the active weapon decide which picture a weapon shows, and the stats
// give the ammunition counts. Sbar_DrawInventory paints the background first and the mission pack
// weapons after the ordinary ones, because some of them cover an ordinary weapon's place.
constexpr int ICON_Y = -16;
constexpr int WEAPON_WIDTH = 24;
constexpr int ITEM_WIDTH = 16;
constexpr int SIGIL_WIDTH = 8;
constexpr int KEYS_X = 192;
constexpr int POWER_UPS_X = 224;
constexpr int LAST_ITEMS_X = 288;
constexpr int COUNTS_X = 6;
constexpr int COUNT_SPACING = 48;

constexpr int FLASH_STEPS_A_SECOND = 10;

// Item bits.
constexpr int GRENADE_LAUNCHER = 4;
constexpr int FIRST_POWER_UP = 19;
constexpr int FIRST_SIGIL = 28;
constexpr int SELVANE_MJOLNIR = 7;
constexpr int SELVANE_PROXIMITY_GUN = 16;
constexpr int SELVANE_LASER = 23;
constexpr int SELVANE_FIRST_ITEM = 24;
constexpr int DROVAN_FIRST_ITEM = 29;

constexpr int SELVANE_WEAPONS_X = 176;

// From this value of the active weapon up, each bit is the powered form of a weapon from the third on.
constexpr int DROVAN_FIRST_POWERED_WEAPON = 4096;
constexpr int DROVAN_POWERED_WEAPONS_X = 2 * WEAPON_WIDTH;

// Which of its pictures a weapon shows now. It flashes for a second after it was picked up.
int WeaponRow(int bit)
{
    // Ten steps a second over five pictures play the flash twice: 0.35 seconds after the pick-up
    // gives step 3, and 0.75 seconds gives step 7, which is picture 2 again.
    const int steps = Truncate((cl.time - cl.item_pickup_times[bit]) * FLASH_STEPS_A_SECOND);
    // The lower bound keeps a pick-up time that lies ahead of the clock from giving an index
    // before the flash pictures.
    if (steps >= 0 && steps < FLASH_STEPS_A_SECOND)
        return WEAPON_FIRST_FLASH + steps % WEAPON_FLASH_STEPS;
    // The stat holds the weapon's bit as a mask, not its number: for bit 4 it is compared with 16.
    return cl.stats[STAT_ACTIVEWEAPON] == 1 << bit ? WEAPON_ACTIVE : WEAPON_HELD;
}

void DrawWeapons()
{
    for (int bit = 0; bit < std::ssize(bar_pics.weapons); bit++) {
        if (Sbar_HasItem(bit))
            Sbar_DrawPicAlpha(WEAPON_WIDTH * bit, ICON_Y, bar_pics.weapons[bit][WeaponRow(bit)],
                              sbar_weaponsalpha.value);
    }
}

// The proximity gun shares the grenade launcher's place.
const pic_t& ProximityGunPicture()
{
    const int row = WeaponRow(SELVANE_PROXIMITY_GUN);
    if (!Sbar_HasItem(GRENADE_LAUNCHER))
        return bar_pics.selvane.proximity[row];
    const int launcher_row = WeaponRow(GRENADE_LAUNCHER);
    // With both weapons owned, the launcher decides as long as it is in hand or flashing.
    // Otherwise the picture follows the proximity gun's own state.
    return launcher_row != WEAPON_HELD ? bar_pics.selvane.grenade_with_proximity[launcher_row]
                                       : bar_pics.selvane.proximity_with_grenade[row];
}

void DrawSelvaneWeapons()
{
    if (Sbar_HasItem(SELVANE_LASER))
        Sbar_DrawPic(SELVANE_WEAPONS_X, ICON_Y, bar_pics.selvane.laser[WeaponRow(SELVANE_LASER)]);
    if (Sbar_HasItem(SELVANE_MJOLNIR))
        Sbar_DrawPic(SELVANE_WEAPONS_X + WEAPON_WIDTH, ICON_Y, bar_pics.selvane.mjolnir[WeaponRow(SELVANE_MJOLNIR)]);
    // This is x = 96, where DrawWeapons has already put the grenade launcher, so it has to be
    // drawn later.
    if (Sbar_HasItem(SELVANE_PROXIMITY_GUN))
        Sbar_DrawPic(WEAPON_WIDTH * GRENADE_LAUNCHER, ICON_Y, ProximityGunPicture());
}

void DrawDrovanWeapon()
{
    for (int number = 0; number < std::ssize(bar_pics.drovan.weapons); number++) {
        // The first powered form, 4096, goes to x = 48 over the third weapon, and the next, 8192,
        // to x = 72. As the whole value is compared, at most one is drawn.
        if (cl.stats[STAT_ACTIVEWEAPON] == DROVAN_FIRST_POWERED_WEAPON << number)
            Sbar_DrawPic(DROVAN_POWERED_WEAPONS_X + WEAPON_WIDTH * number, ICON_Y, bar_pics.drovan.weapons[number]);
    }
}

void DrawItems(int x, int width, int first_bit, std::span<const pic_t> pictures)
{
    // An item's place depends on its number and not on how many are owned, so a missing one leaves
    // a gap. The keys, from bit 17, stand at 192 and 208.
    for (int number = 0; number < std::ssize(pictures); number++) {
        if (Sbar_HasItem(first_bit + number))
            Sbar_DrawPic(x + width * number, ICON_Y, pictures[number]);
    }
}

const pic_t& Background()
{
    if (!drovan_game)
        return bar_pics.inventory_bar;
    return cl.stats[STAT_ACTIVEWEAPON] < DROVAN_FIRST_POWERED_WEAPON ? bar_pics.drovan.inventory_bar
                                                                     : bar_pics.drovan.powered_inventory_bar;
}

}  // namespace

void Sbar_DrawInventory()
{
    Sbar_DrawPic(0, INVENTORY_Y, Background());
    DrawWeapons();
    if (selvane_game)
        DrawSelvaneWeapons();
    if (drovan_game)
        DrawDrovanWeapon();

    if (!mod_kiu.Enabled()) {
        // Relies on the ammunition stats being consecutive: shells are at x = 6 and the next kind
        // at 54.
        for (int stat = STAT_SHELLS; stat <= STAT_CELLS; stat++)
            Sbar_DrawCount(COUNTS_X + COUNT_SPACING * (stat - STAT_SHELLS), INVENTORY_Y, cl.stats[stat], true,
                           GLYPH_SIZE);
        if (!selvane_game)
            DrawItems(KEYS_X, ITEM_WIDTH, FIRST_KEY_BIT, bar_pics.keys);
        DrawItems(POWER_UPS_X, ITEM_WIDTH, FIRST_POWER_UP, bar_pics.power_ups);
    }

    if (selvane_game)
        DrawItems(LAST_ITEMS_X, ITEM_WIDTH, SELVANE_FIRST_ITEM, bar_pics.selvane.items);
    if (drovan_game)
        DrawItems(LAST_ITEMS_X, ITEM_WIDTH, DROVAN_FIRST_ITEM, bar_pics.drovan.items);
    // Four sigils 8 wide take up the same 32 units as two mission pack items 16 wide, ending at
    // the bar's right edge, 320.
    if (standard_game && !mod_kiu.Enabled())
        DrawItems(LAST_ITEMS_X, SIGIL_WIDTH, FIRST_SIGIL, bar_pics.sigils);
}
