// What the fuzz targets share: a small level, the judging of errors, and the way back to a clean engine.
#pragma once

#include "sample/writers/map.h"
#include "tests/fuzz/confinement.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/packet.h"

// A lit room around the origin with a pool, a sky, an animated wall, two player starts and a door, which is "*1".
map_source SmallMap();

// Starts a client without a network, or a dedicated server when the options say -dedicated, on the sample game.
// SmallMap is maps/room.bsp, and the player a box, which loads fast. The engine writes to SCRATCH_FOLDER.
void StartGame(test_engine& engine, std::vector<std::string> options = {});
constexpr const char* SCRATCH_FOLDER = "../scratch/";

// Ends the game that StartGame's engine is in, and undoes what an input may have done to its variables, aliases,
// waiting commands, textures and files.
void ResetGame(test_engine& engine);

// Leaves every level of the target 8 MB from the first call on, and for one input in four, chosen by its length, only
// 96 KB to 3 MB (a small level takes about 2.5 MB), so that a level runs out of memory at any of the places where it
// takes some. ResetGame gives the next input the 8 MB again.
void NarrowLevelMemory(byte_span input);

// These leave errors to their caller, and keep no log.
void RunCommands(std::string_view commands);
void RunFrames(int count);
void EnterRoom();

// Plays a demo of the messages, one a frame. Commands that they queue are dropped: the console has its own target.
void PlayMessages(test_engine& engine, std::initializer_list<packet> messages);

// The parts of the fatal errors' texts with which the engine may refuse an input.
using accepted_errors = std::span<const std::string_view>;
bool IsAccepted(const fatal_error& error, accepted_errors accepted);

// False when the action ends the game, quits or raises an accepted error. Any other error escapes, as a finding.
// Maps, saved games and game logic may hold entities that cannot be played: those end the game, and no more.
template <typename Action>
bool Attempt(Action action, accepted_errors accepted = {})
{
    try {
        action();
        return true;
    } catch (const fatal_error& error) {
        if (!IsAccepted(error, accepted))
            throw;
    } catch (const frame_abort&) {
    } catch (const quit_request&) {
    }
    return false;
}

// Takes a part, which stands behind its 16-bit length, off an input that is a row of them.
byte_span TakePart(byte_span& row);
file_bytes Row(std::initializer_list<std::string_view> parts);
