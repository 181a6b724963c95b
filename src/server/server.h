// The server's state: the level that is running, the client slots, and what outlives levels.
#pragma once

#include <array>

#include "core/message.h"
#include "core/upcalls.h"
#include "server/vm/edict.h"

struct model_t;
struct vsocket;

constexpr int MAX_MAP_NAME_SIZE = 64;
constexpr int MAX_SIGNON_SIZE = 32768;
constexpr int MAX_CLIENT_MESSAGE_SIZE = 64000;
constexpr int PING_TIME_COUNT = 16;
constexpr int WORLD_MODEL_INDEX = 1;

// What a client is called until it has sent its name.
constexpr const char* UNNAMED_CLIENT = "unconnected";

// A buffer that grows instead of failing.
template <int SIZE>
struct growing_sizebuf : fixed_sizebuf<SIZE> {
    growing_sizebuf() { this->allowoverflow = true; }
};

// Models and sounds can be precached only while the level is loading.
enum class server_state { loading, active };

// Its entities are in sv_entities.
struct server_t {
    bool active = false;  // still false while the map's entities spawn
    bool paused = false;
    bool loadgame = false;  // the level came from a saved game, so players keep their entities as they are
    server_state state = server_state::loading;
    double time = 0;
    int skill = 0;  // as it was when the level began

    // The client that monsters look for at present, and when it was chosen.
    int check_client = 0;
    double check_time = 0;

    char map_name[MAX_MAP_NAME_SIZE] = "";
    char map_file_name[MAX_MAP_NAME_SIZE] = "";
    model_t* world_model = nullptr;

    // The texts last as long as the level. In the precache lists entry 0 is empty, and a null entry ends the list.
    std::array<const char*, MAX_MODELS> model_precache{};
    std::array<model_t*, MAX_MODELS> models{};
    std::array<const char*, MAX_SOUNDS> sound_precache{};
    std::array<const char*, MAX_LIGHTSTYLES> light_styles{};

    // For every client, this frame. Writing to them never fails; the first is left out whole where it does not fit.
    growing_sizebuf<MAX_DATAGRAM> datagram;
    growing_sizebuf<MAX_DATAGRAM> reliable_datagram;

    // Static entities, static sounds and baselines, for every client that signs on.
    fixed_sizebuf<MAX_SIGNON_SIZE> signon;
};

struct client_t {
    bool active = false;           // the slot holds a connection
    bool entered = false;          // its player has been put into this level
    bool spawned = false;          // it has finished signing on, and plays
    bool send_signon = false;      // its message holds a sign-on reply, which must go out although it is not spawned
    double last_message_time = 0;  // the real time of the last reliable message or keep-alive sent to it
    vsocket* connection = nullptr;
    int protocol = 0;  // PROTOCOL_EXTENDED once it has asked for that

    movecmd_t command;
    growing_sizebuf<MAX_CLIENT_MESSAGE_SIZE> message;  // sent reliably, whenever the connection can take it

    edict_t* edict = nullptr;
    char name[MAX_PLAYER_NAME_SIZE] = "";
    int colors = 0;     // top * 16 + bottom
    int old_frags = 0;  // as last announced

    std::array<float, PING_TIME_COUNT> ping_times{};  // a ring, in seconds
    unsigned ping_count = 0;

    double command_debt_time = 0;  // the real time by which its allowance for string commands will be whole again

    std::array<float, SPAWN_PARM_COUNT> spawn_parms{};  // what the game logic carries from level to level

    // The value of its entity's team field, which goes by the bottom colour.
    float Team() const { return static_cast<float>((colors & 15) + 1); }
};

struct server_persistent {
    int max_clients = 0;        // the slots in play; slot n has entity n + 1
    std::span<client_t> slots;  // all that were allocated; in the hunk, so that game logic can refer to their names
    int server_flags = 0;
    bool changelevel_issued = false;

    std::span<client_t> Clients() const { return slots.first(max_clients); }
    int SlotOf(const client_t& client) const { return static_cast<int>(&client - slots.data()); }
};

extern server_t sv;
extern server_persistent sv_persistent;

// The client being served; null when there is none.
extern client_t* host_client;

void SV_Init();

// Sizes the client slots from -dedicated or -listen, once, at start-up.
void Host_SetMaxClients();

// Starts a level. When that fails it prints why, and the server is left inactive.
void SpawnServer(const char* map_name);

// Asks the game logic what each player takes along to the next level.
void SV_SaveSpawnParms();

void Host_ServerFrame();

// False while the game is paused, and while a lone player is at the console or in a menu.
bool SV_GameIsRunning();

// Stops the server, if it is active, and tells its clients.
void Host_ShutdownServer();

// Returns `sv` to its initial state and forgets the game logic, for when the level's memory is released.
void SV_ClearLevel();

// The precache index of a model, 0 for a null or empty name. One that was not precached ends the game.
int SV_ModelIndex(const char* name);

// The loaded model that an entity's model_index stands for; null when there is none.
model_t* SV_ModelOf(const edict_t* entity);
