// The sample game as a newcomer meets it: the real executable, a real window, real keys.

#include "tests/support/engine_test.h"
#include "tests/support/virtual_display.h"

namespace {

// The last thing that a client prints as it enters a level.
constexpr const char* ENTERED = "improved aim disabled";
constexpr int MOST_TAPS = 200;

class PlayThrough : public testing::Test {
protected:
    PlayThrough()
    {
        folder.AddSampleGame();
        folder.Write("config.cfg", "bind p progress\n");
        game.emplace(folder, std::vector<std::string>{"-width", "320", "+echo", "ready to play"}, display.Options());
    }

    void Expect(std::string_view text)
    {
        if (game->WaitFor(text).empty())
            throw std::runtime_error("the game went another way");
    }

    void Press(const std::string& keys, std::string_view answer)
    {
        display.Do("key " + keys);
        Expect(answer);
    }

    void HoldUntil(const std::string& key, std::string_view text)
    {
        display.Do("keydown " + key);
        Expect(text);
        display.Do("keyup " + key);
    }

    // For what the game does only once it is ready.
    void TapUntil(const std::string& key, std::string_view text)
    {
        const size_t before = game->Output().size();
        for (int tap = 0; tap < MOST_TAPS && game->Output().find(text, before) == std::string::npos; tap++)
            display.Do("key --delay 300 " + key);
        Expect(text);
    }

    // Saves, moves the player within the saved game, and loads it: that spares the long walks.
    void ResumeAt(const std::string& origin)
    {
        Press("F6", "done.");
        std::string saved = folder.Read("quick.sav");
        saved.insert(saved.find('}', saved.find("\"classname\" \"player\"")),
                     "\"origin\" \"" + origin + "\"\n\"velocity\" \"0 0 0\"\n");
        folder.Write("quick.sav", saved);
        Press("F9", ENTERED);
    }

    test_folder folder;
    virtual_display display;
    std::optional<engine_process> game;
};

}  // namespace

TEST_F(PlayThrough, FromTheMainMenuToTheSecondLevel)
{
    Expect("ready to play");
    display.Focus();
    Press("Return Return", ENTERED);  // Single Player, New Game
    HoldUntil("w", "You found some rockets");

    ResumeAt("384 540 25");  // face to face with a warden
    TapUntil("p", "Wardens: 0 of 6");
    HoldUntil("ctrl", "A warden winds down");

    ResumeAt("1280 660 25");  // before the exit
    TapUntil("p", "Wardens: 1 of 6");
    HoldUntil("w", "found the way on");
    TapUntil("space", "The Summit");
    Expect(ENTERED);
    TapUntil("p", "Wardens: 0 of 4");

    display.Do("key Escape Up Return y");  // the main menu's last row is Quit
    EXPECT_EQ(game->WaitForExit(), 0) << game->Errors();
    EXPECT_TRUE(Contains(folder.Read("config.cfg"), "+forward"));
}
