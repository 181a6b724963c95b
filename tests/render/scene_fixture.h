// A client standing in a small map, whose views a test draws and reads pixel by pixel.
#pragma once

#include <deque>

#include "client/state.h"
#include "sample/writers/map.h"
#include "sample/writers/models.h"
#include "tests/support/engine_test.h"

// The fixture's palette. Every colour has a plain texture of its name, in lower case.
enum paint : std::uint8_t { BLACK, RED, GREEN, BLUE, WHITE, GREY, SHIRT = 16, FULLBRIGHT_YELLOW = 224 };

// Components run from 0 to 255.
vec3 ColorOf(paint index);

indexed_image Plain(paint index, int width = 16, int height = 16);

// Half in one colour and half in the other: left and right.
indexed_image Halves(paint left, paint right, int width = 16, int height = 16);

// Passes when every component is within the tolerance, which allows for the driver's rounding.
testing::AssertionResult Shows(const vec3& seen, const vec3& expected, float tolerance = 3);
testing::AssertionResult Shows(const vec3& seen, paint expected);

class scene_test : public engine_test {
protected:
    // The room is 512 units wide and long and 256 high. The eye is in its middle and looks east, along x.
    static constexpr vec3 ROOM_MINS{-256, -256, 0};
    static constexpr vec3 ROOM_MAXS{256, 256, 256};
    static constexpr vec3 EYE{0, 0, 128};
    static constexpr vec3 WALL_AHEAD{256, 0, 128};

    // `map` starts as that room, in white and without light data.
    scene_test();

    // Gives the whole room this texture.
    void Paint(const char* texture);

    void WriteImage(const std::string& name, paint index);

    // A cube that reaches 16 units from its origin.
    void WriteCube(const std::string& name, const indexed_image& skin);

    // Builds `map` and enters it. From then on the test, not the server, says what is where and what the time is.
    void Enter(const std::vector<std::string>& options = {});

    void Look(const vec3& origin, const vec3& angles = {});
    void Wait(double seconds);
    void ClearEffects();

    // An entity that every view from now on lists.
    clentity_t& Place(const std::string& model, const vec3& origin);

    // Draws a view, and fails the test when that leaves an OpenGL error or a changed resting state.
    void Render();

    // The pixel of the last view on which a point of the world falls.
    vec3 PixelAt(const vec3& point) const;

    // Render and PixelAt in one.
    vec3 See(const vec3& point = WALL_AHEAD);

    // Draws up to that many views, a twentieth of a second apart, until one has any light or particle in it.
    bool SomethingAppearsWithin(int views);

    // Runs the commands first.
    vec3 SeeAfter(std::string_view commands, const vec3& point = WALL_AHEAD);

    map_source map;
    std::deque<clentity_t> placed;
};
