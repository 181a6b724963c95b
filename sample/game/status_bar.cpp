// gfx.wad: the font and the status bar. The engine reports every missing lump, even of things this game never gives.

#include <algorithm>

#include "sample/game/assets.h"
#include "sample/game/lettering.h"
#include "sample/game/paint.h"

namespace {

// Draws the pictures of the status bar and packs them into gfx.wad. AddStatusBar gathers the lumps
// in one vector, to which AddNumbers and AddWeapons append, and writes the archive once the vector
// is complete. Icons are strings of strokes that DrawIcon draws onto an image its caller has made,
// so one drawing serves for several lumps in other sizes and colours. The same function puts small
// icons on the inventory bar and the lantern over its flame.
constexpr const char* PISTOL = "0282843428081402";
constexpr const char* LAUNCHER = "0171750501 7080867670 2528 5557";
constexpr const char* SPARK = "60246428";
constexpr const char* ROCKET = "405256363240 3518 5578";
constexpr const char* SHIELD = "117174481411 4145";
constexpr const char* KEY = "0426442204 4484 8486 6466";
constexpr const char* EYE = "04325284563604 4444";
constexpr const char* STAR = "4048 0484 2266 2662";
constexpr const char* DROP = "40756748271540";
constexpr const char* GEM = "4084480440";

// A row of the tables becomes a lump called `name`. Lantern and InventoryBar also make nameless
// ones, just to hand strokes to DrawIcon.
struct icon {
    const char* name;
    int width;
    int height;
    const char* strokes;
    hue color;
};

// clang-format off
constexpr icon ICONS[] = {
    {"sb_shells", 24, 24, SPARK, hue::teal},      {"sb_nails", 24, 24, STAR, hue::slate},
    {"sb_rocket", 24, 24, ROCKET, hue::amber},    {"sb_cells", 24, 24, GEM, hue::violet},
    {"sb_armor1", 24, 24, SHIELD, hue::jade},     {"sb_armor2", 24, 24, SHIELD, hue::brass},
    {"sb_armor3", 24, 24, SHIELD, hue::red},      {"sb_key1", 16, 16, KEY, hue::slate},
    {"sb_key2", 16, 16, KEY, hue::brass},         {"sb_invis", 16, 16, EYE, hue::violet},
    {"sb_invuln", 16, 16, SHIELD, hue::amber},    {"sb_suit", 16, 16, DROP, hue::jade},
    {"sb_quad", 16, 16, STAR, hue::blue},         {"sb_sigil1", 8, 16, GEM, hue::red},
    {"sb_sigil2", 8, 16, GEM, hue::moss},         {"sb_sigil3", 8, 16, GEM, hue::blue},
    {"sb_sigil4", 8, 16, GEM, hue::brass},        {"face_invis", 24, 24, EYE, hue::violet},
    {"face_invul2", 24, 24, SHIELD, hue::amber},  {"face_inv2", 24, 24, EYE, hue::amber},
    {"face_quad", 24, 24, STAR, hue::blue},       {"disc", 24, 24, LANTERN_ICON, hue::brass},
    {"net", 32, 32, "0434 3236 5256 5484", hue::red},
    {"turtle", 32, 32, "1070187810", hue::red},
    // For the two game variants.
    {"sb_wsuit", 16, 16, DROP, hue::blue},        {"sb_eshld", 16, 16, SHIELD, hue::blue},
    {"r_shield1", 16, 16, SHIELD, hue::teal},     {"r_agrav1", 16, 16, ROCKET, hue::teal},
    {"r_lava", 24, 16, PISTOL, hue::red},         {"r_superlava", 24, 16, LAUNCHER, hue::red},
    {"r_gren", 24, 16, DROP, hue::red},           {"r_multirock", 24, 16, ROCKET, hue::red},
    {"r_plasma", 24, 16, SPARK, hue::red},        {"r_ammolava", 24, 24, DROP, hue::red},
    {"r_ammomulti", 24, 24, ROCKET, hue::red},    {"r_ammoplasma", 24, 24, SPARK, hue::red},
};

// The names lack a prefix, which AddWeapons supplies: "shotgun" becomes "inv_shotgun",
// "inv2_shotgun" and so on, 84 lumps for the 12 rows.
constexpr icon WEAPONS[] = {
    {"shotgun", 24, 16, PISTOL, hue::teal},       {"sshotgun", 24, 16, LAUNCHER, hue::amber},
    {"nailgun", 24, 16, PISTOL, hue::slate},      {"snailgun", 24, 16, LAUNCHER, hue::slate},
    {"rlaunch", 24, 16, DROP, hue::amber},        {"srlaunch", 24, 16, ROCKET, hue::amber},
    {"lightng", 24, 16, SPARK, hue::violet},      {"laser", 24, 16, STAR, hue::red},
    {"mjolnir", 24, 16, KEY, hue::blue},          {"gren_prox", 24, 16, DROP, hue::moss},
    {"prox_gren", 24, 16, EYE, hue::moss},        {"prox", 24, 16, EYE, hue::red},
};
// clang-format on

void DrawIcon(indexed_image& image, const icon& shape, float left = 0, float brightness = 1)
{
    // The shorter side sets the scale, so that wide icons are not cut off at the top and bottom. A
    // 24 by 16 icon has scale 1.36, and 8 units of its strokes span about 11 pixels.
    const auto size = static_cast<float>(std::min(shape.width, shape.height));
    const float scale = size * 0.085f;
    // Subtracting 4 units centres a drawing 8 units wide on the shape's own size, not on the
    // image's. `left` moves it sideways only, so a small icon stays at the top of a taller image.
    DrawStrokes(image, shape.strokes, left + static_cast<float>(shape.width - 1) / 2 - 4 * scale,
                static_cast<float>(shape.height - 1) / 2 - 4 * scale,
                {shape.color, scale, 0.4f + size / 40, brightness});
}

indexed_image IconPicture(const icon& shape, float brightness = 1)
{
    // Pixels that no stroke touches keep CLEAR_INDEX, so what lies behind the icon shows through.
    indexed_image image(shape.width, shape.height, CLEAR_INDEX);
    DrawIcon(image, shape, 0, brightness);
    return image;
}

indexed_image BigCharacter(char character, hue color)
{
    // The colon and the slash get 16 pixels of width, the digits and the minus 24.
    indexed_image image(character == ':' || character == '/' ? 16 : 24, 24, CLEAR_INDEX);
    const float left = character == '1' ? 8 : character == '/' ? 2 : 6;
    // The view of one character needs no terminating zero, and points at the parameter, which
    // outlives the call.
    DrawHeading(image, {&character, 1}, left, 4.5f, {color, 2.4f, 1.5f});
    return image;
}

// The player's face is a lantern, whose flame sinks with the health.
indexed_image Lantern(float flame, bool hurt)
{
    indexed_image image = Paint(24, 24, [&](float x, float y) {
        // Heat is 1 at the middle of the flame and 0 at its rim. A full flame has its middle at y
        // = 13 and reaches 7.5 pixels up and down; at 0 these are 17 and 2.5, so a spark remains.
        // The factor 1.7 makes it narrower than tall.
        const float heat = 1 - std::hypot((x - 11.5f) * 1.7f, y - 17 + flame * 4) / (2.5f + flame * 5);
        return heat > 0 ? Shade(hue::fire, 0.3f + heat) : CLEAR_INDEX;
    });
    // The lantern comes second, so that its strokes lie over the flame.
    DrawIcon(image, {"", 24, 24, LANTERN_ICON, hurt ? hue::red : hue::brass});
    return image;
}

indexed_image InventoryBar()
{
    indexed_image bar(320, 24, Shade(hue::slate, 0.07f));  // no rim, which the counts would touch
    // The first four rows of ICONS are taken by position, so a row inserted among them changes the
    // bar. The icons start at x = 35, 83, 131 and 179.
    for (int kind = 0; kind < 4; kind++)
        DrawIcon(bar, {"", 10, 10, ICONS[kind].strokes, ICONS[kind].color}, static_cast<float>(35 + 48 * kind));
    return bar;
}

void AddNumbers(std::vector<wad2_lump>& lumps)
{
    // The prefix is a std::string because adding a char to a plain pointer would move the pointer
    // instead of appending the digit.
    for (auto [prefix, color] : {std::pair<std::string, hue>{"num_", hue::bone}, {"anum_", hue::red}}) {
        for (char digit = '0'; digit <= '9'; digit++)
            lumps.push_back({prefix + digit, BigCharacter(digit, color)});
        lumps.push_back({prefix + "minus", BigCharacter('-', color)});
    }
    // The colon and the slash exist in bone only, outside the loop over both colours.
    lumps.push_back({"num_colon", BigCharacter(':', hue::bone)});
    lumps.push_back({"num_slash", BigCharacter('/', hue::bone)});
}

void AddWeapons(std::vector<wad2_lump>& lumps)
{
    // Held, in hand, and five steps of the flash on picking it up.
    constexpr std::pair<const char*, float> STATES[] = {{"inv_", 0.5f},   {"inv2_", 1.1f},  {"inva1_", 1.8f},
                                                        {"inva2_", 1.5f}, {"inva3_", 1.2f}, {"inva4_", 0.9f},
                                                        {"inva5_", 0.6f}};
    // The flash starts at brightness 1.8 and sinks to 0.6, close to the 0.5 of a weapon that is
    // merely held, so it ends without a visible jump.
    for (const icon& weapon : WEAPONS)
        for (const auto& [prefix, brightness] : STATES)
            lumps.push_back({std::string(prefix) + weapon.name, IconPicture(weapon, brightness)});
}

}  // namespace

