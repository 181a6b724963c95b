// The status bar and the score screens, drawn from a WAD in which every picture has a colour of its own.
#include "ui/status_bar.h"

#include <algorithm>
#include <sstream>

#include "client/items.h"
#include "client/state.h"
#include "client/temp_entities.h"
#include "core/text.h"
#include "render/screen.h"
#include "sample/writers/archives.h"
#include "sound/channels.h"
#include "tests/support/screen_test.h"

namespace {

// Of the main bar, on a screen of 320 x 240.
constexpr int TOP = 216;

// The position of a name is also the palette index its picture is filled with, so a pixel's colour
// leads back to the name. Position 0 is the empty name and stands for a place where no picture was
// drawn.
std::vector<std::string> PictureNames()
{
    std::vector<std::string> names{""};
    std::istringstream listed(
        "disc num_minus anum_minus num_colon num_slash sbar ibar scorebar sb_shells sb_nails sb_rocket sb_cells "
        "sb_armor1 sb_armor2 sb_armor3 sb_key1 sb_key2 sb_quad sb_sigil4 face1 face3 face5 face_p3 face_inv2 face_quad "
        "inv_nailgun inv2_nailgun inva4_nailgun inv_laser inv_prox inv_prox_gren inv2_gren_prox sb_eshld "
        "r_invbar1 r_invbar2 r_gren r_agrav1 r_ammomulti r_teambord");
    for (std::string name; listed >> name;)
        names.push_back(name);
    for (int digit = 0; digit < 10; digit++)
        names.insert(names.end(), {COM_Format("num_%i", digit), COM_Format("anum_%i", digit)});
    return names;
}

class StatusBar : public screen_test {
protected:
    void Start(const std::vector<std::string>& options = {})
    {
        // Only red varies, and it equals the index, so the red of a pixel is enough to recover it.
        color_palette palette;
        for (int index = 0; index < 256; index++)
            palette[index] = {static_cast<uint8_t>(index), 0, 0};
        std::vector<wad2_lump> lumps;
        for (std::size_t index = 1; index < names.size(); index++)
            lumps.push_back({names[index], indexed_image(2, 2, static_cast<uint8_t>(index))});
        folder.Write("gfx/palette.lmp", WritePalette(palette));
        folder.Write("gfx.wad", WriteWad2(lumps));
        StartScreen(options);

        // The weapons have to be opaque, because a blended colour would lead to the wrong name.
        Run("sbar_weaponsalpha 1");
        screen.console_height = 0;
        cl.time = 100;
        cl.maxclients = cl.viewentity = 1;
        cl.stats[STAT_HEALTH] = 100;
    }

    // Call it after Start, which sets maxclients back to 1. The scoreboard uses the fixture's own
    // players, so a test may still change names and colours after seating them.
    void Seat(const std::vector<int>& frags)
    {
        players.resize(frags.size());
        for (int slot = 0; slot < std::ssize(frags); slot++) {
            COM_StrCopy(players[slot].name, COM_Format("player%i", slot));
            players[slot].frags = frags[slot];
        }
        cl.scores = players;
        cl.maxclients = static_cast<int>(players.size());
        cl.game_type = GAME_DEATHMATCH;
    }

    // The gamma table adds 1 to every byte of the palette.
    int IndexAt(int x, int y) const { return std::max(Pixel(x, y).red - 1, 0); }
    // A colour beyond the list gives "?" instead of reading past its end.
    std::string PicAt(int x, int y) const { return IndexAt(x, y) < std::ssize(names) ? names[IndexAt(x, y)] : "?"; }

    // Digits are 24 pixels apart. A blank leading digit adds an empty name but keeps its space, so
    // 59 reads " num_5 num_9".
    std::string NumberAt(int x, int y) const { return PicAt(x, y) + " " + PicAt(x + 24, y) + " " + PicAt(x + 48, y); }

