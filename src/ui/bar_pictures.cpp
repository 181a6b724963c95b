// Loading the status bar's pictures from gfx.wad.
#include "ui/bar_pictures.h"

#include <algorithm>

#include "core/arguments.h"
#include "core/text.h"
#include "ui/status_bar.h"

// Fills the shared bar_pics record with pictures looked up by name. Sbar_Init loads the common
// ones and then calls LoadFaces and LoadMissionPacks; the smaller helpers build the names from a
// prefix or a weapon's kind. It does its work on the first call only, so the mission pack flags
// must be settled before that, and drawing code must wait until it has run.
bar_pictures bar_pics;

namespace {

// Indexed by item bit: the shotgun is bit 0 and "lightng" bit 6. Changing the order would give
// weapons each other's pictures.
constexpr const char* WEAPON_KINDS[] = {"shotgun", "sshotgun", "nailgun", "snailgun", "rlaunch", "srlaunch", "lightng"};

bool loaded = false;

// The array gets one element for each name, in the order given. Assigning it to a field of
// bar_pictures compiles only if the counts agree, so a name too many or too few is caught at once.
template <typename... Names>
auto WadPics(Names... names)
{
    return std::array{Draw_WadPic(names)...};
}

// For "num" this loads num_0 to num_9, each at the index of its digit, and num_minus in the last
// element.
digit_pictures LoadDigits(const char* prefix)
{
    digit_pictures digits;
    for (int digit = 0; digit < 10; digit++)
        digits[digit] = Draw_WadPic(COM_Format("%s_%i", prefix, digit).c_str());
    digits.back() = Draw_WadPic(COM_Format("%s_minus", prefix).c_str());
    return digits;
}

// For "shotgun" this loads inv_shotgun, inv2_shotgun and inva1_shotgun to inva5_shotgun. The flash
// names count from 1 and the steps from 0, so inva1 lands at WEAPON_FIRST_FLASH.
weapon_pictures LoadWeapon(const char* kind)
{
    weapon_pictures pictures;
    pictures[WEAPON_HELD] = Draw_WadPic(COM_Format("inv_%s", kind).c_str());
    pictures[WEAPON_ACTIVE] = Draw_WadPic(COM_Format("inv2_%s", kind).c_str());
    for (int step = 0; step < WEAPON_FLASH_STEPS; step++)
        pictures[WEAPON_FIRST_FLASH + step] = Draw_WadPic(COM_Format("inva%i_%s", step + 1, kind).c_str());
    return pictures;
}

void LoadFaces()
{
    // The numbers run against the array: face5 goes to the first element, the nearly dead one, and
    // face1 to the last, the healthy one.
    for (int number = static_cast<int>(bar_pics.faces.size()); face_pictures & face : bar_pics.faces) {
        face = {Draw_WadPic(COM_Format("face%i", number).c_str()), Draw_WadPic(COM_Format("face_p%i", number).c_str())};
        number--;
    }
    bar_pics.invisible_face = Draw_WadPic("face_invis");
    bar_pics.invulnerable_face = Draw_WadPic("face_invul2");
    bar_pics.invisible_invulnerable_face = Draw_WadPic("face_inv2");
    bar_pics.quad_face = Draw_WadPic("face_quad");
}

void LoadMissionPacks()
{
    if (selvane_game) {
        // These values are matched to the fields by position, so they must stay in the order in
        // which the struct declares them.
        bar_pics.selvane = {LoadWeapon("laser"),     LoadWeapon("mjolnir"), LoadWeapon("gren_prox"),
                            LoadWeapon("prox_gren"), LoadWeapon("prox"),    WadPics("sb_wsuit", "sb_eshld")};
    }
    if (drovan_game) {
        bar_pics.drovan = {
            .powered_inventory_bar = Draw_WadPic("r_invbar1"),
            .inventory_bar = Draw_WadPic("r_invbar2"),
            .team_border = Draw_WadPic("r_teambord"),
            .weapons = WadPics("r_lava", "r_superlava", "r_gren", "r_multirock", "r_plasma"),
            .items = WadPics("r_shield1", "r_agrav1"),
            .ammo = WadPics("r_ammolava", "r_ammomulti", "r_ammoplasma"),
        };
    }
}

}  // namespace

void Sbar_Init()
{
    if (loaded)
        return;
    loaded = true;

    bar_pics.digits = LoadDigits("num");
    bar_pics.alarming_digits = LoadDigits("anum");
    bar_pics.colon = Draw_WadPic("num_colon");
    bar_pics.slash = Draw_WadPic("num_slash");
    bar_pics.main_bar = Draw_WadPic("sbar");
    bar_pics.inventory_bar = Draw_WadPic("ibar");
    bar_pics.score_bar = Draw_WadPic("scorebar");

    // Writes one element for each kind without checking the target's size, so another kind needs a
    // longer weapons array too.
    std::ranges::transform(WEAPON_KINDS, bar_pics.weapons.begin(), LoadWeapon);
    bar_pics.ammo = WadPics("sb_shells", "sb_nails", "sb_rocket", "sb_cells");
    bar_pics.armor = WadPics("sb_armor1", "sb_armor2", "sb_armor3");
    bar_pics.keys = WadPics("sb_key1", "sb_key2");
    bar_pics.power_ups = WadPics("sb_invis", "sb_invuln", "sb_suit", "sb_quad");
    bar_pics.sigils = WadPics("sb_sigil1", "sb_sigil2", "sb_sigil3", "sb_sigil4");
    LoadFaces();
    LoadMissionPacks();
}
