// The table of screen pictures: the messages and commands that fill it, and its drawing.
#include "ui/screen_pictures.h"

#include <algorithm>
#include <array>

#include "core/command.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/message.h"
#include "core/text.h"
#include "render/draw.h"
#include "render/font.h"
#include "render/video.h"

namespace {

// Keeps a fixed table of pictures and texts that are drawn over the screen. Server messages show,
// move, change and hide entries by tag; console commands and game logic add pictures that stay, or
// entries that last for one drawing. A slot is taken while its used flag is set, and hiding an
// entry just clears that flag. SCR_DrawScreenPics goes through the table in order, so a later slot
// covers an earlier one. When the table is full, new entries are dropped.
constexpr int MAX_SCREEN_PICS = 256;

// Any other number draws the plain picture.
enum screen_pic_type {
    SCREEN_PIC_PLAIN,
    SCREEN_PIC_REPEATED,
    SCREEN_PIC_TEXT,
    SCREEN_PIC_PERCENT_ALPHA,
    SCREEN_PIC_ALPHA
};

struct screen_pic_t {
    bool used = false;
    int x = 0;
    int y = 0;
    char tag[32] = "";
    char picture[128] = "";  // a path, or the text
    int draw_type = SCREEN_PIC_PLAIN;
    int count = 0;  // of copies, or the alpha in percent
    int dx = 0;     // from one copy to the next
    int dy = 0;
    float alpha = 0;
    // Set for entries that SCR_DrawScreenPics releases after drawing them; to stay visible they
    // must be added again for each frame.
    bool draw_once = false;
};

std::array<screen_pic_t, MAX_SCREEN_PICS> screen_pics;

// What the sender adds on a centred axis, so that the position is never negative.
constexpr int MESSAGE_CENTER_BIAS = 8000;
constexpr int HUD_CENTER_BIAS = 2000;

enum class edge { start, middle, end };

struct anchor_edges {
    edge horizontal;
    edge vertical;
};

// Indexed by the anchor number: 0 to 3 are the corners, top left, top right, bottom left and
// bottom right; 4 is the centre; 5 and 6 are the middles of the top and bottom, 7 and 8 those of
// the left and right sides.
constexpr anchor_edges ANCHORS[] = {
    {edge::start, edge::start}, {edge::end, edge::start},     {edge::start, edge::end},
    {edge::end, edge::end},     {edge::middle, edge::middle}, {edge::middle, edge::start},
    {edge::middle, edge::end},  {edge::start, edge::middle},  {edge::end, edge::middle},
};

struct anchored_position {
    int anchor = 0;
    double x = 0;
    double y = 0;
};

int PlaceOnAxis(edge from, double position, int size, int screen_size, int center_bias)
{
    // On a screen 640 wide, a picture of 100 at position 2010 with a bias of 2000 starts at 320 +
    // 2010 - 50 - 2000 = 280, which puts its middle 10 to the right of the centre. From the end, a
    // position of 20 gives 640 - 120 = 520 and so leaves 20 free at the edge.
    if (from == edge::middle)
        return Truncate(screen_size / 2 + position - size / 2 - center_bias);
    return Truncate(from == edge::end ? screen_size - (position + size) : position);
}

void Place(screen_pic_t& entry, const anchored_position& position, const pic_t& pic, int center_bias)
{
    const anchor_edges edges =
        ANCHORS[position.anchor >= 0 && position.anchor < std::ssize(ANCHORS) ? position.anchor : 0];
    entry.x = PlaceOnAxis(edges.horizontal, position.x, pic.width, vid.width, center_bias);
    entry.y = PlaceOnAxis(edges.vertical, position.y, pic.height, vid.height, center_bias);
}

// Unlike a message, which places the picture's corner, this allows for its size.
void HUD_PlaceByAnchor(screen_pic_t& entry, const anchored_position& position, const pic_t& pic)
{
    Place(entry, position, pic, HUD_CENTER_BIAS);
}

bool HasTag(const screen_pic_t& entry, std::string_view tag)
{
    // The stored tag was cut to fit its array, so the wanted one is cut to the same 31 characters;
    // a longer one could not match otherwise. The used flag is needed because a released slot
    // keeps its old tag.
    return entry.used && entry.tag == tag.substr(0, sizeof entry.tag - 1);
}

screen_pic_t* FindTagged(std::string_view tag)
{
    const auto found = std::ranges::find_if(screen_pics, [&](const screen_pic_t& entry) { return HasTag(entry, tag); });
    return found != screen_pics.end() ? &*found : nullptr;
}

screen_pic_t* FindFree()
{
    const auto found = std::ranges::find(screen_pics, false, &screen_pic_t::used);
    return found != screen_pics.end() ? &*found : nullptr;
}

screen_pic_t ReadShownPic(int anchor)
{
    screen_pic_t shown{.used = true};
    COM_StrCopy(shown.tag, MSG_ReadString());
    COM_StrCopy(shown.picture, MSG_ReadString());
    // Values in braces are evaluated from left to right, so x is sure to be read before y; as
    // plain function arguments they could be read in either order. The empty picture has no size
    // to allow for.
    Place(shown, {anchor, static_cast<double>(MSG_ReadShort()), static_cast<double>(MSG_ReadShort())}, {},
          MESSAGE_CENTER_BIAS);
    return shown;
}

// No message carries an alpha, so the entry keeps the one that it had.
void Show(screen_pic_t shown)
{
    // An entry with the same tag is replaced in its slot, and so keeps its place in the drawing
    // order. A new tag takes the first free slot.
    screen_pic_t* entry = FindTagged(shown.tag);
    if (!entry)
        entry = FindFree();
    if (entry) {
        shown.alpha = entry->alpha;
        *entry = shown;
    }
}

void ShowOnce(const vec3& position, const pic_t& sized_like, screen_pic_type type, float alpha,
              std::string_view picture)
{
    // The anchor number travels in the z of the position. The whole slot is assigned, so no tag or
    // count is left from its former user.
    if (screen_pic_t* entry = FindFree()) {
        *entry = {.used = true, .draw_type = type, .alpha = alpha, .draw_once = true};
        COM_StrCopy(entry->picture, picture);
        HUD_PlaceByAnchor(*entry, {Truncate(position.z), position.x, position.y}, sized_like);
    }
}

void ShowHud(screen_pic_t& entry, const std::string& path, const char* tag, const anchored_position& position,
             const pic_t& pic)
{
    // No search for the tag is made first, so several pictures can share one; HUD_Unload_f removes
    // them together.
    entry = {.used = true, .alpha = 1};
    COM_StrCopy(entry.tag, tag);
    COM_StrCopy(entry.picture, path);
    HUD_PlaceByAnchor(entry, position, pic);
    Con_Printf("pic %s, hudx %d, hudy %d\n", path.c_str(), entry.x, entry.y);
}

void DrawRepeated(const screen_pic_t& entry, const pic_t& pic)
{
    for (int copy = 0; copy < entry.count; copy++) {
        const int x = entry.x + copy * entry.dx;
        const int y = entry.y + copy * entry.dy;
        // Skips the copies that lie wholly off the screen: with a width of 16, x = -15 still shows
        // one column and -16 none. A count of 0 or less draws nothing.
        if (x < vid.width && y < vid.height && x > -pic.width && y > -pic.height)
            Draw_PicQuad(x, y, pic);
    }
}

void DrawEntry(const screen_pic_t& entry)
{
    // Comes before the picture lookup, because here the field holds words to print and not a path.
    if (entry.draw_type == SCREEN_PIC_TEXT) {
        Draw_ColorString(entry.x, entry.y, entry.picture);
        return;
    }
    const pic_t& pic = Draw_PicOrEmpty(entry.picture);
    switch (entry.draw_type) {
    case SCREEN_PIC_REPEATED: DrawRepeated(entry, pic); break;
    // A count of 50 gives an alpha of 0.5.
    case SCREEN_PIC_PERCENT_ALPHA: Draw_PicAlpha(entry.x, entry.y, pic, static_cast<float>(entry.count) / 100); break;
    case SCREEN_PIC_ALPHA: Draw_PicAlpha(entry.x, entry.y, pic, entry.alpha); break;
    default: Draw_PicQuad(entry.x, entry.y, pic);
    }
}

}  // namespace

