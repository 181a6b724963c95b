// Screen pictures: their messages, anchors and draw types, and the HUD commands.
#include "ui/screen_pictures.h"

#include "core/message.h"
#include "tests/support/screen_test.h"

namespace {

// Checks the pictures that server messages and HUD commands put on the screen. Receive packs
// fields into net_message and runs one parser over them; the messages, the HUD functions and the
// console commands then act on one shared set of pictures. The result is read back either as
// listhud output or, after a Paint, as pixels of a 16 x 8 block in a single colour.
constexpr const char* BLOCK = "pics/block.tga";
constexpr rgba_color BLOCK_COLOR{200, 100, 40};
// The block at half opacity over black: 200, 100, 40 become 100, 50, 20.
constexpr rgba_color HALF_BLOCK_COLOR{100, 50, 20};
constexpr rgba_color BLACK{0, 0, 0};

class ScreenPictures : public screen_test {
protected:
    void SetUp() override
    {
        folder.Write(BLOCK, WriteTga(rgba_image(16, 8, BLOCK_COLOR)));
        StartScreen();
    }

    // A number is sent as a short, and a byte as itself.
    static void Write(int value) { MSG_WriteShort(net_message, value); }
    static void Write(byte value) { MSG_WriteByte(net_message, value); }
    static void Write(std::string_view text) { MSG_WriteString(net_message, text); }

    // The fold writes the fields in argument order, and each one's type picks its Write overload,
    // so a byte field has to be passed as byte{...} or it goes out as a short. The position check
    // at the end fails when a parser leaves bytes unread or reads too many.
    template <typename... Fields>
    static void Receive(void (*parse)(), Fields... fields)
    {
        SZ_Clear(net_message);
        (Write(fields), ...);
        MSG_BeginReading();
        parse();
        EXPECT_EQ(msg_reader.position, net_message.cursize);
    }

