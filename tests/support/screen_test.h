// A client whose 2D screen a test can read back, texts included, and whose keys it can press.
#pragma once

#include <initializer_list>
#include <ostream>

#include "sample/writers/images.h"
#include "tests/support/engine_test.h"

struct screen_point {
    int x = -1;
    int y = -1;

    bool operator==(const screen_point&) const = default;
    friend void PrintTo(const screen_point& point, std::ostream* out) { *out << point.x << "," << point.y; }
};

constexpr screen_point NOWHERE;

// Within the rounding of blending and filtering.
testing::AssertionResult SameColor(rgba_color seen, rgba_color expected, int tolerance = 3);

// In its font, a glyph's first pixel holds its code, its lower half is white and the rest is clear. Shadows are off.
class screen_test : public engine_test {
protected:
    void StartScreen(const std::vector<std::string>& options = {});

    // Writes that font under another image name too.
    void WriteFont(const std::string& name) const;

    // Both keep the picture for the routines below, and fail the test on an OpenGL error. The first draws a whole
    // frame, the second only what the action draws on black.
    void Look();
    template <typename Action>
    void Paint(Action action)
    {
        BeginPainting();
        action();
        KeepPicture();
    }

    rgba_color Pixel(int x, int y) const { return picture.At(x, y); }

    // The colour in which the glyph with that corner was drawn.
    rgba_color InkAt(int x, int y) const { return Pixel(x + 3, y + 6); }

    // The code of the untinted glyph with that corner; a blank where there is none.
    int GlyphAt(int x, int y) const;

    // These take highlighted glyphs for plain ones. Blanks at the end are left out.
    std::string TextAt(int x, int y, int spacing = 8) const;
    screen_point Find(std::string_view text) const;

    // Each key goes down and up, and then the commands that were queued are run.
    void Press(std::initializer_list<int> keys);
    void Press(int key, int times = 1);
    void Type(std::string_view text);

    rgba_image picture;

private:
    static void BeginPainting();
    void KeepPicture();
};
