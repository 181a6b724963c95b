// Scores: the frag lists, the level's statistics, and the intermission and finale screens.
#include <algorithm>
#include <vector>

#include "client/state.h"
#include "core/text.h"
#include "render/screen.h"
#include "ui/bar_drawing.h"
#include "ui/menu_drawing.h"
#include "ui/status_bar.h"

namespace {

// Draws the players' frags in three layouts, the level's statistics, and the screens at the end of
// a level and of the game. The frag lists start from Sbar_SortFrags, whose pointers lead into
// cl.scores; LocalPlayer returns a pointer into the same array, so comparing the two finds the
// viewer's own row. Sbar_DrawScoreboard and Sbar_IntermissionOverlay choose what to show by
// cl.game_type. Some helpers take positions on the status bar and others on the screen, and
// callers convert between them with Sbar_Left and Sbar_Top.
enum { RANKING_MARK_GLYPH = 12, LEFT_BRACKET_GLYPH = 16, RIGHT_BRACKET_GLYPH };

constexpr int SHADES = 16;
constexpr int LIST_BAND_WIDTH = 40;

constexpr int BAR_FRAG_ENTRIES = 4;
constexpr int BAR_FRAGS_X = 184;
constexpr int BAR_FRAG_SPACING = 32;

constexpr int MINI_FRAGS_X = 324;
constexpr int MINI_FRAGS_SCREEN_WIDTH = 512;

constexpr int RANKING_X = 80;
constexpr int RANKING_Y = 40;
constexpr int RANKING_ROW_HEIGHT = 10;

constexpr double MINUTES_A_SECOND = 0.0166666666;

using ranked_players = std::span<const scoreboard_t* const>;

// Null when the view follows something that is not a player.
const scoreboard_t* LocalPlayer()
{
    // Players' entity numbers start at 1, so entity 1 has slot 0. The range check comes before the
    // index is used.
    return cl.viewentity >= 1 && cl.viewentity <= std::ssize(cl.scores) ? &cl.scores[cl.viewentity - 1] : nullptr;
}

// The players by their frags, and equals by their slots. Valid until the next call.
ranked_players Sbar_SortFrags()
{
    static std::vector<const scoreboard_t*> players;
    players.clear();
    for (const scoreboard_t& player : cl.scores) {
        // A slot with an empty name is left out of the lists.
        if (player.name[0] != '\0')
            players.push_back(&player);
    }
    // The sort does not keep the order of equals by itself, so the address decides between them.
    // All the pointers lead into one array, which makes the lower address the lower slot and keeps
    // tied players from changing places between frames.
    std::ranges::sort(players, [](const scoreboard_t* a, const scoreboard_t* b) {
        return a->frags != b->frags ? a->frags > b->frags : a < b;
    });
    return players;
}

// The middle shade of a colour's row in the palette.
byte Sbar_ColorForMap(int color)
{
    // The remainder drops the shirt's part when both colours are passed in one number: 79 is shirt
    // 4 and pants 15, giving palette entries 72 and 248.
    return static_cast<byte>(color % SHADES * SHADES + SHADES / 2);
}

// The shirt's colour above that of the pants, at a screen position.
void DrawColorBands(int x, int y, int width, int top_height, int bottom_height, const scoreboard_t& player)
{
    Draw_FillPalette(x, y, width, top_height, Sbar_ColorForMap(player.colors / SHADES));
    Draw_FillPalette(x, y + top_height, width, bottom_height, Sbar_ColorForMap(player.colors));
}

void DrawListedFrags(int x, int y, const scoreboard_t& player)
{
    const glyph_batch batch;
    // The format pads to at least three characters, so the view stays within the text; a longer
    // number shows its first three. x moves on before each glyph, which leaves the first cell of
    // the band free for a bracket.
    for (const char character : std::string_view(COM_TempFormat("%3i", player.frags), 3))
        batch.ShadowedGlyph(x += GLYPH_SIZE, y, character);
}

void Sbar_DrawSoloStats()
{
    Sbar_DrawString(8, 4, COM_TempFormat("Monsters:%3i /%3i", cl.stats[STAT_MONSTERS], cl.stats[STAT_TOTALMONSTERS]));
    Sbar_DrawString(8, 12, COM_TempFormat("Secrets :%3i /%3i", cl.stats[STAT_SECRETS], cl.stats[STAT_TOTALSECRETS]));

    const int minutes = Truncate(cl.time * MINUTES_A_SECOND);
    // What is left after the whole minutes: 125.7 seconds give 2 minutes and 5 seconds. The tens
    // and ones are printed apart so that this reads 2:05.
    const int seconds = Truncate(cl.time - 60.0 * minutes);
    Sbar_DrawString(184, 4, COM_TempFormat("Time :%3i:%i%i", minutes, seconds / 10, seconds % 10));

    const std::string_view name = cl.levelname;
    // Goes back half a glyph for each character, which centres the name on 232.
    Sbar_DrawString(232 - GLYPH_SIZE / 2 * static_cast<int>(name.size()), 12, name);
}

void Sbar_DrawRanking()
{
    Menu_DrawCenteredPic(GLYPH_SIZE, "gfx/ranking.lmp");
    const int x = Menu_Left() + RANKING_X;
    int y = RANKING_Y;
    for (const scoreboard_t* player : Sbar_SortFrags()) {
        DrawColorBands(x, y, LIST_BAND_WIDTH, 4, 4, *player);
        DrawListedFrags(x, y, *player);
        if (player == LocalPlayer())
            Draw_FontChar(x - GLYPH_SIZE, y, RANKING_MARK_GLYPH);
        Draw_ColorString(x + 8 * GLYPH_SIZE, y, player->name);
        y += RANKING_ROW_HEIGHT;
    }
}

void Sbar_DrawIntermissionNumber(int x, int y, int number, int places = 3)
{
    Sbar_DrawNumber(x, y, number, places, bar_pics.digits, Draw_PicQuad);
}

void DrawCompletedTime(int x, int y)
{
    // A negative time counts as 0. For 754 seconds the numbers drawn are 12, 3 and 4; the last two
    // get one place each, so that a zero among the tens still shows.
    const int seconds = std::max(cl.completed_time, 0);
    Sbar_DrawIntermissionNumber(x, y, seconds / 60);
    Draw_PicQuad(x + 74, y, bar_pics.colon);
    Sbar_DrawIntermissionNumber(x + 86, y, seconds % 60 / 10, 1);
    Sbar_DrawIntermissionNumber(x + 106, y, seconds % 10, 1);
}

void DrawTally(int x, int y, stat_index reached, stat_index total)
{
    Sbar_DrawIntermissionNumber(x, y, cl.stats[reached]);
    Draw_PicQuad(x + 72, y, bar_pics.slash);
    Sbar_DrawIntermissionNumber(x + 80, y, cl.stats[total]);
}

}  // namespace