void AddStatusBar(game_files& files)
{
    // The diagonals are 32 apart and the tile is 64 wide, so the lines run on from one tile to the
    // next.
    const indexed_image backdrop = Paint(64, 64, [](float x, float y) {
        return Shade(hue::slate, FromGrid(x + y, 32) < 1 || FromGrid(x - y, 32) < 1 ? 0.13f : 0.07f);
    });
    std::vector<wad2_lump> lumps = {
        {"conchars", ConsoleFont(), true}, {"backtile", backdrop},        {"sbar", Panel(320, 24)},
        {"scorebar", Panel(320, 24)},      {"ibar", InventoryBar()},      {"r_invbar1", InventoryBar()},
        {"r_invbar2", InventoryBar()},     {"r_teambord", Panel(24, 24)},
    };
    AddNumbers(lumps);
    AddWeapons(lumps);
    for (const icon& shape : ICONS)
        lumps.push_back({shape.name, IconPicture(shape)});
    for (char band = '1'; band <= '5'; band++) {
        // Band 1 has the full flame and band 5 the lowest: '1' gives 4 / 4 = 1, '3' gives 0.5 and
        // '5' gives 0.
        const float flame = static_cast<float>('5' - band) / 4;
        lumps.push_back({std::string("face") + band, Lantern(flame, false)});
        lumps.push_back({std::string("face_p") + band, Lantern(flame, true)});
    }
    files.push_back({"gfx.wad", WriteWad2(lumps)});
}
