// Reading the crosshair and sky-box scripts, and drawing the crosshair.
#include "render/picture_scripts.h"

#include <algorithm>
#include <span>

#include "core/console.h"
#include "core/filesystem.h"
#include "core/resources/texture.h"
#include "core/text.h"
#include "render/draw.h"
#include "render/gl_state.h"
#include "render/sky.h"
#include "render/video.h"

// Reads two scripts of the same form, one for crosshairs and one for sky boxes, into numbered
// slots, and draws the crosshair of a chosen slot. ReadScript finds the slot numbers and the
// blocks, ReadBlock stores the settings, and a loader passed in as a function decides what a
// "file" line loads. The results stay in skybox_script and crosshair_script.
// Draw_LoadCrosshairScript has to run before Draw_ScriptCrosshair, which otherwise has no texture
// to draw.
skybox_script_t skybox_script;

namespace {

// The generated crosshair goes into this slot, and it is drawn for every valid slot while no
// script is loaded.
constexpr int DEFAULT_CROSSHAIR_SLOT = 1;
constexpr int DEFAULT_CROSSHAIR_SIZE = 32;

struct {
    bool loaded = false;
    std::array<scriptpic_t, CROSSHAIR_SLOTS> slots;
    std::array<int, CROSSHAIR_SLOTS> textures{};
} crosshair_script;

// Ties each word after "set" to the field it changes; a new numeric setting needs only another
// row.
constexpr std::pair<const char*, float scriptpic_t::*> SETTINGS[] = {
    {"alpha", &scriptpic_t::alpha}, {"xsize", &scriptpic_t::xsize}, {"ysize", &scriptpic_t::ysize},
    {"red", &scriptpic_t::red},     {"green", &scriptpic_t::green}, {"blue", &scriptpic_t::blue},
};

// Empty at the end of the text.
std::string_view TakeWord(std::string_view& text)
{
    // Takes the word off the front of text: " xsize 32" returns "xsize" and leaves " 32". The word
    // is a view into the same characters, so they have to outlive it.
    const auto first = std::ranges::find_if_not(text, COM_IsSeparator);
    const auto last = std::find_if(first, text.end(), COM_IsSeparator);
    text = {last, text.end()};
    return {first, last};
}

using file_loader = void (*)(int slot, std::string_view name);

// Expects the opening brace to have been taken already, and stops after the closing one or at the
// end of the text. Unknown words are passed over.
void ReadBlock(std::string_view& text, std::span<scriptpic_t> slots, int slot, file_loader load_file)
{
    for (std::string_view word = TakeWord(text); !word.empty() && word != "}"; word = TakeWord(text)) {
        if (COM_EqualNoCase(word, "file")) {
            load_file(slot, TakeWord(text));
        } else if (COM_EqualNoCase(word, "delay")) {
            slots[slot].delay = COM_Atof(TakeWord(text));
        } else if (COM_EqualNoCase(word, "set")) {
            const std::string_view key = TakeWord(text);
            // The value is taken even when the key is unknown, so that it is not read as the next
            // keyword.
            const float value = COM_Atof(TakeWord(text));
            for (const auto& [name, field] : SETTINGS) {
                if (COM_EqualNoCase(key, name))
                    slots[slot].*field = value;
            }
        }
    }
}

// A block belongs to the digit that the last such word before it began with.
void ReadScript(std::string_view text, std::span<scriptpic_t> slots, file_loader load_file)
{
    // A block with no number before it goes to slot 0.
    int slot = 0;
    for (std::string_view word = TakeWord(text); !word.empty(); word = TakeWord(text)) {
        // The brace has to stand as a word of its own. Only the first digit of a number counts, so
        // "12" means slot 1, and slots must have room for 0 to 9.
        if (word == "{")
            ReadBlock(text, slots, slot, load_file);
        else if (word[0] >= '0' && word[0] <= '9')
            slot = word[0] - '0';
    }
}

void LoadCrosshair(int slot, std::string_view name)
{
    crosshair_script.textures[slot] = GL_LoadImageTexture(name, false, true);
}

void LoadSkybox(int slot, std::string_view name)
{
    for (std::size_t face = 0; face < SKY_FACE_SUFFIXES.size(); face++)
        skybox_script.faces[slot][face] =
            GL_LoadImageTexture("gfx/env/" + std::string(name) + SKY_FACE_SUFFIXES[face], false, true);
    // Goes up with each "file" line, and R_LoadSkyboxScript sets it back to 0 before reading.
    skybox_script.count = std::min(skybox_script.count + 1, SKYBOX_SLOTS);

    scriptpic_t& box = skybox_script.slots[slot];
    // Resets the colour and the delay, so in a sky-box block "file" has to come before the "set"
    // and "delay" lines that change them.
    box.red = box.green = box.blue = 1;
    box.delay = 0;
    box.name = name;
}

image_t DefaultCrosshair()
{
    constexpr int SIZE = DEFAULT_CROSSHAIR_SIZE;
    constexpr int ARM = 5;
    constexpr byte CROSS_ALPHA = 214;

    // The empty pixels are white with no alpha, so filtering at the edge of the cross does not mix
    // in a dark colour.
    image_t image{SIZE, SIZE, std::vector<rgba>(SIZE * SIZE, {255, 255, 255, 0})};
    // Runs from 11 to 20, over the two middle rows and columns 15 and 16: two bars, each 10 long
    // and 2 thick. The second assignment swaps the axes to get the other bar.
    for (int along = SIZE / 2 - ARM; along < SIZE / 2 + ARM; along++) {
        for (const int across : {SIZE / 2 - 1, SIZE / 2}) {
            image.pixels[along * SIZE + across].alpha = CROSS_ALPHA;
            image.pixels[across * SIZE + along].alpha = CROSS_ALPHA;
        }
    }
    return image;
}

// A loose file in the game folder goes before one in a pack. A script too large to read is left out after its message.
std::string SkyboxScriptText()
{
    constexpr const char* NAME = "scripts/skybox.txt";
    std::optional<file_stream> loose = COM_OpenPath(*COM_GamePath(NAME));
    if (!loose)
        return COM_ReadTextFile(NAME, MAX_GAME_FILE_SIZE).value_or("");
    return COM_ReadTextRestOrRefuse(*loose, NAME).value_or("");
}

}  // namespace