    static std::string Listed(const std::string& tag, int x, int y)
    {
        return "hudfile:'" + tag + "', x:'" + std::to_string(x) + "' y:'" + std::to_string(y) + "'\n";
    }
};

TEST_F(ScreenPictures, AnchorsPlaceACornerForMessagesAndTheWholePictureForTheHud)
{
    // Anchor 1 puts x = 10 at 320 - 10 = 310 for a message; the HUD also takes off the width of 16
    // and gets 294. Anchor 4 counts from the middle, 160 + 10 = 170, and the HUD takes off half
    // the width, giving 162. The unknown anchor 9 behaves as 0.
    const struct {
        byte anchor;
        bool centered_x, centered_y;
        screen_point corner, whole;
    } cases[] = {
        {0, false, false, {10, 20}, {10, 20}},    {1, false, false, {310, 20}, {294, 20}},
        {2, false, false, {10, 220}, {10, 212}},  {3, false, false, {310, 220}, {294, 212}},
        {4, true, true, {170, 140}, {162, 136}},  {5, true, false, {170, 20}, {162, 20}},
        {6, true, false, {170, 220}, {162, 212}}, {7, false, true, {10, 140}, {10, 136}},
        {8, false, true, {310, 140}, {294, 136}}, {9, false, false, {10, 20}, {10, 20}},
    };
    for (const auto& [anchor, centered_x, centered_y, corner, whole] : cases) {
        SCR_ClearScreenPics();
        // A centred axis carries its offset on top of 8000 in a message, but on top of 2000 in the
        // HUD call.
        Receive(SCR_ParseShowPicAligned, anchor, "sent", BLOCK, 10 + 8000 * centered_x, 20 + 8000 * centered_y);
        HUD_LoadForGameLogic("block.tga", "loaded", anchor, 10 + 2000 * centered_x, 20 + 2000 * centered_y);
        EXPECT_EQ(Run("listhud"), Listed("sent", corner.x, corner.y) + Listed("loaded", whole.x, whole.y)) << +anchor;
    }
}

TEST_F(ScreenPictures, ATagIsShownMovedChangedAndHidden)
{
    const std::string tag(40, 't');
    Receive(SCR_ParseShowPic, tag, BLOCK, 1, 1);
    // A second show under the same tag replaces the first, so the list below has one line for it.
    Receive(SCR_ParseShowPic, tag, std::string(500, 'p'), 2, 2);
    Receive(SCR_ParseShowPic, "other", BLOCK, 100, 100);
    // Anchor 3 measures from the bottom right: 320 - 30 = 290 and 240 - 30 = 210.
    Receive(SCR_ParseMovePic, tag, byte{3}, 30, 30);
    Receive(SCR_ParseUpdatePic, tag, BLOCK);
    Receive(SCR_ParseUpdatePic, "unknown", BLOCK);
    Receive(SCR_ParseHidePic, "other");
    // Deliberately, tags and names are cut to their fields, so that a server's long one overruns nothing.
    EXPECT_EQ(Run("listhud"), Listed(tag.substr(0, 31), 290, 210));
    Paint(SCR_DrawScreenPics);
    EXPECT_TRUE(SameColor(Pixel(290, 210), BLOCK_COLOR));
    EXPECT_TRUE(SameColor(Pixel(100, 100), BLACK));
}

TEST_F(ScreenPictures, DrawTypesRepeatWriteAndFade)
{
    // Three copies, each 20 right and 2 down from the last. The third starts at (40, 4) and ends
    // at pixel (55, 11); a fourth would cover (62, 8), which must stay black.
    Receive(SCR_ParseShowPicExtended, byte{0}, "row", BLOCK, 0, 0, byte{1}, 3, 20, 2);
    Receive(SCR_ParseShowPicExtended, byte{0}, "text", "hello", 0, 50, byte{2}, 0, 0, 0);
    Receive(SCR_ParseShowPicExtended, byte{0}, "faint", BLOCK, 0, 100, byte{3}, 50, 0, 0);
    // An unknown draw type falls back to the plain picture.
    Receive(SCR_ParseShowPicExtended, byte{0}, "plain", BLOCK, 0, 150, byte{77}, 0, 0, 0);
    Paint(SCR_DrawScreenPics);
    EXPECT_TRUE(SameColor(Pixel(55, 11), BLOCK_COLOR));
    EXPECT_TRUE(SameColor(Pixel(62, 8), BLACK));
    EXPECT_EQ(TextAt(0, 50), "hello");
    EXPECT_TRUE(SameColor(Pixel(0, 100), HALF_BLOCK_COLOR));
    EXPECT_TRUE(SameColor(Pixel(0, 150), BLOCK_COLOR));
}

// On purpose, a reused slot does not keep its old tag, which a later hide would otherwise find.
TEST_F(ScreenPictures, QueuedEntriesShowOnceAndInheritNoTag)
{
    Receive(SCR_ParseShowPic, "old", BLOCK, 0, 0);
    Receive(SCR_ParseHidePic, "old");
    HUD_QueueText({8, 8, 0}, 1, "speed");
    // The third component is the anchor: 3 puts the whole block in the bottom right corner, at
    // (320 - 16, 240 - 8).
    HUD_AddPictureEntitySlot({0, 0, 3}, 0.5f, BLOCK);
    Receive(SCR_ParseHidePic, "old");
    Paint(SCR_DrawScreenPics);
    EXPECT_EQ(TextAt(8, 8), "speed");
    EXPECT_TRUE(SameColor(Pixel(304, 232), HALF_BLOCK_COLOR));
    EXPECT_EQ(Run("listhud"), "");
}

// Deliberately, every field is read even when the table is full; the rest of the message used to be misread.
TEST_F(ScreenPictures, AFullTableStillReadsEveryField)
{
    for (int number = 0; number < 256; number++)
        Receive(SCR_ParseShowPic, std::to_string(number), BLOCK, 0, 0);
    Receive(SCR_ParseShowPicExtended, byte{0}, "late", BLOCK, 0, 0, byte{1}, 3, 20, 2);
    Receive(SCR_ParseMovePic, "late", byte{0}, 1, 1);
    EXPECT_FALSE(Contains(Run("listhud"), "late"));
}

TEST_F(ScreenPictures, HudCommandsLoadOnlySoundPicturesFromTheGame)
{
    folder.Write("pics/bad.lmp", "x");
    // A valid picture, in the very place that pics/../../secret.tga leads to, so only the path can
    // be the reason for the refusal.
    folder.Write("../secret.tga", folder.Read(BLOCK));
    // On purpose, picture paths stay inside the game folders, and a missing picture is reported as a failure.
    EXPECT_EQ(Run("loadhud ../../secret.tga 0 0 0"), "Pic not found\n");
    EXPECT_TRUE(Contains(Run("loadhud bad.lmp 0 0 0"), "Pic not load\n"));
    HUD_LoadForGameLogic("none.lmp", "tag", 0, 0, 0);
    EXPECT_TRUE(Contains(TakeOutput(), "Pic not load\n"));

    EXPECT_EQ(Run("loadhud block.tga 0 1 2"), "pic pics/block.tga, hudx 1, hudy 2\n");
    // A picture loaded without a tag gets the tag "hud", so the unload leaves only "kept".
    Run("loadhud block.tga 0 3 4 kept; loadhud block.tga 0 5 6; unloadhud hud");
    EXPECT_EQ(Run("listhud"), Listed("kept", 3, 4));
}

}  // namespace
