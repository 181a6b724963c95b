// Texture and model scripts: the effects that a game attaches to names in scripts/textures.txt and scripts/models.txt.
#pragma once

#include <array>
#include <string>
#include <vector>

struct model_t;

constexpr int MAX_SCRIPTS = 512;
constexpr int MAX_SCRIPT_FRAMES = 20;

struct script_grass {
    bool enabled = false;  // cleared when the model is missing
    std::string model_name;
    float density = 0;
    model_t* model = nullptr;
};

struct script_frame {
    std::string image_name;
    int texture_number = 0;
};

struct rscript_t {
    std::string name;

    bool has_map = false;
    std::string image_name;
    int texture_number = 0;
    float texture_scale = 1;
    float alpha = 1;
    int blend_function = 0;
    int environment_map = 0;

    bool turbulent = false;
    std::array<float, 2> turbulence{};
    bool vertex_wave = false;
    float vertex_wave_amplitude = 0;
    bool scrolls = false;
    std::array<float, 2> scroll{};

    bool animated = false;
    std::vector<script_frame> frames;  // may be empty in an animated script too
    float animation_time = 1;
    int current_frame = 0;  // these two are kept by the renderer
    double last_frame_time = 0;

    std::array<script_grass, 2> grass;

    bool has_detail = false;  // cleared when the image is missing
    std::string detail_name;
    int detail_texture = 0;
    float detail_scale = 0;

    bool smoke_fire = false;
    int smoke_fire_number = 0;
    float smoke_fire_value = 0;

    bool water = false;
    bool light = false;
    bool rain = false;
    bool snow = false;
    bool teleport_effect = false;
    bool fullbrights = false;
    bool liquid = false;
    bool sky = false;
    bool teleporter = false;
    bool no_draw = false;

    std::string stage_name;
    int stage = 0;  // the script drawn over this one, or 0; every chain of stages ends
};

// Index 0 stands for no script.
extern std::array<rscript_t, MAX_SCRIPTS> texture_scripts;

void R_LoadTextureScripts();
void R_LoadModelScripts();

// The index of the script of that name, ignoring case, after loading its images and models; 0 when there is none.
int R_FindTextureScript(std::string_view name);
// The same for a picture of the client's own start-up, when no game exists: a damaged model is left out after its
// message.
int R_FindStartUpTextureScript(std::string_view name);

// Gives the model the settings of the script that bears its name, when there is one.
void R_ApplyModelScript(model_t& model);
