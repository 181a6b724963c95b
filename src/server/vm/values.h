// The values that engine and game logic share: entity fields and globals at fixed places, one 32-bit word each.
#pragma once

#include <array>
#include <cstddef>

#include "core/math.h"
#include "server/vm/progs_format.h"

// Game logic can put any bits into these, so each is checked when it is used: by PR_String, PR_Entity and
// PR_ExecuteProgram.
enum class string_t : std::int32_t { none };
enum class entity_t : std::int32_t { world };
enum class function_t : std::int32_t {
    none,
    self_call = -120,  // runs the engine's own behaviour whose code is in the entity's weapon field
};

constexpr int SPAWN_PARM_COUNT = 16;

// How every entity's fields begin. Whole numbers, kinds and flags are floats too. The engine has no use for the words
// named "game".
struct entity_fields {
    float model_index;
    vec3 abs_min;
    vec3 abs_max;
    float local_time;
    float move_type;
    float solid;
    vec3 origin;
    vec3 old_origin;
    vec3 velocity;
    vec3 angles;
    vec3 angular_velocity;
    vec3 punch_angle;
    string_t classname;
    string_t model;
    float frame;
    float skin;
    float effects;
    vec3 mins;
    vec3 maxs;
    vec3 size;
    function_t touch;
    function_t use;
    function_t think;
    function_t blocked;
    float next_think;
    entity_t ground_entity;
    float health;
    float frags;
    float weapon;
    string_t weapon_model;
    float weapon_frame;
    float current_ammo;
    float ammo_shells;
    float ammo_nails;
    float ammo_rockets;
    float ammo_cells;
    float items;
    float take_damage;
    entity_t chain;
    std::int32_t game_61;
    vec3 view_offset;
    float button0;
    float button1;
    float button2;
    float impulse;
    float fix_angle;
    vec3 view_angle;
    float ideal_pitch;
    string_t net_name;
    entity_t enemy;
    float flags;
    float colormap;
    float team;
    std::int32_t game_79;
    float teleport_hold_time;
    std::int32_t game_81;
    float armor_value;
    float water_level;
    float water_type;
    float ideal_yaw;
    float yaw_speed;
    entity_t follow_entity;
    entity_t goal_entity;
    float spawn_flags;
    std::int32_t game_90[2];
    float damage_take;
    float damage_save;
    entity_t damage_inflictor;
    entity_t owner;
    vec3 move_dir;
    string_t message;
    float cd_track;
    string_t noise;
    std::int32_t game_102[8];
    float fade_mode;
    float pull_factor;
};

// How the globals of every game-logic file begin.
struct progs_globals_t {
    std::int32_t call_words[RESERVED_WORDS];  // the result and the parameters: see calls.h
    entity_t self;
    entity_t other;
    std::int32_t game_30;
    float time;
    float frame_time;
    float force_retouch;
    string_t map_name;
    float deathmatch;
    float coop;
    std::int32_t game_37;
    float server_flags;
    float total_secrets;
    float total_monsters;
    float found_secrets;
    float killed_monsters;
    std::array<float, SPAWN_PARM_COUNT> spawn_parms;
    vec3 forward_vec;
    vec3 up_vec;
    vec3 right_vec;
    float trace_all_solid;
    float trace_start_solid;
    float trace_fraction;
    vec3 trace_end;
    vec3 trace_normal;
    float trace_dist;
    entity_t trace_entity;
    float trace_in_open;
    float trace_in_water;
    entity_t message_entity;
    std::int32_t game_82;
    function_t frame_start_fn;
    function_t pre_think_fn;
    function_t post_think_fn;
    function_t kill_fn;
    function_t connect_fn;
    function_t put_in_server_fn;
    function_t disconnect_fn;
    function_t new_parms_fn;
    function_t change_parms_fn;
};

constexpr int FIXED_FIELD_WORDS = 112;
constexpr int FIXED_GLOBAL_WORDS = 92;
static_assert(sizeof(entity_fields) == FIXED_FIELD_WORDS * WORD_SIZE);
static_assert(sizeof(progs_globals_t) == FIXED_GLOBAL_WORDS * WORD_SIZE);

// The globals of the current progset. Never null.
extern progs_globals_t* pr_globals;

// The text of an entity's field or of a global of progs.dat. A value that designates no text is a program error.
const char* PR_String(string_t value);

// The value for a text that lies in the heap block (hunk or zone) and stays there. It is not copied, so game logic
// sees later changes.
string_t PR_StringValue(const char* heap_text);

// The value for a copy of any text. The copy takes level memory.
string_t PR_NewString(std::string_view text);