    const std::vector<std::string> names = PictureNames();
    std::vector<scoreboard_t> players;
};

TEST_F(StatusBar, HealthChoosesTheDigitsAndTheFace)
{
    Start();
    // Only the last three digits are shown: 1234 gives 234, and the largest int, 2147483647, gives
    // 647. Low health switches to the anum digits.
    const struct {
        int health;
        const char* digits;
        const char* face;
    } cases[] = {
        {1234, "num_2 num_3 num_4", "face1"},
        {59, " num_5 num_9", "face3"},
        {5, "  anum_5", "face5"},
        // Deliberately, no value from the server indexes outside the digits or the faces.
        {std::numeric_limits<int>::max(), "num_6 num_4 num_7", "face1"},
    };
    for (const auto& [health, digits, face] : cases) {
        cl.stats[STAT_HEALTH] = health;
        Paint(Sbar_Draw);
        EXPECT_EQ(NumberAt(136, TOP), digits);
        EXPECT_EQ(PicAt(112, TOP), face);
    }

    cl.stats[STAT_HEALTH] = 40;
    cl.face_animation_time = 100;
    // The pain face gives way to the faces of the powers, and among those invulnerability comes
    // first.
    for (const auto& [items, face] : {std::pair<int, const char*>{0, "face_p3"},
                                      {IT_QUAD | IT_INVISIBILITY, "face_quad"},
                                      {IT_QUAD | IT_INVISIBILITY | IT_INVULNERABILITY, "face_inv2"}}) {
        cl.items = items;
        Paint(Sbar_Draw);
        EXPECT_EQ(PicAt(112, TOP), face);
    }
    // The last case left invulnerability on, which replaces the armour by the disc and 666.
    EXPECT_EQ(PicAt(0, TOP) + " " + NumberAt(24, TOP), "disc anum_6 anum_6 anum_6");
}

TEST_F(StatusBar, ItemsArmorAndAmmunitionHaveTheirPlacesAtEachHeight)
{
    Start();
    cl.items = IT_GREEN_ARMOR | IT_YELLOW_ARMOR | IT_QUAD | 1 << 9 | 1 << 10 | 1 << 18 | 1 << 31;
    cl.stats[STAT_AMMO] = -5;
    cl.stats[STAT_NAILS] = 42;
    Paint(Sbar_Draw);
    EXPECT_EQ(PicAt(0, TOP) + " " + PicAt(224, TOP), "sb_armor2 sb_nails");
    EXPECT_EQ(NumberAt(248, TOP), " anum_minus anum_5");
    EXPECT_EQ(PicAt(208, TOP - 16) + " " + PicAt(272, TOP - 16) + " " + PicAt(312, TOP - 16),
              "sb_key2 sb_quad sb_sigil4");
    // The small ammunition digits are the glyphs from 18 on, so 42 nails are 18 + 4 and 18 + 2.
    EXPECT_EQ(std::pair(GlyphAt(66, TOP - 24), GlyphAt(74, TOP - 24)), std::pair(18 + 4, 18 + 2));

    // 48 lines show the inventory and the main bar, 24 the main bar alone, and 0 neither.
    for (const auto& [lines, shown] : {std::pair{48, "ibar/sb_nails"}, {24, "/sb_nails"}, {0, "/"}}) {
        screen.status_lines = lines;
        Paint(Sbar_Draw);
        EXPECT_EQ(PicAt(0, TOP - 24) + "/" + PicAt(224, TOP), shown);
    }
}

TEST_F(StatusBar, ANewWeaponFlashesForASecond)
{
    Start();
    cl.items = IT_NAILGUN;
    // The clock stands at 100. A pickup at 99.65 is 0.35 seconds old, in its fourth tenth, so the
    // fourth flash picture shows. At 99 the second is over, and the picture depends on whether the
    // weapon is active. A pickup time in the future, 500.3, must not flash either.
    for (const auto& [picked_up, active, shown] : {std::tuple<float, int, const char*>{99.65f, 0, "inva4_nailgun"},
                                                   {99, 0, "inv_nailgun"},
                                                   {99, IT_NAILGUN, "inv2_nailgun"},
                                                   {500.3f, 0, "inv_nailgun"}}) {
        cl.item_pickup_times[2] = picked_up;
        cl.stats[STAT_ACTIVEWEAPON] = active;
        Paint(Sbar_Draw);
        EXPECT_EQ(PicAt(48, TOP - 16), shown);
    }
}

TEST_F(StatusBar, SelvaneMovesTheKeysAndSharesTheLaunchersPlace)
{
    Start({"-selvane"});
    // Alone, the proximity weapon has the place to itself; with the launcher also carried, a
    // combined picture shows, and a different one once the launcher is active.
    for (const auto& [launcher, active, shown] :
         {std::tuple<int, int, const char*>{0, 0, "inv_prox"}, {16, 0, "inv_prox_gren"}, {16, 16, "inv2_gren_prox"}}) {
        cl.items = launcher | 1 << 16 | 1 << 18 | 1 << 23 | 1 << 25;
        cl.stats[STAT_ACTIVEWEAPON] = active;
        Paint(Sbar_Draw);
        EXPECT_EQ(PicAt(96, TOP - 16), shown);
    }
    EXPECT_EQ(PicAt(176, TOP - 16) + " " + PicAt(304, TOP - 16) + " " + PicAt(209, TOP + 12),
              "inv_laser sb_eshld sb_key2");
    // The place where the key stands without this option stays empty.
    EXPECT_EQ(PicAt(208, TOP - 16), "");
}

TEST_F(StatusBar, DrovanHasPoweredWeaponsAndATeamScore)
{
    Start({"-drovan"});
    cl.items = 1 << 25 | 1 << 27 | 1 << 30;
    cl.stats[STAT_ACTIVEWEAPON] = 4096 << 2;
    Paint(Sbar_Draw);
    EXPECT_EQ(PicAt(0, TOP - 24) + " " + PicAt(96, TOP - 16) + " " + PicAt(304, TOP - 16), "r_invbar1 r_gren r_agrav1");
    EXPECT_EQ(PicAt(0, TOP) + " " + PicAt(224, TOP), "sb_armor3 r_ammomulti");

    Run("teamplay 4");
    Seat({12, 0});
    // The shirt is colour row 4 and the trousers row 13; each is drawn with entry 8 of its row of
    // 16.
    players[0].colors = 4 * 16 + 13;
    Paint(Sbar_Draw);
    EXPECT_EQ(std::pair(IndexAt(113, TOP + 3), IndexAt(113, TOP + 12)), std::pair(4 * 16 + 8, 13 * 16 + 8));
    EXPECT_EQ(TextAt(120, TOP + 3, 7), "12");

    // View entity 200 has no seat among the two players, and the team board must still be drawn.
    cl.viewentity = 200;
    Paint(Sbar_Draw);
    EXPECT_EQ(PicAt(112, TOP), "r_teambord");
}

TEST_F(StatusBar, FragListsRankPlayersAndKeepEqualsInSlotOrder)
{
    Start({"-width", "640"});
    Seat({1, 7, 7, -2, 30, 9, 8, 20});
    // A slot without a name is left out of the lists, so the 20 frags do not appear between 30 and
    // 9.
    players[7].name[0] = '\0';
    Paint(Sbar_Draw);
    EXPECT_TRUE(TextAt(196, TOP - 24).starts_with(" 30   9   8   7"));
    // Seven players are ranked, but only six rows of 8 pixels fit between 192 and 240. The list
    // therefore starts at the second, player5, and player0, who is sixth, stands at 192 + 4 x 8 =
    // 224.
    EXPECT_EQ(Find("player5"), (screen_point{372, 192}));
    EXPECT_EQ(Find("player0"), (screen_point{372, 224}));
    // This glyph marks the viewer's own row; view entity 1 is slot 0.
    EXPECT_EQ(GlyphAt(324, 224), 16);

    Paint(Sbar_IntermissionOverlay);
    for (int y = 40; const int slot : {4, 5, 6, 1, 2, 0, 3}) {
        EXPECT_EQ(TextAt(304, y), "player" + std::to_string(slot));
        y += 10;
    }
    EXPECT_EQ(GlyphAt(232, 90), 12);
}

// On purpose, the heartbeat does not restart every frame at high health.
TEST_F(StatusBar, TheHeartBeatsFasterAndLouderAsHealthFalls)
{
    Start({"-simsound"});
    Run("r_hearthbeat 1");
    for (const auto& [health, beats, loudness] : {std::tuple{50, 5, 0.5}, {25, 10, 0.8}, {1000, 1, 0.3}, {0, 0, 0.0}}) {
        cl.stats[STAT_HEALTH] = health;
        // Clears the channels, so that each case counts only its own beats.
        S_StopAllSounds(true);

        // Every case turns the clock back, as a new level does.
        const double start = cl.time - 30;
        for (int frame = 0; frame < 60; frame++) {
            cl.time = start + frame * 0.03;
            Paint(Sbar_Draw);
        }
        // The tolerance is an integer division: 10 beats may be off by one, while 5, 1 and 0 must
        // match exactly.
        EXPECT_NEAR(std::ranges::count(channels.Dynamic(), cl_effect_sounds.heartbeat, &channel_t::sfx), beats,
                    beats / 10)
            << health;
        EXPECT_NEAR(channels.Dynamic().front().master_volume, loudness * FULL_VOLUME, 1) << health;
    }
}

TEST_F(StatusBar, TheDeadAndTheIntermissionSeeTheLevelsStatistics)
{
    Start();
    cl.stats[STAT_HEALTH] = 0;
    cl.stats[STAT_MONSTERS] = 3;
    cl.stats[STAT_TOTALMONSTERS] = 12;
    // 125 seconds are 2 minutes and 5 seconds, shown as 2:05 here and on the overlay.
    cl.time = cl.completed_time = 125;
    Paint(Sbar_Draw);
    EXPECT_EQ(PicAt(0, TOP), "scorebar");
    EXPECT_EQ(TextAt(8, TOP + 4), "Monsters:  3 / 12     Time :  2:05");

    // The overlay has to show its numbers even without this picture.
    folder.Remove("gfx/inter.lmp");
    Paint(Sbar_IntermissionOverlay);
    EXPECT_EQ(NumberAt(160, 64) + " " + PicAt(246, 64) + " " + PicAt(266, 64), "  num_2 num_0 num_5");
    // No space is added after the slash, because the blank first digit of 12 already brings one.
    EXPECT_EQ(NumberAt(160, 144) + " " + PicAt(232, 144) + NumberAt(240, 144), "  num_3 num_slash num_1 num_2");
}

}  // namespace
