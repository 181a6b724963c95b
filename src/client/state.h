// What the client knows: its connection (cls), which outlives levels, and the current level (cl).
#pragma once

#include <array>
#include <span>

#include "client/entities.h"
#include "core/message.h"
#include "net/protocol.h"

struct model_t;
struct sfx_t;
struct vsocket;

enum class connection_state { dedicated, disconnected, connected };

constexpr int MAX_DEMOS = 8;
constexpr int DEMO_NAME_SIZE = 16;
constexpr int NO_DEMO_LOOP = -1;
constexpr int NO_FORCED_TRACK = -1;

struct clientstatic_t {
    connection_state state = connection_state::dedicated;

    // Both written by the `map` command; the second is sent after "spawn" during the sign-on.
    char map_string[255]{};
    char spawn_parameters[2048]{};

    int demo_number = 0;  // the next entry of the demo loop, or NO_DEMO_LOOP
    char demos[MAX_DEMOS][DEMO_NAME_SIZE]{};
    bool demo_recording = false;
    bool demo_playback = false;
    bool timedemo = false;
    bool capture_demo = false;  // the demo is being captured, and the program quits at its end
    int forced_track = NO_FORCED_TRACK;

    int signon = SIGNON_NONE;
    vsocket* connection = nullptr;
    unsigned disconnect_count = 0;  // tells whoever ran a command for the server whether that ended the game
    sizebuf message;                // reliable messages waiting to go to the server
};

extern clientstatic_t cls;

constexpr int COLOR_MAP_ROWS = 64;
constexpr int COLOR_MAP_COLUMNS = 256;

struct scoreboard_t {
    char name[MAX_PLAYER_NAME_SIZE]{};
    int frags = 0;
    int colors = 0;                                           // top colour times 16 plus bottom colour
    byte translations[COLOR_MAP_ROWS * COLOR_MAP_COLUMNS]{};  // the colour map in the player's colours
};

struct colorshift_t {
    std::array<int, 3> color{};  // red, green, blue, from 0 to 255
    int percent = 0;             // 255 covers the picture completely

    bool operator==(const colorshift_t&) const = default;
};

enum { CSHIFT_CONTENTS, CSHIFT_DAMAGE, CSHIFT_BONUS, CSHIFT_POWERUP, CSHIFT_COUNT };

enum intermission_kind { INTERMISSION_NONE, INTERMISSION_SCORES, INTERMISSION_FINALE, INTERMISSION_CUTSCENE };

// Indexes into the pairs that keep a value from each of the last two server messages.
enum { NEWEST, PREVIOUS };

// Brings the pitch back to the slope that the player runs on.
struct pitch_drift {
    float speed = 0;  // degrees per second
    bool stopped = false;
    float running_time = 0;  // seconds of running forward since it was stopped
    double stop_time = 0;
};

struct damage_kick {
    float roll = 0;
    float pitch = 0;
    float time_left = 0;
};

constexpr int ITEM_BIT_COUNT = 32;

struct clientstate_t {
    int movemessages = 0;  // movement commands built since the level began
    movecmd_t cmd;         // the last of them

    std::array<int, MAX_STATS> stats{};
    int items = 0;
    std::array<float, ITEM_BIT_COUNT> item_pickup_times{};
    float face_animation_time = 0;  // the status bar's face shows pain until then

    std::array<colorshift_t, CSHIFT_COUNT> color_shifts{};
    std::array<colorshift_t, CSHIFT_COUNT> previous_color_shifts{};

    std::array<vec3, 2> message_viewangles{};  // from a demo's frames
    vec3 viewangles;
    std::array<vec3, 2> message_velocities{};
    vec3 velocity;
    vec3 punch_angle;
    float ideal_pitch = 0;
    pitch_drift drift;
    damage_kick kick;
    float view_height = 0;

    int paused = 0;  // the byte that the server sent
    bool on_ground = false;
    bool in_water = false;
    intermission_kind intermission = INTERMISSION_NONE;
    int completed_time = 0;  // whole seconds of client time when the intermission began

    std::array<double, 2> message_times{};  // on the server's clock
    double time = 0;                        // between the two message times while interpolating
    double oldtime = 0;                     // the time of the previous frame
    float last_message_real_time = 0;

    // Index 0 is none, and model 1 is the world.
    std::array<model_t*, MAX_MODELS> model_precache{};
    std::array<sfx_t*, MAX_SOUNDS> sound_precache{};

    char levelname[40]{};
    int viewentity = 0;  // always a valid index into cl_entities
    int maxclients = 0;
    int game_type = GAME_COOP;
    model_t* worldmodel = nullptr;
    efrag_t* free_efrags = nullptr;
    int num_entities = 0;
    int num_statics = 0;
    clentity_t viewent;  // the weapon in the player's hands

    int cd_track = 0;
    int loop_track = 0;
    std::span<scoreboard_t> scores;  // maxclients records
};

extern clientstate_t cl;

// The entity that the view follows, normally the player's own.
inline clentity_t& CL_ViewEntity()
{
    return cl_entities[cl.viewentity];
}

// Effects stand still while the game is paused or the keys are at the console or in a menu.
bool CL_EffectsRunning();

// Forgets everything about the level and prepares for the next.
void CL_ResetState();
