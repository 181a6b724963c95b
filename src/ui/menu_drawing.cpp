// The texts, cursors, pictures, boxes and sliders of the menus.
#include "ui/menu_drawing.h"

#include <algorithm>

#include "core/host_state.h"
#include "core/text.h"
#include "render/player_skins.h"
#include "render/video.h"

namespace {

// Places text, pictures, frames and sliders for the menu screens. Callers count x from the left
// edge of a column 320 wide, and Menu_Left is added just before something reaches the 2D screen,
// so it must be added once only. The larger pieces are built from the smaller ones: messages and
// fields from a text box, and a text box from columns of pictures.
constexpr int CURSOR_GLYPH = 12;

// Consecutive glyph numbers from 128 to 131, used both for drawing a slider and for writing one as
// text.
enum { SLIDER_LEFT_END = 128, SLIDER_CELL, SLIDER_RIGHT_END, SLIDER_KNOB };
constexpr int SLIDER_CELLS = 10;

constexpr int TITLE_Y = 4;
constexpr int PLAQUE_X = 16;

constexpr int DOT_X = 54;
constexpr int DOT_FRAMES = 6;
constexpr int DOT_FRAMES_A_SECOND = 10;
constexpr int PICTURE_ROW_HEIGHT = 20;

constexpr int MESSAGE_X = 56;
constexpr int MESSAGE_WIDTH = 24;

// The pictures of one vertical strip of a frame, from top to bottom. The first line has its own
// entry because the middle strip uses a different picture there than on the lines below.
struct box_column {
    const char* top;
    const char* first_line;
    const char* further_lines;
    const char* bottom;
};

constexpr box_column BOX_LEFT{"gfx/box_tl.lmp", "gfx/box_ml.lmp", "gfx/box_ml.lmp", "gfx/box_bl.lmp"};
constexpr box_column BOX_MIDDLE{"gfx/box_tm.lmp", "gfx/box_mm.lmp", "gfx/box_mm2.lmp", "gfx/box_bm.lmp"};
constexpr box_column BOX_RIGHT{"gfx/box_tr.lmp", "gfx/box_mr.lmp", "gfx/box_mr.lmp", "gfx/box_br.lmp"};

void DrawBoxColumn(int x, int y, int lines, const box_column& column)
{
    Menu_DrawPic(x, y, column.top);
    for (int line = 1; line <= lines; line++)
        Menu_DrawPic(x, y + GLYPH_SIZE * line, line == 1 ? column.first_line : column.further_lines);
    Menu_DrawPic(x, y + GLYPH_SIZE * (lines + 1), column.bottom);
}

}  // namespace

int Menu_Left()
{
    // On a screen 640 wide the column starts at 160; on one narrower than the column the result is
    // negative.
    return (vid.width - MENU_WIDTH) / 2;
}

void Menu_DrawChar(int x, int y, int glyph, const vec3& color)
{
    Draw_FontChar(Menu_Left() + x, y, glyph, color);
}

void Menu_DrawAltText(int x, int y, std::string_view text, const vec3& color)
{
    Draw_AltColorString(Menu_Left() + x, y, text, color);
}

void Menu_DrawText(int x, int y, std::string_view text)
{
    Draw_ColorString(Menu_Left() + x, y, text);
}

void Menu_DrawCursor(int x, int y)
{
    // The phase is added to the glyph number, so the pictures that the cursor blinks between have
    // to be neighbours in the font.
    Menu_DrawChar(x, y, CURSOR_GLYPH + Draw_BlinkPhase());
}

void Menu_DrawTextCursor(int x, int y, std::string_view text)
{
    Menu_DrawChar(x + GLYPH_SIZE * static_cast<int>(text.size()), y, TEXT_CURSOR_GLYPH + Draw_BlinkPhase());
}

void Menu_DrawDot(int row)
{
    // Frames are numbered from 1 in the file names. At 0.75 seconds the clock gives 7, the
    // remainder by 6 is 1, and menudot2 is drawn.
    const int frame = Truncate(host_state.host_clock * DOT_FRAMES_A_SECOND) % DOT_FRAMES + 1;
    Menu_DrawPic(DOT_X, FIRST_ROW_Y + PICTURE_ROW_HEIGHT * row, COM_TempFormat("gfx/menudot%i.lmp", frame));
}

void Menu_DrawPic(int x, int y, const char* path)
{
    Draw_PicQuad(Menu_Left() + x, y, Draw_PicOrEmpty(path));
}

