// The game's alphabet.

#include "sample/game/lettering.h"

#include <algorithm>

#include "sample/writers/geometry.h"

namespace {

// Draws all lettering from strokes kept as short strings of digits, which Segments turns into
// lines on a small grid. From there two paths lead to pixels. Small text and the console font plot
// the lines directly into cells of 8 by 8, while headings measure each pixel's distance from the
// strokes, so they can have any scale and weight. Heading and ConsoleFont make whole images, and
// the other public functions draw into an image that the caller provides.
constexpr int CELL = 8;
constexpr int FONT_COLUMNS = 16;
constexpr int HIGHLIGHTED = 128;
// The digits take codes 18 to 27, between the special glyphs 17 and 29.
constexpr int FIRST_SMALL_DIGIT = 18;
constexpr float LETTER_HEIGHT = 6;

// From the blank to the tilde, on a grid 0 to 4 across, with the base line at 6.
// clang-format off
constexpr const char* LETTERS[] = {
    "", "2024 2626", "1011 3031", "1016 3036 0242 0444", "4111021333443505 2026", "0010110100 3545463635 0541",
    "4602011020310405162644", "2021", "30121436", "10323416", "2125 0244 0442", "2125 0343", "252617", "0343", "2626",
    "0541",
    "103041453616050110 2323", "112026 1636", "01103041420646", "01103041423323 334445361605", "3630030444",
    "400002324345361605", "30200205163645443303", "0040411416", "13020110304142331304051636454433",
    "43130201103041442616", "2222 2525", "2222 252617", "300336", "0242 0444", "104316", "011030414224 2626",
    "3616050110304144242242", "060110304146 0343", "06003041423303 3344453606", "4130100105163645", "00062644422000",
    "40000646 0333", "400006 0333", "41301001051636454323", "0006 4046 0343", "1030 2026 1636", "204045361605",
    "0006 401346 0313", "000646", "0600224046 2223", "0600 0145 4046", "103041453616050110",
    "06003041423303", "103041442616050110 2446", "06003041423303 1346", "413010010213334445361605", "0040 2026",
    "000516364540", "0004264440", "0006244640 2423", "00014546 40410506", "0001234140 2326", "004041050646",
    "30101636", "0145", "10303616", "022042", "0747",
    "1021", "1232434616051444", "00063645433202", "421203051646", "40461605031242", "044443321203051636",
    "1611203041 0333", "451504031242463717", "0006 02324346", "2020 122226 1636", "3030 223236271706",
    "0006 321436 0414", "102026 1636", "0602324346 2226", "0602324346", "123243453616050312",
    "07023243443505", "47421203041545", "0206 04223243", "4212031434453606", "1015263645 0232", "0205164642",
    "0204264442", "02051625364542 2523", "0246 0642", "02041545 42463717", "02420646", "30212213242536", "2027",
    "10212233242516", "03123443",
};
// clang-format on

struct special_glyph {
    int code;
    const char* strokes;
};

// What the engine draws by number, on a grid 0 to 7.
constexpr special_glyph SPECIAL_GLYPHS[] = {
    {10, ""},                               // the text cursor, off
    {11, "1151 1252 1353 1454 1555 1656"},  // and on
    {12, "214325"},                         // the menu cursor, faint
    {13, "2125 3135 4244 5353"},            // and full
    {16, "50303656"},                       // brackets around the player's own score
    {17, "20404626"},
    {29, "5373 5474"},             // the left end of a rule
    {30, "0373 0474"},             // its middle
    {31, "0323 0424"},             // its right end
    {128, "5255 5373 5474"},       // the left end of a slider
    {129, "0373 0474"},            // its middle
    {130, "0323 0424 2225"},       // its right end
    {131, "2126 3037 4047 5156"},  // its knob
};

// Both ends are in grid units, with y growing downwards.
struct segment {
    vec3 from;
    vec3 to;
};

// Two digits make a point, x and then y, and successive points are joined until a blank lifts the
// pen. "2024 2626" gives a line from (2,0) to (2,4) and one from (2,6) to itself, which serves as
// a dot.
std::vector<segment> Segments(std::string_view strokes)
{
    const auto point = [&](size_t i) {
        return vec3{static_cast<float>(strokes[i] - '0'), static_cast<float>(strokes[i + 1] - '0'), 0};
    };
    std::vector<segment> segments;
    // The sum stands on the left because size() is unsigned: for an empty string, size() - 3 would
    // wrap to a huge number.
    for (size_t i = 0; i + 3 < strokes.size();) {
        // The next point is missing, so the last one ended its stroke. Three characters on is the
        // first point of the next.
        if (strokes[i + 2] == ' ') {
            i += 3;
            continue;
        }
        segments.push_back({point(i), point(i + 2)});
        i += 2;
    }
    return segments;
}

bounding_box Extent(const std::vector<segment>& segments)
{
    bounding_box box;
    for (const auto& [from, to] : segments)
        box.Add(std::array{from, to});
    return box;
}

std::string_view LetterStrokes(int code)
{
    // Codes outside the table, including negative ones from a signed char, have no strokes.
    return code >= ' ' && code <= '~' ? LETTERS[code - ' '] : "";
}

void DrawPixelStrokes(indexed_image& image, std::string_view strokes, int left, int top, hue color)
{
    for (const auto& [from, to] : Segments(strokes)) {
        // One step for each pixel along the longer axis, so that the line has no gaps: (1,0) to
        // (3,6) takes 6 steps and sets 7 pixels. The minimum of 1 keeps a dot from dividing by
        // zero.
        const float steps = std::max({std::fabs(to.x - from.x), std::fabs(to.y - from.y), 1.0f});
        for (float step = 0; step <= steps; step++) {
            const vec3 point = VectorLerp(from, to, step / steps);
            // Adding a half turns the truncation into rounding. The color darkens slightly
            // downwards, from 1 at the top to 0.85 at the base line.
            image.At(left + Truncate(point.x + 0.5f), top + Truncate(point.y + 0.5f)) = Shade(color, 1 - point.y / 40);
        }
    }
}

}  // namespace