void SCR_ParseShowPic()
{
    Show(ReadShownPic(0));
}

void SCR_ParseShowPicAligned()
{
    Show(ReadShownPic(MSG_ReadByte()));
}

void SCR_ParseShowPicExtended()
{
    // The anchor precedes the strings in the message and is read as the argument, before
    // ReadShownPic starts. The remaining reads must keep this order, since each one takes the next
    // bytes of the message.
    screen_pic_t shown = ReadShownPic(MSG_ReadByte());
    shown.draw_type = MSG_ReadByte();
    shown.count = MSG_ReadShort();
    shown.dx = MSG_ReadShort();
    shown.dy = MSG_ReadShort();
    Con_Printf(" x: %d, y: %d \n", shown.x, shown.y);
    Show(shown);
}

void SCR_ParseHidePic()
{
    if (screen_pic_t* entry = FindTagged(MSG_ReadString()))
        entry->used = false;
}

void SCR_ParseMovePic()
{
    screen_pic_t* entry = FindTagged(MSG_ReadString());
    // The position is read even if the tag is unknown; otherwise the reading of whatever follows
    // would start in the middle of this message.
    const anchored_position position{MSG_ReadByte(), static_cast<double>(MSG_ReadShort()),
                                     static_cast<double>(MSG_ReadShort())};
    if (entry)
        Place(*entry, position, {}, MESSAGE_CENTER_BIAS);
}

