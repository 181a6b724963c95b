// Messages in the middle of the screen: the centre print with its layouts, and the yes/no prompt.
#include <algorithm>
#include <limits>

#include "client/state.h"
#include "client/variables.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/keys.h"
#include "core/scope_exit.h"
#include "core/text.h"
#include "platform/window.h"
#include "render/font.h"
#include "render/screen.h"
#include "render/screen_layers.h"
#include "render/variables.h"
#include "render/window_messages.h"
#include "sound/sound.h"

namespace {

// Keeps one centred message and at times one yes/no prompt, and draws both line by line.
// SCR_StartCenterPrint stores the text and its times; SCR_UpdateCenterText counts the time down
// with each call and draws while the message lasts. The layout letter is read from the text
// itself, and DrawInLayout turns each character's plain position into that layout's. The prompt
// takes another path: SCR_AskYesNo sets modal_text for one redraw, then blocks until a key
// answers.
constexpr int MAX_LINE_LENGTH = 40;
constexpr int DOUBLE_SIZE = 2 * GLYPH_SIZE;

// Shares of the screen's height.
constexpr double FIRST_LINE_SHARE = 0.35;
constexpr double LOWER_LAYOUT_SHARE = 0.4;

// A longer text starts near the top.
constexpr int MAX_SHORT_TEXT_LINES = 4;
constexpr int LONG_TEXT_Y = 48;

constexpr int LEFT_LAYOUT_X = 20;
constexpr int MAX_Y_OFFSET = 100000;
constexpr int PROMPT_WAIT_MILLISECONDS = 50;

// A text that begins with a slash and one of these letters is laid out in its own way.
enum layout_letter : char {
    LAYOUT_NONE = 0,
    LAYOUT_LEFT = 'A',
    LAYOUT_WIDE = 'D',
    LAYOUT_TALL = 'H',
    LAYOUT_PLACED = 'N',  // two digits follow: its place in tenths of the screen
    LAYOUT_WRAPPED = 'O',
    LAYOUT_TYPED = 'T',
    LAYOUT_VERTICAL = 'Y',
};

cvar scr_centertime{.name = "scr_centertime", .string = "2"};
cvar scr_printspeed{.name = "scr_printspeed", .string = "8"};

char center_text[MAX_TEXT_SIZE];
double center_time_left = 0;
double center_start = 0;  // client time

const char* modal_text = nullptr;

char Layout()
{
    // A lone slash yields the terminator, which equals LAYOUT_NONE. An unknown letter comes back
    // as it is; PrefixLength and DrawInLayout then treat the text as plain, and its slash is
    // drawn.
    return center_text[0] == '/' ? center_text[1] : char{LAYOUT_NONE};
}

// How many characters at the start of every line are not drawn.
int PrefixLength(char layout)
{
    if (layout == LAYOUT_PLACED)
        return 4;
    constexpr char LETTERS[] = {LAYOUT_LEFT, LAYOUT_WIDE, LAYOUT_TALL, LAYOUT_WRAPPED, LAYOUT_TYPED, LAYOUT_VERTICAL};
    return std::ranges::count(LETTERS, layout) ? 2 : 0;
}

int CenteredX(std::string_view line, int glyph_width)
{
    // The cast keeps the subtraction signed, so a line wider than the screen gives a negative
    // number and starts at 0. Ten characters of width 8 on 320 pixels start at 120.
    return std::max((vid.width - static_cast<int>(line.size()) * glyph_width) / 2, 0);
}

int FirstLineY()
{
    const bool is_long = std::ranges::count(std::string_view(center_text), '\n') >= MAX_SHORT_TEXT_LINES;
    const int y = is_long ? LONG_TEXT_Y : Truncate(FIRST_LINE_SHARE * vid.height);
    return std::clamp(Truncate(static_cast<float>(y) + centeryoffset.value), -MAX_Y_OFFSET, MAX_Y_OFFSET);
}

// The large font is given up for a text that it would push off the screen.
int CellSize()
{
    if (!Draw_HasScaledFont() || !center_newfont.Enabled())
        return GLYPH_SIZE;
    for (std::string_view rest = center_text; !rest.empty();) {
        if (std::ssize(COM_TakeLine(rest).substr(0, MAX_LINE_LENGTH)) * DOUBLE_SIZE > vid.width)
            return GLYPH_SIZE;
    }
    return DOUBLE_SIZE;
}

// A glyph of the scaled font, whose position grows with its size.
void Draw_ScaledChar(const glyph_batch& batch, int x, int y, int glyph, int height, int width)
{
    batch.Glyph(x * (width / GLYPH_SIZE), y * (height / GLYPH_SIZE), glyph, width, height);
}

// x and y are where the plain layout has that column of its line.
void DrawInLayout(const glyph_batch& batch, int glyph, int column, int x, int y, bool large)
{
    const int offset = GLYPH_SIZE * column;
    const int lower_y = Truncate(y + LOWER_LAYOUT_SHARE * vid.height);
    const auto tenths = [](char digit, int whole) { return whole * (digit - '0') / 10; };

    switch (Layout()) {
    case LAYOUT_LEFT: batch.ShadowedGlyph(offset + LEFT_LAYOUT_X, lower_y, glyph); break;
    case LAYOUT_WIDE:
        Draw_ScaledChar(batch, 2 * offset + LEFT_LAYOUT_X, lower_y, glyph, GLYPH_SIZE, DOUBLE_SIZE);
        break;
    case LAYOUT_TALL: {
        // Doubled, the position would mostly lie below the screen.
        const int tall_y = 2 * lower_y < vid.height ? lower_y : (lower_y + y - FirstLineY()) / 2;
        // Draw_ScaledChar doubles tall_y. On a screen 200 high with no offset, a short text starts
        // with y 70 and lower_y 150, so tall_y is 75 and the line lands at 150. Each later line
        // then lands two cells further down.
        Draw_ScaledChar(batch, offset + LEFT_LAYOUT_X, tall_y, glyph, DOUBLE_SIZE, GLYPH_SIZE);
        break;
    }
    case LAYOUT_PLACED:
        batch.ShadowedGlyph(offset + tenths(center_text[2], vid.width), tenths(center_text[3], vid.height), glyph);
        break;
    case LAYOUT_WRAPPED: {
        // At least one column, since a narrow screen would otherwise cause a division by zero.
        // With 24 columns, column 50 goes to row 2, column 2.
        const int columns = std::max(vid.width / GLYPH_SIZE - 16, 1);
        const int row_y = Truncate(LOWER_LAYOUT_SHARE * vid.height) + 12 * (column / columns);
        Draw_ScaledChar(batch, GLYPH_SIZE * (column % columns) + 4, row_y, glyph, DOUBLE_SIZE, GLYPH_SIZE);
        break;
    }
    // Swapping x and y makes the text run down the screen, with its lines side by side.
    case LAYOUT_VERTICAL: batch.ShadowedGlyph(y, x, glyph); break;
    default:
        // Draw_ScaledChar doubles the position, so it is halved first.
        if (large)
            Draw_ScaledChar(batch, x / 2, y / 2, glyph, DOUBLE_SIZE, DOUBLE_SIZE);
        else
            batch.ShadowedGlyph(x, y, glyph);
    }
}

void SCR_DrawCenterText()
{
    const char layout = Layout();
    const int cell = CellSize();
    const bool large = cell == DOUBLE_SIZE && center_text[0] != '/';
    // The batch has one font for the whole text, so each layout that calls Draw_ScaledChar must be
    // named here.
    const bool scaled = large || layout == LAYOUT_WIDE || layout == LAYOUT_TALL || layout == LAYOUT_WRAPPED;
    const bool blended = centerprint_blend.Enabled() && !mod_rpg.Enabled();
    glyph_batch batch(scaled ? font_kind::scaled : font_kind::plain,
                      blended ? glyph_batch::blending::on : glyph_batch::blending::off);

    const double age = cl.time - center_start;
    const bool intermission = cl.intermission != INTERMISSION_NONE;
    // The strength rises during the first second and falls during the next: age 0.25 gives 0.25,
    // and 1.5 gives 0.5.
    if (!intermission && centerfade.Enabled())
        batch.Color(COLOR_WHITE, static_cast<float>(age < 1 ? age : 2 - age));

    // At speed 8, an age of 1.5 seconds allows 12 characters. The hidden prefix uses up part of
    // them.
    int allowed = intermission || layout == LAYOUT_TYPED ? Truncate(age * scr_printspeed.value) : MAX_TEXT_SIZE;
    int y = FirstLineY();
    for (std::string_view rest = center_text; !rest.empty(); y += cell) {
        // A wrapped line stays whole, because DrawInLayout breaks it into rows itself.
        const std::string_view line =
            COM_TakeLine(rest).substr(0, layout == LAYOUT_WRAPPED ? MAX_TEXT_SIZE : MAX_LINE_LENGTH);
        for (int column = 0; column < std::ssize(line); column++) {
            if (column >= PrefixLength(layout))
                DrawInLayout(batch, line[column], column, CenteredX(line, cell) + column * cell, y, large);
            if (allowed <= 0)
                return;
            allowed--;
        }
    }
}

// Keys are only recorded while key_count is negative, however many arrive at once.
int WaitForAnswer()
{
    const auto keys_held_back = ScopedValue(key_count, std::numeric_limits<int>::min());
    // Forgets an earlier key, which could otherwise answer the prompt at once.
    key_lastpress = 0;
    while (key_lastpress != 'y' && key_lastpress != 'n' && key_lastpress != K_ESCAPE) {
        // Waiting here keeps the loop from spinning; there is no time limit on the answer.
        Sys_WaitForEvent(PROMPT_WAIT_MILLISECONDS);
        VID_PumpOneMessage();
    }
    return key_lastpress;
}

}  // namespace