void DrawStrokes(indexed_image& image, std::string_view strokes, float left, float top, const pen& style)
{
    const std::vector<segment> segments = Segments(strokes);
    if (segments.empty())
        return;
    // The extent is in grid units, so the margin in pixels is divided by the scale. Pixels are
    // drawn up to weight + 1.3 from a stroke, which a margin of weight + 2 covers.
    const bounding_box box = Extent(segments).Grown((style.weight + 2) / style.scale);
    // Clamped to the image, so text may lie partly or wholly outside it. Heading relies on this
    // when it measures.
    const auto pixel = [&](float start, float along, int size) {
        return std::clamp(Truncate(start + along * style.scale), 0, size - 1);
    };
    for (int y = pixel(top, box.mins.y, image.height); y <= pixel(top, box.maxs.y, image.height); y++) {
        for (int x = pixel(left, box.mins.x, image.width); x <= pixel(left, box.maxs.x, image.width); x++) {
            // Goes back from pixels to grid units, in which the segments are given. The distance
            // below is scaled to pixels again, so the weight means the same at any scale.
            const vec3 point = vec3{static_cast<float>(x) - left, static_cast<float>(y) - top, 0} / style.scale;
            // The nearest stroke alone decides, so places where strokes meet or cross look no
            // heavier than the rest.
            float distance = INFINITY;
            for (const auto& [from, to] : segments)
                distance = std::min(distance, VectorLength(NearestOnSegment(from, to, point) - point) * style.scale);
            // The edge fades into a dark outline, which stands in for the transparency that a palette lacks.
            const float cover = std::min(style.weight + 0.5f - distance, 1.0f);
            // With a weight of 2, the cover is full up to a distance of 1.5, reaches 0 at 2.5, and
            // is negative from there to 3.3, which makes the outline. Pixels further out keep what
            // they had.
            if (cover > -0.8f)
                image.At(x, y) = Shade(style.color, cover * style.brightness * (1 - point.y / 16));
        }
    }
}

