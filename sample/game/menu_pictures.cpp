// The pictures of the menus, the console and the screens between levels.

#include <algorithm>

#include "sample/game/assets.h"
#include "sample/game/lettering.h"
#include "sample/game/paint.h"

namespace {

constexpr pen TITLE_PEN = {hue::teal, 2.5f, 1.6f};
// Scale and weight equal the defaults of pen, so a dimmed label has the same shape as the bright
// one drawn with the default pen; compare dim_ipx with netmen3.
constexpr pen DIM_PEN = {hue::slate, 2, 1.3f, 0.55f};

constexpr std::pair<const char*, const char*> TITLES[] = {
    {"ttl_main", "MAIN MENU"}, {"ttl_sgl", "SINGLE PLAYER"}, {"ttl_cstm", "CONTROLS"},
    {"p_load", "LOAD"},        {"p_save", "SAVE"},           {"p_multi", "MULTIPLAYER"},
    {"p_option", "OPTIONS"},   {"pause", "PAUSED"},          {"ranking", "RANKING"},
};

constexpr std::pair<const char*, hue> CLASSES[] = {
    {"mech3", hue::brass}, {"spider3", hue::violet}, {"fallen3", hue::red}, {"harv3", hue::moss},
    {"zepe3", hue::blue},  {"herc3", hue::amber},    {"mamu3", hue::clay},  {"heav3", hue::slate},
};

// A title and its lines, of at most 36 characters.
constexpr std::pair<const char*, const char*> HELP_PAGES[] = {
    {"THE STORY", "The great lantern on the summit is\nfading, and the clockwork wardens\n"
                  "who tended it no longer know their\nkeeper.\n\nCross the court and the forge, climb\n"
                  "to the summit, and trim its wick."},
    {"MOVING", "W A S D    walk\nMouse      look\nSpace      jump, or swim up\nC          swim down\n"
               "Shift      tread carefully"},
    {"FIGHTING", "Left button  fire\n1            spark pistol\n2            ember tube\nWheel, Q     change weapon\n\n"
                 "The pistol recharges by itself.\nRockets hurt whoever is near."},
    {"FINDS", "Red flasks heal you.\nGreen shields soak up damage.\nAmber racks hold rockets.\n\n"
              "Not every way is above water."},
    {"COMPANY", "Host a game from the Multiplayer\nmenu, or start a dedicated server\nwith -dedicated.\n\n"
                "Join from the same menu, or type\nconnect ADDRESS at the console.\n\nT          talk"},
    {"OTHER KEYS", "Escape     menu\n` or ~     console\nF6, F9     quick save, quick load\nF12        screenshot\n"
                   "Pause      pause\n- and =    size of the view"},
};

// Night over three mountain ridges, with the game's name below the menus and above the half that the console shows.
indexed_image ConsoleBackground()
{
    indexed_image image = Paint(512, 512, [](float x, float y) {
        // Rows count downwards, and the nearest ridge is tested first so that it hides those
        // behind it. The folded noise only adds to the crest, so the ridges reach no higher than
        // rows 350, 308 and 266, each farther one being paler.
        for (float ridge = 0; ridge < 3; ridge++) {
            const float crest = 350 - ridge * 42 + 110 * std::fabs(Clouds(x, ridge * 170, 128, 512) - 0.5f);
            if (y > crest)
                return Dithered(hue::slate, 0.02f + ridge * 0.07f + (y - crest) * ridge / 1500, x, y);
        }
        // A second call with another last argument sets a star's brightness, apart from the one
        // that decided where the stars are.
        if (Speckle(x, y, 1) > 0.9988f)
            return Shade(hue::blue, 0.3f + Speckle(x, y, 2) / 2);
        return Dithered(hue::blue, 0.3f * Fade(60, 380, y), x, y);
    });
    const pen style = {hue::brass, 6, 2.8f};
    // The name is rendered once just to learn its width. With L for the left edge of the centred
    // text, the lettering starts at L + 32 and the icon's grid, 8 steps of 6.5 pixels, covers L -
    // 36 to L + 16. Both end above row 256, the middle of the picture.
    const auto width = static_cast<float>(Heading({"LANTERNFALL"}, style).width);
    DrawHeading(image, "LANTERNFALL", (512 - width) / 2 + 32, 208, style);
    // The flame is a short, thick stroke from 4,4 to 4,6. It goes first so that the lines of the
    // lantern lie over it.
    DrawStrokes(image, "4446", (512 - width) / 2 - 36, 196, {hue::fire, 6.5f, 6, 1.2f});
    DrawStrokes(image, LANTERN_ICON, (512 - width) / 2 - 36, 196, {hue::brass, 6.5f, 2});
    return image;
}

indexed_image Plaque()
{
    indexed_image image = Panel(32, 144);
    DrawStrokes(image, "4446", 6, 7, {hue::fire, 2.4f, 2.2f, 1.2f});
    DrawStrokes(image, LANTERN_ICON, 6, 7, {hue::brass, 2.4f, 1});
    // Eleven letters 9 pixels apart put the last one at row 126 of 144. A cell 8 pixels wide at 12
    // is centred in the 32.
    int top = 36;
    for (char letter : std::string_view("LANTERNFALL")) {
        DrawSmallText(image, {&letter, 1}, 12, top, hue::brass);
        top += 9;
    }
    return image;
}

// One of six steps of a turning gem.
indexed_image MenuCursor(int step)
{
    // Six steps of 30 degrees make half a turn, after which the absolute cosine repeats. Half the
    // width goes from 6.5 at step 0 to 1.5 at step 3; the constant part keeps the gem visible
    // edge-on and the division below away from zero.
    const float half_width = 1.5f + 5 * std::fabs(std::cos(static_cast<float>(step) * 30 * DEGREES_TO_RADIANS));
    return Paint(16, 20, [&](float x, float y) {
        // This is 1 in the middle and falls to 0 along the edges of a diamond. The right half is
        // darker by 0.15, which gives the gem two faces.
        const float inside = 1 - std::fabs(x - 7.5f) / half_width - std::fabs(y - 9) / 8;
        return inside > 0 ? Shade(hue::fire, 0.4f + inside - (x > 7 ? 0.15f : 0)) : CLEAR_INDEX;
    });
}

indexed_image HelpPage(std::string_view title, std::string_view text)
{
    indexed_image image = Panel(320, 200);
    DrawHeading(image, title, 18, 16, TITLE_PEN);
    // Ten lines fit: the tenth has its top at 169, while an eleventh at 182 would run into the
    // hint at 180. A line of 36 characters takes 288 pixels and ends at 304, leaving the same
    // margin of 16 on both sides.
    for (int top = 52; !text.empty(); top += 13) {
        const std::string_view line = text.substr(0, text.find('\n'));
        DrawSmallText(image, line, 16, top);
        // The line goes together with its newline. The last line has none, and std::min keeps
        // remove_prefix from running past the end, which would be undefined. An empty line removes
        // one character and still moves down a row.
        text.remove_prefix(std::min(line.size() + 1, text.size()));
    }
    DrawSmallText(image, "Left, Right: turn the page", 16, 180, hue::amber);
    return image;
}

// The engine writes the figures on it, in rows 40 pixels apart.
indexed_image ScorePanel()
{
    indexed_image image = Panel(328, 120);
    float top = 12;
    for (const char* label : {"TIME", "SECRETS", "WARDENS"}) {
        DrawHeading(image, label, 16, top, {hue::brass, 2.5f, 1.5f});
        // The step must match the engine's rows; the labels land at 12, 52 and 92.
        top += 40;
    }
    return image;
}

indexed_image TitledPanel(int width, int height, std::string_view title)
{
    indexed_image image = Panel(width, height);
    // Heading is called here only to measure the title before it is drawn on the panel.
    DrawHeading(image, title, static_cast<float>((width - Heading({title}, TITLE_PEN).width) / 2 + 4), 7, TITLE_PEN);
    return image;
}

// The engine swaps teal for the shirt colour and amber for that of the trousers.
indexed_image PlayerPicture()
{
    indexed_image image(48, 56, CLEAR_INDEX);
    // Legs, shirt and head are drawn in this order because each covers the joint with the one
    // before. The head is a stroke whose two points coincide, so only the pen's width of 5 gives
    // it a size.
    DrawStrokes(image, "3539 5559", 2, 2, {hue::amber, 5.4f, 3.5f, 1.2f});
    DrawStrokes(image, "15223234545262 6275 4244", 2, 4, {hue::teal, 5.4f, 3.2f, 0.8f});
    DrawStrokes(image, "4141", 2, 1, {hue::bone, 5.4f, 5, 0.9f});
    return image;
}

indexed_image Cutout(const indexed_image& image, int left, int top, int width)
{
    return Paint(width, 8, [&](float x, float y) { return image.At(left + Truncate(x), top + Truncate(y)); });
}

}  // namespace