void SCR_InitCenterPrint()
{
    Cvar_RegisterVariables({&scr_centertime, &scr_printspeed});
}

void SCR_StartCenterPrint(const char* text)
{
    COM_StrCopy(center_text, text);
    center_time_left = scr_centertime.value;
    center_start = cl.time;
    if (print_center_to_console.Enabled())
        Con_Printf("%s\n", center_text);
}

void SCR_EndCenterPrint()
{
    // The text itself stays, and an intermission goes on drawing it.
    center_time_left = 0;
}

void SCR_UpdateCenterText()
{
    // The count runs on while something other than the game has the keys, so a message can expire
    // unseen. An intermission draws the text whatever time is left.
    center_time_left -= host_state.frame_interval;
    if ((center_time_left > 0 || cl.intermission != INTERMISSION_NONE) && key_dest == key_destination::game)
        SCR_DrawCenterText();
}

bool SCR_ModalActive()
{
    // True only during the first redraw in SCR_AskYesNo, not while the answer is awaited.
    return modal_text != nullptr;
}

void SCR_DrawModalText()
{
    int y = Truncate(FIRST_LINE_SHARE * vid.height);
    for (std::string_view rest = modal_text; !rest.empty(); y += GLYPH_SIZE) {
        const std::string_view line = COM_TakeLine(rest).substr(0, MAX_LINE_LENGTH);
        Draw_ColorString(CenteredX(line, GLYPH_SIZE), y, line);
    }
}

bool SCR_AskYesNo(const char* text)
{
    if (dedicated_mode)
        return true;
    {
        // The pointer is set for this one redraw and put back at the end of the block, so the
        // redraw after the answer shows the screen without the prompt.
        const auto modal = ScopedValue(modal_text, text);
        SCR_UpdateScreen();
    }
    S_ClearBuffer();
    const int answer = WaitForAnswer();
    SCR_UpdateScreen();
    // The n key and Escape both count as no.
    return answer == 'y';
}