// Letters are spaced by their own widths. At scale 4 and weight 1 the gap is 7 pixels, so an H, 4
// units wide, advances by 16 + 7 = 23 and an I, 2 units wide, by 15. A blank advances by the gap
// alone. The returned width includes the gap after the last letter.
int DrawHeading(indexed_image& image, std::string_view text, float left, float top, const pen& style)
{
    float x = left;
    for (char letter : text) {
        if (letter != ' ') {
            const bounding_box box = Extent(Segments(LetterStrokes(letter)));
            // Moves the letter left by its own empty margin, so that its first stroke starts at x.
            DrawStrokes(image, LetterStrokes(letter), x - box.mins.x * style.scale, top, style);
            x += (box.maxs.x - box.mins.x) * style.scale;
        }
        x += std::round(style.scale + 2 * style.weight + 0.5f);
    }
    return Truncate(x - left);
}

indexed_image Heading(std::initializer_list<std::string_view> lines, const pen& style, int spacing)
{
    const float margin = std::ceil(style.weight + 1);
    // A first pass draws into a single pixel just to learn the widths, because the image's size
    // has to be known before it is made.
    indexed_image scratch(1, 1);
    int width = 0;
    for (std::string_view line : lines)
        width = std::max(width, DrawHeading(scratch, line, 0, 0, style));

    // Expects at least one line, as the size is unsigned and the last line has no spacing after
    // it.
    const int last_line = spacing * static_cast<int>(lines.size() - 1);
    // Two lines with a spacing of 40, scale 4 and weight 1 have a margin of 2 and a height of 40 +
    // 28 + 1 = 69.
    indexed_image image(width + 2, last_line + Truncate(LETTER_HEIGHT * style.scale + 2 * margin) + 1, CLEAR_INDEX);
    float top = margin;
    for (std::string_view line : lines) {
        DrawHeading(image, line, margin, top, style);
        top += static_cast<float>(spacing);
    }
    return image;
}

void DrawSmallText(indexed_image& image, std::string_view text, int left, int top, hue color)
{
    for (char letter : text) {
        // Starts one pixel in, so a letter 0 to 4 across takes columns 1 to 5 of its cell and
        // stays apart from its neighbours.
        DrawPixelStrokes(image, LetterStrokes(letter), left + 1, top, color);
        left += CELL;
    }
}

indexed_image ConsoleFont()
{
    indexed_image font(FONT_COLUMNS * CELL, FONT_COLUMNS * CELL);
    const auto draw = [&font](int code, std::string_view strokes, int indent, hue color) {
        // Sixteen cells in a row: code 65 is in column 1 of row 4, so its cell starts at 8 across
        // and 32 down.
        DrawPixelStrokes(font, strokes, code % FONT_COLUMNS * CELL + indent, code / FONT_COLUMNS * CELL, color);
    };
    // The second half repeats the letters in another color, 128 codes further on. The digits and
    // special glyphs keep their colors in both.
    for (int half : {0, HIGHLIGHTED}) {
        for (int code = ' '; code < HIGHLIGHTED; code++)
            draw(half + code, LetterStrokes(code), 1, half ? hue::amber : hue::bone);
        for (int digit = 0; digit <= 9; digit++)
            draw(half + FIRST_SMALL_DIGIT + digit, LetterStrokes('0' + digit), 1, hue::brass);
        // Joined with OR rather than added, so that 10 is drawn at 10 and 138, while 128 to 131
        // stay where they are in both rounds. These glyphs use the full grid of 0 to 7 and so get
        // no indent, which lets the pieces of a rule or slider join across cells.
        for (const auto& [code, strokes] : SPECIAL_GLYPHS)
            draw(half | code, strokes, 0, hue::teal);
    }
    return font;
}
