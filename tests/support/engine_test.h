// Fixtures that run the engine inside the test's own process, on a clock that the test advances.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "core/math.h"
#include "tests/support/test_folder.h"

// Write the game's files into `folder`, then call one of the Start routines, once: the engine's state is global.
class test_engine {
public:
    ~test_engine();

    // Memory, commands, variables, files, keys and console only, as on a dedicated server. Needs no game data.
    void StartCore(const std::vector<std::string>& options = {});

    // The whole engine as a dedicated server without a network, after its first frame. A missing gfx.wad is supplied.
    void StartDedicated(const std::vector<std::string>& options = {});

    // The whole engine as a client, drawing off screen in a 320 x 240 window, after its first frame. Files that the
    // test has not written come from the sample game, whose start-up script is replaced by an empty one. There is no
    // network unless the options hold -ip, and no sound unless they hold -simsound or SDL_AUDIODRIVER is set.
    void StartClient(const std::vector<std::string>& options = {});

    // Runs command lines at once and returns what they printed.
    std::string Run(std::string_view commands);

    // Runs host frames of FRAME_SECONDS each and returns what they printed.
    std::string RunFrames(int count);

    // On a client: loads the map and runs frames until the player stands in it, with the keys going to the game.
    void EnterMap(const std::string& name);

    // What the console has printed since the last look.
    std::string TakeOutput();

    static constexpr float FRAME_SECONDS = 0.05f;

    test_folder folder;
    std::string x_display;  // when set, a client opens a real window there

private:
    void Prepare(std::vector<std::string> words, const std::vector<std::string>& options);
    void StartHost();

    std::size_t output_taken = 0;
    bool host_started = false;
};

class engine_test : public testing::Test, public test_engine {
protected:
    using test_engine::Run;  // and not the one that GoogleTest keeps to itself
};

// EXPECT_TRUE(Contains(text, "part")) shows the whole text when it fails.
testing::AssertionResult Contains(std::string_view text, std::string_view part);

// Takes the hunk's free memory but for that many bytes (a multiple of 16), as a level that has filled it would.
void FillHunkLeaving(int room);

// Ends the game, and gives every level from then on only that many bytes (a multiple of 16), as a smaller heap would.
// A later call may give more or less.
void LeaveLevelsOnly(int room);

testing::AssertionResult Near(const vec3& actual, const vec3& expected, float tolerance = 0.01f);

// The message with which the action fails, by Sys_Error, Host_Error or damaged_data; empty when it succeeds.
template <typename Action>
std::string ErrorOf(Action action)
{
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}