void Sbar_DrawFrags()
{
    const ranked_players players = Sbar_SortFrags();
    int x = BAR_FRAGS_X;
    // The best four at most, so the local player may not be among them. The smaller of the two
    // counts is taken because first must not ask for more than the list has.
    for (const scoreboard_t* player : players.first(std::min<std::size_t>(players.size(), BAR_FRAG_ENTRIES))) {
        // Bands are filled in screen coordinates, hence the bar's corner is added here, while the
        // Sbar_ calls below are given the plain bar position.
        DrawColorBands(Sbar_Left() + x + 10, Sbar_Top() + INVENTORY_Y + 1, 28, 4, 3, *player);
        Sbar_DrawCount(x + GLYPH_SIZE, INVENTORY_Y, player->frags, false, GLYPH_SIZE);
        if (player == LocalPlayer()) {
            Sbar_DrawCharacter(x + 2, INVENTORY_Y, LEFT_BRACKET_GLYPH);
            Sbar_DrawCharacter(x + 28, INVENTORY_Y, RIGHT_BRACKET_GLYPH);
        }
        x += BAR_FRAG_SPACING;
    }
}

void Sbar_DrawMiniFrags()
{
    // The list stands to the right of x 324 and needs a screen at least 512 wide, and it shares
    // the height of the status bar.
    if (vid.width < MINI_FRAGS_SCREEN_WIDTH || screen.status_lines == 0)
        return;

    // As far as it can, the list has the local player in its middle.
    const ranked_players players = Sbar_SortFrags();
    const int count = static_cast<int>(players.size());
    const int lines = screen.status_lines / GLYPH_SIZE;
    // Equals count when the local player is not in the list, and the list then starts at the top.
    const int own_place = static_cast<int>(std::ranges::find(players, LocalPlayer()) - players.begin());
    // With 16 players and 6 lines, place 9 starts the list at 9 - 3 = 6, while place 15 would
    // start it at 12 and is held to 16 - 6 = 10. With fewer players than lines the result is
    // negative and becomes 0.
    int place = own_place == count ? 0 : std::max(std::min(own_place - lines / 2, count - lines), 0);

    for (int y = vid.height - screen.status_lines; place < count && y < vid.height - GLYPH_SIZE;
         place++, y += GLYPH_SIZE) {
        DrawColorBands(MINI_FRAGS_X, y + 1, LIST_BAND_WIDTH, 3, 4, *players[place]);
        DrawListedFrags(MINI_FRAGS_X, y, *players[place]);
        // The brackets go into the free cells before and after the three digits.
        if (place == own_place) {
            Draw_FontChar(MINI_FRAGS_X, y, LEFT_BRACKET_GLYPH);
            Draw_FontChar(MINI_FRAGS_X + 4 * GLYPH_SIZE, y, RIGHT_BRACKET_GLYPH);
        }
        Draw_ColorString(MINI_FRAGS_X + 6 * GLYPH_SIZE, y, players[place]->name);
    }
}

