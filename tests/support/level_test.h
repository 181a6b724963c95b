// A fixture that runs a dedicated server in the test's process, on a map and with rules of the test's own.
#pragma once

#include <list>

#include "sample/writers/map.h"
#include "server/server.h"
#include "server/world.h"
#include "tests/support/engine_test.h"
#include "tests/support/protocol_client.h"

// The player's box; it stands with its origin this far above the floor.
constexpr vec3 PLAYER_MINS{-16, -16, -24};
constexpr vec3 PLAYER_MAXS{16, 16, 32};
constexpr float STANDING_HEIGHT = 24 + DIST_EPSILON;

constexpr const char* BOX_MODEL = "progs/player.mdl";

// Writes maps/NAME.bsp, and rules by which players walk and jump from the map's origin, followed by the extra ones.
// They know the classes func_wall and thing. The function Count counts its calls in self.frags, with other in
// self.enemy.
void WriteTestLevel(const test_folder& folder, const std::string& name, const map_source& map,
                    std::string_view extra_rules = "");

class level_test : public engine_test {
protected:
    level_test();
    ~level_test() override;

    // Starts the server on `map`, as the level "hall".
    void StartLevel(std::string_view extra_rules = "", int max_clients = 4, std::vector<std::string> options = {});

    // A player who has signed on and, unless there is no floor at height 0, stands on it.
    protocol_client& Join(std::string_view name);

    // A client that has done nothing yet. Its waits run the server's frames, and keep the other clients going.
    protocol_client& NewClient();

    // Runs frames, with the clients answering each, and returns what the server printed.
    std::string Play(int frames);

    // Has every client read what has come, and answer.
    void PollClients();

    // A linked entity with a model and the player's box.
    static edict_t* AddBox(const vec3& origin, int move_type = MOVETYPE_NONE, int solid = SOLID_BBOX);
    static void Place(edict_t* entity, const vec3& origin);

    // The first entity of the map with that class.
    static edict_t* Find(std::string_view classname);
    static function_t Function(std::string_view name);
    static edict_t* EntityOf(const protocol_client& client) { return EDICT_NUM(client.level.view_entity); }

    map_source map;  // an empty hall from -1024 to 1024 in x and y, and from 0 to 512 in z

private:
    int port;
    std::list<protocol_client> clients;
};
