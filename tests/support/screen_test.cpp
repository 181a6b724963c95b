// Reading pixels and texts back from the frame buffer.
#include "tests/support/screen_test.h"

#include "core/command.h"
#include "core/keys.h"
#include "render/draw.h"
#include "render/font.h"
#include "render/screen.h"
#include "render/screen_layers.h"

namespace {

// Makes what the engine draws readable as text. StartScreen installs a font whose glyph corners
// carry their own codes, KeepPicture copies the frame buffer into picture, and GlyphAt, TextAt and
// Find decode that copy. They therefore show the state of the last Look or Paint: keys pressed
// since then do not change their answers.
constexpr int FONT_SIZE = 16 * GLYPH_SIZE;

// What tells a glyph's first pixel from any other.
constexpr uint8_t MARK_GREEN = 77;
constexpr uint8_t MARK_BLUE = 201;

}  // namespace

testing::AssertionResult SameColor(rgba_color seen, rgba_color expected, int tolerance)
{
    // The worst channel decides and alpha is not compared: with tolerance 3, a red that is 4 off
    // fails.
    if (std::max({std::abs(seen.red - expected.red), std::abs(seen.green - expected.green),
                  std::abs(seen.blue - expected.blue)}) <= tolerance)
        return testing::AssertionSuccess();
    // The unary plus prints a channel as a number instead of a character.
    return testing::AssertionFailure() << "saw " << +seen.red << " " << +seen.green << " " << +seen.blue;
}

void screen_test::WriteFont(const std::string& name) const
{
    rgba_image font(FONT_SIZE, FONT_SIZE, {0, 0, 0, 0});
    for (int y = 0; y < FONT_SIZE; y++) {
        for (int x = 0; x < FONT_SIZE; x++) {
            // In the upper half only the corner is painted, with the code as its red: 'A', 65, is
            // row 4, column 1, so 4 * 16 + 1.
            if (y % GLYPH_SIZE >= GLYPH_SIZE / 2)
                font.At(x, y) = {255, 255, 255};
            else if (x % GLYPH_SIZE == 0 && y % GLYPH_SIZE == 0)
                font.At(x, y) = {static_cast<uint8_t>(y / GLYPH_SIZE * 16 + x / GLYPH_SIZE), MARK_GREEN, MARK_BLUE};
        }
    }
    folder.Write(name + ".tga", WriteTga(font));
}

void screen_test::StartScreen(const std::vector<std::string>& options)
{
    // Written before the client starts, so that it is there to be loaded.
    WriteFont("gfx/wad/conchars");
    StartClient(options);
    Run("con_3dfont 0");
}

void screen_test::BeginPainting()
{
    glClear(GL_COLOR_BUFFER_BIT);
    GL_Setup2D();
}

void screen_test::Look()
{
    EXPECT_TRUE(SCR_DrawFrame());
    KeepPicture();
}

void screen_test::KeepPicture()
{
    picture = rgba_image(screen.frame.width, screen.frame.height);
    // OpenGL counts rows from the bottom, so at height 600 picture row 0 is read from row 599.
    for (int y = 0; y < picture.height; y++)
        glReadPixels(0, picture.height - 1 - y, picture.width, 1, GL_RGBA, GL_UNSIGNED_BYTE, &picture.At(0, y));
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

int screen_test::GlyphAt(int x, int y) const
{
    // Only the far edges are checked; x and y must not be negative.
    if (x >= picture.width || y >= picture.height)
        return ' ';
    const rgba_color mark = Pixel(x, y);
    return mark.green == MARK_GREEN && mark.blue == MARK_BLUE ? mark.red : ' ';
}

std::string screen_test::TextAt(int x, int y, int spacing) const
{
    std::string text;
    // Dropping the top bit turns a highlighted 193 into 65, 'A'.
    for (; x < picture.width; x += spacing)
        text += static_cast<char>(GlyphAt(x, y) & 127);
    // With blanks alone the search gives npos, and npos + 1 wraps to 0: an empty text.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

screen_point screen_test::Find(std::string_view text) const
{
    for (int y = 0; y < picture.height; y++) {
        for (int x = 0; x < picture.width; x++) {
            // The text must not be empty. Testing its first character spares building a line at
            // every pixel.
            if ((GlyphAt(x, y) & 127) == text.front() && TextAt(x, y).starts_with(text))
                return {x, y};
        }
    }
    return NOWHERE;
}

void screen_test::Press(std::initializer_list<int> keys)
{
    // Commands run after each key, so that the next key meets the screen that this one opened.
    for (const int key : keys) {
        Key_Event(key, true);
        Key_Event(key, false);
        Cbuf_Execute();
    }
}

void screen_test::Press(int key, int times)
{
    while (times-- > 0)
        Press({key});
}

void screen_test::Type(std::string_view text)
{
    for (const char character : text)
        Press(character);
}