void Draw_LoadCrosshairScript()
{
    // Comes before the script is read, so that a "file" line for slot 1 replaces it.
    crosshair_script.textures[DEFAULT_CROSSHAIR_SLOT] = GL_LoadTexture("crosshair1", DefaultCrosshair(), true, true);

    const std::string text = COM_ReadTextFile("scripts/crosshair.txt", MAX_GAME_FILE_SIZE).value_or("");
    // A missing script and an empty one are treated alike.
    crosshair_script.loaded = !text.empty();
    Con_Printf(crosshair_script.loaded ? " *Loaded crosshair script\n"
                                       : " &f9000 *Failed to load crosshair script &r\n");
    ReadScript(text, crosshair_script.slots, LoadCrosshair);
}

void R_LoadSkyboxScript()
{
    R_ResetSkyCycle();
    const std::string text = SkyboxScriptText();
    skybox_script.count = 0;
    skybox_script.loaded = !text.empty();
    Con_Printf(skybox_script.loaded ? " *Loaded skybox script\n" : " &f9000 *Failed to load rskybox script.&r\n");
    ReadScript(text, skybox_script.slots, LoadSkybox);
}

void Draw_ScriptCrosshair(int slot)
{
    if (slot < 0 || slot >= CROSSHAIR_SLOTS)
        return;

    static const scriptpic_t plain{DEFAULT_CROSSHAIR_SIZE, DEFAULT_CROSSHAIR_SIZE, 1, 1, 1, 1};
    // Style and texture have to switch together: without a script, slot 5 is drawn in the plain
    // style with the texture of slot 1.
    const scriptpic_t& style = crosshair_script.loaded ? crosshair_script.slots[slot] : plain;
    const int texture = crosshair_script.textures[crosshair_script.loaded ? slot : DEFAULT_CROSSHAIR_SLOT];
    // A middle of 320 and a size of 32 give a left edge of 304.
    const auto centered = [](int middle, float size) { return Truncate(static_cast<float>(middle) - size / 2); };

    gl_pass pass;
    pass.Modulate().Color({style.red, style.green, style.blue}, style.alpha);
    Draw_StretchedPic(centered(vid.width / 2, style.xsize), centered(vid.height / 2, style.ysize),
                      Truncate(style.xsize), Truncate(style.ysize), {.texnum = texture});
}
