// The client's copies of the server's entities, and the list of those to draw this frame.
#pragma once

#include <array>
#include <span>

#include "core/math.h"
#include "net/protocol.h"

struct bsp_leaf_t;
struct clentity_t;
struct model_t;

// One piece of an entity's presence in the world's leaves.
struct efrag_t {
    bsp_leaf_t* leaf = nullptr;
    efrag_t* leaf_next = nullptr;
    clentity_t* entity = nullptr;
    efrag_t* entity_next = nullptr;  // also links the free list
};

// The effect codes that drawing and particles test. Those that only CL_EntityEffects knows are listed there.
enum effect_code {
    EFFECT_NONE = 0,
    EFFECT_NOT_LISTED = 20,  // never put on the visible list
    EFFECT_SPRITE_ON_TOP = 32,
    EFFECT_STRETCHED_SMOKE = 48,
    EFFECT_SMOOTH_VIEW_MODEL = 51,
    EFFECT_SPRITE_ON_TOP_IF_SEEN = 52,
    EFFECT_HIDDEN = 54,
    EFFECT_SHINY = 56,
    EFFECT_ENVIRONMENT_MAP = 57,
};

// The renderer's 0.1 s glide from the value that it drew last to the present one.
struct smoothed_vector {
    float start_time = 0;  // real time; 0 makes the next drawing snap
    vec3 previous;
    vec3 current;
};

// The renderer's blend between two poses or frames of an animated model.
struct pose_blend {
    float start_time = 0;
    int previous = 0;
    int current = 0;
    const model_t* model = nullptr;  // what the two numbers belong to
};

struct clentity_t {
    bool force_link = false;  // goes to its newest position without interpolation
    entitystate_t baseline;   // stands in for whatever an update leaves out
    double message_time = 0;  // of the last update that carried it
    std::array<vec3, 2> message_origins{};
    std::array<vec3, 2> message_angles{};

    vec3 origin;
    vec3 angles;
    model_t* model = nullptr;  // null: not drawn
    int frame = 0;
    int skin = 0;
    float sync_base = 0;             // the animation's phase, for a model whose entities do not move in step
    const byte* colormap = nullptr;  // the plain colour map or a player's translations
    float alpha = 0;                 // anything outside (0, 1] is drawn opaque
    float scale = 0;                 // anything outside (0, 4] is drawn at 1
    float glow_size = 0;             // the radius of its own light
    vec3 glow_color;

    int effects = 0;
    int effects2 = 0;
    int effect_code = EFFECT_NONE;
    float effect_timer = 0;      // the client time before which its timed effects do not emit again
    float effect_countdown = 0;  // the strength left to its fading trails

    // Where it stood in the last frames. The third point is left to the effects.
    vec3 trail_point;
    vec3 previous_trail_point;
    vec3 third_trail_point;

    // The bounds of a brush entity in the world.
    vec3 absolute_mins;
    vec3 absolute_maxs;

    // The rest belongs to the renderer.
    efrag_t* efrags = nullptr;
    int visible_frame = 0;  // the view in which its fragments last put it on the visible list
    smoothed_vector smoothed_origin;
    smoothed_vector smoothed_angles;
    pose_blend pose;
    vec3 light_offset;  // the shading carried over from the last frame
    int last_footstep_frame = 0;
    float next_sound_time = 0;
};

constexpr int MAX_STATIC_ENTITIES = 8192;
constexpr int MAX_VISIBLE_ENTITIES = 1024;
constexpr int MAX_EFRAGS = 640;

// Entity 0 is the world, and the players follow it.
extern std::array<clentity_t, MAX_EDICTS> cl_entities;
extern std::array<clentity_t, MAX_STATIC_ENTITIES> cl_static_entities;

extern std::array<clentity_t*, MAX_VISIBLE_ENTITIES> visible_entities;
extern int visible_entity_count;

inline std::span<clentity_t*> CL_VisibleEntities()
{
    return std::span(visible_entities).first(visible_entity_count);
}

// False when the list is full.
bool CL_AddVisibleEntity(clentity_t& entity);

// Empties the tables for a new level, and gives cl its free fragments.
void CL_ClearEntities();

// Where the client's clock stands between the last two messages, from 0 to 1. Pulls a clock that has strayed back.
float CL_LerpFraction();

// Places every entity for this frame, runs its effects and refills the visible list.
void CL_LinkEntities();
