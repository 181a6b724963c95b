// The crosshair script and the sky-box script: numbered slots of pictures, each with its size and tint.
#pragma once

#include <array>
#include <string>

struct scriptpic_t {
    float xsize = 0;
    float ysize = 0;
    float alpha = 0;
    float red = 0;
    float green = 0;
    float blue = 0;
    float delay = 0;  // seconds for which a sky box is shown
    std::string name;
};

constexpr int CROSSHAIR_SLOTS = 10;
constexpr int SKYBOX_SLOTS = 100;

struct skybox_script_t {
    bool loaded = false;
    int count = 0;  // of sky boxes named
    std::array<scriptpic_t, SKYBOX_SLOTS> slots;
    std::array<std::array<int, 6>, SKYBOX_SLOTS> faces{};  // textures: right, back, left, front, up, down
};

extern skybox_script_t skybox_script;

void R_LoadSkyboxScript();
void Draw_LoadCrosshairScript();

// A slot outside the table draws nothing.
void Draw_ScriptCrosshair(int slot);
