// The start-up dialog and the message boxes, on SDL.
#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/window.h"

namespace {

// Shows a small title window during start-up, and SDL message boxes for errors and questions. The
// title is painted once, from a dot font built in here, onto the window's surface. startup_dialog
// holds that window and is null while there is none. The boxes need a display that can be opened
// and is visible; without one an error box is left out and the questions return fixed answers.
constexpr std::string_view STARTUP_TITLE = "V A N T O R E L - v 7";
constexpr int DIALOG_WIDTH = 312;
constexpr int DIALOG_HEIGHT = 70;

// The game's font is not loaded yet, so the dialog brings the letters of its title.
constexpr int LETTER_WIDTH = 5;
constexpr int LETTER_HEIGHT = 7;
constexpr int DOT_SIZE = 2;
// One empty column follows each letter, so the advance is (5 + 1) * 2 = 12 pixels.
constexpr int LETTER_ADVANCE = (LETTER_WIDTH + 1) * DOT_SIZE;

struct letter {
    char character;
    Uint8 rows[LETTER_HEIGHT];
};

// Each row uses its low five bits, the highest of them being the leftmost dot. Only the title's
// characters are here, so a new one in the title needs an entry or it is left blank.
constexpr letter LETTERS[] = {
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b01010, 0b00100}},
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'N', {0b10001, 0b11001, 0b11001, 0b10101, 0b10011, 0b10011, 0b10001}},
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'O', {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
    {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},
    {'-', {0b00000, 0b00000, 0b00000, 0b01110, 0b00000, 0b00000, 0b00000}},
    {'v', {0b00000, 0b00000, 0b10001, 0b10001, 0b01010, 0b01010, 0b00100}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b00100, 0b01000, 0b01000}},
};

SDL_Window* startup_dialog = nullptr;

void PaintLetter(SDL_Surface* surface, int x, int y, const letter& shape)
{
    const Uint32 amber = SDL_MapRGB(surface->format, 255, 176, 64);
    for (int row = 0; row < LETTER_HEIGHT; row++) {
        for (int column = 0; column < LETTER_WIDTH; column++) {
            const SDL_Rect dot{x + column * DOT_SIZE, y + row * DOT_SIZE, DOT_SIZE, DOT_SIZE};
            // Column 0 tests bit 4 and column 4 tests bit 0, so 0b10001 paints the two outer dots.
            if (shape.rows[row] >> (LETTER_WIDTH - 1 - column) & 1)
                SDL_FillRect(surface, &dot, amber);
        }
    }
}

void PaintTitle(SDL_Surface* surface)
{
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 28, 36, 48));
    // The title's 21 characters take 252 pixels, which leaves 30 on either side of the 312.
    int x = (DIALOG_WIDTH - static_cast<int>(STARTUP_TITLE.size()) * LETTER_ADVANCE) / 2;
    for (const char character : STARTUP_TITLE) {
        const letter* shape = std::ranges::find(LETTERS, character, &letter::character);
        if (shape != std::end(LETTERS))
            PaintLetter(surface, x, (DIALOG_HEIGHT - LETTER_HEIGHT * DOT_SIZE) / 2, *shape);
        // Characters without a shape, such as the spaces, still take up their width.
        x += LETTER_ADVANCE;
    }
}

bool CanShowDialogs()
{
    return Sys_OpenDisplay() && Sys_DisplayIsVisible();
}

// Whether the first button was chosen; nothing when the box cannot be shown.
std::optional<bool> AskBox(const char* caption, const char* text, const char* agree, const char* decline)
{
    enum { DECLINED, AGREED };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, AGREED, agree},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, DECLINED, decline},
    };
    // The box belongs to the window whose GL context is current, or to none if there is no such
    // window.
    const SDL_MessageBoxData box{.flags = SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                 .window = SDL_GL_GetCurrentWindow(),
                                 .title = caption,
                                 .message = text,
                                 .numbuttons = std::size(buttons),
                                 .buttons = buttons};
    // Any result other than the first button's counts as declining.
    int answer = DECLINED;
    if (!CanShowDialogs() || SDL_ShowMessageBox(&box, &answer) != 0)
        return std::nullopt;
    return answer == AGREED;
}

}  // namespace

void Sys_ShowStartupDialog()
{
    if (!CanShowDialogs())
        return;

    // SDL centres it on the first screen, also where the desktop spans two.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The view covers a whole string literal, so its data ends with the zero that SDL expects.
    startup_dialog = SDL_CreateWindow(STARTUP_TITLE.data(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      DIALOG_WIDTH, DIALOG_HEIGHT, SDL_WINDOW_BORDERLESS);
    // If the window or its surface cannot be had, the title is left out and start-up goes on.
    if (SDL_Surface* surface = startup_dialog ? SDL_GetWindowSurface(startup_dialog) : nullptr) {
        PaintTitle(surface);
        SDL_UpdateWindowSurface(startup_dialog);
    }
}

void Sys_CloseStartupDialog()
{
    if (startup_dialog)
        SDL_DestroyWindow(startup_dialog);
    // Cleared so that closing again does nothing; Sys_ShowErrorBox closes the dialog without
    // asking whether it is open.
    startup_dialog = nullptr;
}

void Sys_ShowErrorBox(const char* caption, const char* text)
{
    // The title window is taken down first, even when no box can be shown after it.
    Sys_CloseStartupDialog();
    if (CanShowDialogs())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, SDL_GL_GetCurrentWindow());
}

bool Sys_AskYesNoBox(const char* caption, const char* text)
{
    // Where the question cannot be shown, the answer is yes and the program carries on.
    return AskBox(caption, text, "Yes", "No").value_or(true);
}

bool Sys_AskRetryBox(const char* caption, const char* text)
{
    // Without a box the answer is to cancel, so that a caller that tries again on true does not
    // repeat forever with nobody to ask.
    return AskBox(caption, text, "Retry", "Cancel").value_or(false);
}