void Sbar_DrawTeamScore(int x)
{
    Sbar_DrawPic(x, 0, bar_pics.drovan.team_border);
    // When the view follows something else, the border is drawn without colours or a count.
    if (const scoreboard_t* player = LocalPlayer()) {
        DrawColorBands(Sbar_Left() + x + 1, Sbar_Top() + 3, 22, 9, 9, *player);

        // The ordinary digits would not show on the first colour.
        Sbar_DrawCount(x - 3, 3, player->frags, player->colors / SHADES == 0, GLYPH_SIZE - 1);
    }
}

void Sbar_DrawScoreboard()
{
    Sbar_DrawSoloStats();
    if (cl.game_type == GAME_DEATHMATCH)
        Sbar_DrawRanking();
}

void Sbar_IntermissionOverlay()
{
    // In deathmatch the ranking replaces the time and the tallies. Otherwise everything is placed
    // relative to the middle of the screen.
    if (cl.game_type == GAME_DEATHMATCH) {
        Sbar_DrawRanking();
        return;
    }
    const int x = vid.width / 2;
    const int y = vid.height / 2;
    Draw_PicQuad(x - 94, y - 96, Draw_PicOrEmpty("gfx/complete.lmp"));
    Draw_PicQuad(x - 160, y - 64, Draw_PicOrEmpty("gfx/inter.lmp"));
    DrawCompletedTime(x, y - 56);
    DrawTally(x, y - 16, STAT_SECRETS, STAT_TOTALSECRETS);
    DrawTally(x, y + 24, STAT_MONSTERS, STAT_TOTALMONSTERS);
}

void Sbar_FinaleOverlay()
{
    Menu_DrawCenteredPic(2 * GLYPH_SIZE, "gfx/finale.lmp");
}