int Menu_DrawCenteredPic(int y, const char* path)
{
    // A picture 200 wide starts at 60. The value is returned so that a screen can line up its text
    // with the title.
    const int x = (MENU_WIDTH - Draw_PicOrEmpty(path).width) / 2;
    Menu_DrawPic(x, y, path);
    return x;
}

int Menu_DrawTitle(const char* path)
{
    return Menu_DrawCenteredPic(TITLE_Y, path);
}

int Menu_DrawPlaqueAndTitle(const char* path)
{
    Menu_DrawPic(PLAQUE_X, TITLE_Y, "gfx/vplaque.lmp");
    return Menu_DrawTitle(path);
}

void Menu_DrawPlayer(int x, int y, int top_color, int bottom_color)
{
    Draw_TranslatedPic(Menu_Left() + x, y, Draw_PicOrEmpty("gfx/menuplyr.lmp"),
                       R_PlayerTranslation(top_color, bottom_color));
}

void Menu_DrawTextBox(int x, int y, int width, int lines)
{
    DrawBoxColumn(x, y, lines, BOX_LEFT);
    // A middle strip covers two glyphs, so a width of 5 takes three strips and holds 6. The loop
    // moves x along, which leaves it where the right edge belongs.
    for (x += GLYPH_SIZE; width > 0; width -= 2, x += 2 * GLYPH_SIZE)
        DrawBoxColumn(x, y, lines, BOX_MIDDLE);
    DrawBoxColumn(x, y, lines, BOX_RIGHT);
}

void Menu_DrawColoredBox(int x, int y, int width, int lines, const vec3& color)
{
    // A named local, so that it lives while the box is drawn and ends with this function.
    gl_pass pass;
    pass.Modulate().Color(color);
    Menu_DrawTextBox(x, y, width, lines);
}

void Menu_DrawField(int x, int y, int width, std::string_view text)
{
    // The frame starts one glyph up and left, which its border takes up again, so the text lands
    // exactly at x, y.
    Menu_DrawTextBox(x - GLYPH_SIZE, y - GLYPH_SIZE, width, 1);
    Menu_DrawAltText(x, y, text);
}

void Menu_DrawMessage(int y, const menu_message& message)
{
    Menu_DrawTextBox(MESSAGE_X, y, MESSAGE_WIDTH, static_cast<int>(message.size()));
    // y moves on before each line is drawn, so the first one clears the top border, and an empty
    // line still takes up its row.
    for (const char* line : message)
        Menu_DrawAltText(MESSAGE_X + GLYPH_SIZE, y += GLYPH_SIZE, line);
}

void Menu_DrawSlider(int x, int y, float value, const vec3& color)
{
    constexpr int TRAVEL = GLYPH_SIZE * (SLIDER_CELLS - 1);
    // The batch is given screen positions directly, so the column's offset is added here.
    x += Menu_Left();

    glyph_batch batch;
    batch.Color(color);
    batch.ShadowedGlyph(x - GLYPH_SIZE, y, SLIDER_LEFT_END);
    for (int cell = 0; cell < SLIDER_CELLS; cell++)
        batch.ShadowedGlyph(x + GLYPH_SIZE * cell, y, SLIDER_CELL);
    batch.ShadowedGlyph(x + GLYPH_SIZE * SLIDER_CELLS, y, SLIDER_RIGHT_END);
    // The knob slides smoothly over nine glyphs, from the first cell at 0 to the tenth at 1.
    // Clamping keeps it on the bar for values outside that range.
    batch.ShadowedGlyph(x + std::clamp(Truncate(TRAVEL * value), 0, TRAVEL), y, SLIDER_KNOB);
}

// Returns a static buffer that the next call overwrites. The fill leaves the eleventh character
// alone, which stays zero and ends the text. With a max of 20, a value of 10 puts the knob at
// place 5; 20 gives 10, which is clamped to 9, where the knob replaces the right end. A max of 0
// is caught before the division.
const char* Menu_SliderText(float max, float value)
{
    static char text[SLIDER_CELLS + 1];
    std::fill_n(text, SLIDER_CELLS, static_cast<char>(SLIDER_CELL));
    text[0] = static_cast<char>(SLIDER_LEFT_END);
    text[SLIDER_CELLS - 1] = static_cast<char>(SLIDER_RIGHT_END);

    const int place = max == 0 ? 0 : Truncate(value / (max / SLIDER_CELLS));
    text[std::clamp(place, 0, SLIDER_CELLS - 1)] = static_cast<char>(SLIDER_KNOB);
    return text;
}

void Menu_DrawOnOff(int x, int y, bool on)
{
    Menu_DrawAltText(x, y, on ? "on" : "off", on ? COLOR_GREEN : COLOR_RED);
}