void AddMenuPictures(game_files& files)
{
    const auto add = [&files](const std::string& name, const indexed_image& image) {
        files.push_back({"gfx/" + name + ".lmp", WritePicture(image)});
    };
    add("conback", ConsoleBackground());
    add("vplaque", Plaque());
    add("mainmenu", Heading({"SINGLE PLAYER", "MULTIPLAYER", "OPTIONS", "HELP", "QUIT"}));
    add("sp_menu", Heading({"NEW GAME", "LOAD", "SAVE"}));
    add("mp_menu", Heading({"JOIN A GAME", "NEW GAME", "SETUP"}));
    add("netmen3", Heading({"IPX"}));
    add("netmen4", Heading({"TCP/IP"}));
    add("dim_ipx", Heading({"IPX"}, DIM_PEN));
    add("dim_tcp", Heading({"TCP/IP"}, DIM_PEN));
    add("inter", ScorePanel());
    add("complete", TitledPanel(196, 30, "WELL DONE"));
    add("finale", TitledPanel(288, 96, "DAYBREAK"));  // the engine writes the closing words on it
    add("bigbox", Panel(72, 72));
    add("menuplyr", PlayerPicture());
    for (const auto& [name, text] : TITLES)
        add(name, Heading({text}, TITLE_PEN));

    // Pages count from 0 and cursors from 1: help0 to help5, menudot1 to menudot6. The six pages
    // happen to match the six steps of the gem; a seventh page would also add a cursor at 180
    // degrees, which looks like the first.
    for (int i = 0; i < std::ssize(HELP_PAGES); i++) {
        add("help" + std::to_string(i), HelpPage(HELP_PAGES[i].first, HELP_PAGES[i].second));
        add("menudot" + std::to_string(i + 1), MenuCursor(i));
    }
    for (const auto& [name, color] : CLASSES) {
        indexed_image emblem = Panel(72, 72);
        // The icon's 8 steps of 6 pixels take 48, so a margin of 12 centres it in the 72.
        DrawStrokes(emblem, LANTERN_ICON, 12, 12, {color, 6, 2});
        add(std::string("mech/") + name, emblem);
    }

    // A text box is pieced together from the corners, sides and middle of one panel.
    const indexed_image box = Panel(32, 24);
    // The cuts of 8, 16 and 8 pixels use up the panel's width of 32, and three rows of 8 its
    // height of 24.
    for (auto [row, top] : {std::pair<std::string, int>{"box_t", 0}, {"box_m", 8}, {"box_b", 16}}) {
        add(row + "l", Cutout(box, 0, top, 8));
        add(row + "m", Cutout(box, 8, top, 16));
        add(row + "r", Cutout(box, 24, top, 8));
    }
    // The same cut as box_mm, under a second name.
    add("box_mm2", Cutout(box, 8, 8, 16));
}