void SCR_ParseUpdatePic()
{
    screen_pic_t* entry = FindTagged(MSG_ReadString());
    // Read before the entry is tested, for the same reason. The new picture takes over the old
    // position.
    const char* picture = MSG_ReadString();
    if (entry)
        COM_StrCopy(entry->picture, picture);
}

void SCR_DrawScreenPics()
{
    for (screen_pic_t& entry : screen_pics) {
        if (entry.used)
            DrawEntry(entry);
        // The flag itself stays set in the released slot. That has no effect later, because
        // whatever fills a slot assigns the entry as a whole.
        if (entry.draw_once)
            entry.used = false;
    }
}

void SCR_ClearScreenPics()
{
    screen_pics.fill({});
}

void HUD_QueueText(const vec3& position, float value, std::string_view text)
{
    // The text is not measured: anchors at the middle or the end allow for the size of this small
    // picture instead.
    ShowOnce(position, Draw_PicOrEmpty("gfx/menudot1.lmp"), SCREEN_PIC_TEXT, value, text);
}

void HUD_AddPictureEntitySlot(const vec3& position, float alpha, std::string_view path)
{
    ShowOnce(position, Draw_PicOrEmpty(path), SCREEN_PIC_ALPHA, alpha, path);
}

void HUD_LoadForGameLogic(const char* name, const char* tag, int anchor, int x, int y)
{
    if (dedicated_mode)
        return;
    Con_Printf("hello from loadhud\n");
    // Looked for before the picture is loaded, so that a full table costs no loading. The slot is
    // not marked as used until ShowHud, and a failed load leaves it free.
    screen_pic_t* entry = FindFree();
    if (!entry)
        return;

    const std::string path = std::string("pics/") + name;
    const pic_t* pic = Draw_CachePic(path);
    if (!pic) {
        // A second attempt, made when the first lookup gives nothing; the message tells which way
        // it went.
        pic = Draw_RetryPic(path);
        Con_Printf(pic ? "Retry loading sucesfull..\n" : "Pic not load\n");
    }
    if (pic)
        ShowHud(*entry, path, tag, {anchor, static_cast<double>(x), static_cast<double>(y)}, *pic);
}

void HUD_Load_f()
{
    // The command's own name counts as a word, so 5 means no tag and 6 means that word 5 is the
    // tag.
    if (Cmd_Argc() != 5 && Cmd_Argc() != 6) {
        Con_Printf("usage: loadhud <hudfile> <org> <px> <py> <tag>\n");
        Con_Printf("       loadhud <hudfile> <org> <px> <py>\n");
        Con_Printf(" Default tag is 'hud'\n");
        return;
    }
    screen_pic_t* entry = FindFree();
    if (!entry)
        return;

    const auto number = [](int word) { return static_cast<double>(COM_Atoi(Cmd_Argv(word))); };
    const std::string path = std::string("pics/") + Cmd_Argv(1);
    // Tested apart from the loading, so that a missing file and one that fails to load give
    // different messages.
    if (!COM_FileExists(path))
        Con_Printf("Pic not found\n");
    else if (const pic_t* pic = Draw_RetryPic(path))
        ShowHud(*entry, path, Cmd_Argc() == 6 ? Cmd_Argv(5) : "hud", {COM_Atoi(Cmd_Argv(2)), number(3), number(4)},
                *pic);
    else
        Con_Printf("Pic not load\n");
}

void HUD_Unload_f()
{
    if (Cmd_Argc() != 2) {
        Con_Printf("usage: unloadhud <tag>\n");
        return;
    }
    // Each pass clears the flag that FindTagged requires, so the next search finds another entry
    // with this tag, and the loop ends when none is left.
    while (screen_pic_t* entry = FindTagged(Cmd_Argv(1)))
        entry->used = false;
}

void HUD_List_f()
{
    for (const screen_pic_t& entry : screen_pics) {
        if (entry.used)
            Con_Printf("hudfile:'%s', x:'%d' y:'%d'\n", entry.tag, entry.x, entry.y);
    }
}
