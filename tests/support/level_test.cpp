// A fixture that runs a dedicated server in the test's process.

#include "tests/support/level_test.h"

#include "sample/writers/models.h"
#include "server/vm/progset.h"
#include "tests/support/game_logic.h"

namespace {

// Health passes through spawn_parm1: NewSpawnParms sets it to 100 and PlayerEnter copies it.
// PlayerEnter also sets players 48 apart in y by colormap, so 1 stands at y 0 and 2 at y 48, and
// their boxes, 32 wide, leave a gap of 16. At height 25 the box, which reaches 24 down, starts 1
// above the floor.
constexpr std::string_view BASIC_RULES = R"(
const BOX_MODEL = "progs/player.mdl";

void worldspawn()
{
    PrecacheModel(BOX_MODEL);
    PrecacheSound("misc/h2ohit1.wav");
    PrecacheSound("demon/dland2.wav");
}

void thing()
{
    SetModel(self, BOX_MODEL);
    SetSize(self, [-16, -16, -24], [16, 16, 32]);
}

void func_wall()
{
    self.solid = SOLID_BSP;
    self.move_type = MOVETYPE_PUSH;
    SetModel(self, self.model);
}

void Count()
{
    self.frags++;
    self.enemy = other;
}

void NewSpawnParms() { spawn_parm1 = 100; }
void ChangeSpawnParms() { spawn_parm1 = self.health; }
void PlayerKill() { self.health = 0; }

void PlayerEnter()
{
    self.classname = "player";
    self.health = spawn_parm1;
    self.flags = FL_CLIENT;
    self.solid = SOLID_SLIDEBOX;
    self.move_type = MOVETYPE_WALK;
    self.view_offset = [0, 0, 22];
    thing();
    SetOrigin(self, [0, (self.colormap - 1) * 48, 25]);
}

void PlayerDisconnect()
{
    PrintToAll(self.net_name, " has left\n");
    self.solid = SOLID_NOT;
    SetModel(self, "");
}

void PlayerPreThink()
{
    if (self.button2 && self.flags & FL_ONGROUND) {
        self.flags &= ~FL_ONGROUND;
        self.velocity.z = 270;
    }
}
)";

}  // namespace

void WriteTestLevel(const test_folder& folder, const std::string& name, const map_source& map,
                    std::string_view extra_rules)
{
    folder.Write("maps/" + name + ".bsp", BuildMap(map).bsp);
    // Both parts are compiled as one source, so the extra rules can use the functions and
    // constants of the basic ones, but must not define them again.
    folder.Write("progs.dat", TestLogicFile(std::string(BASIC_RULES).append(extra_rules)));
    folder.Write(BOX_MODEL, WriteAliasModel(BoxMesh(PLAYER_MINS, PLAYER_MAXS), {{indexed_image(8, 8)}}));
}

level_test::level_test() : port(FreeUdpPort())
{
    // The hall is there before the test's body runs, so a test can add to the map until StartLevel
    // builds it.
    map.Room({-1024, -1024, 0}, {1024, 1024, 512});
}

// The server would otherwise wait for clients that are gone.
level_test::~level_test()
{
    const bool had_clients = !clients.empty();
    // Destroying an accepted client sends its goodbye. The frame that follows lets the server read
    // it.
    clients.clear();
    if (had_clients)
        RunFrames(1);
}

void level_test::StartLevel(std::string_view extra_rules, int max_clients, std::vector<std::string> options)
{
    // The files have to be in the folder before the map command below loads them.
    WriteTestLevel(folder, "hall", map, extra_rules);
    options.insert(options.end(),
                   {"-dedicated", std::to_string(max_clients), "-ip", "127.0.0.1", "-port", std::to_string(port)});
    StartDedicated(options);
    const std::string output = Run("deathmatch 0; listen 1; map hall");
    if (!sv.active)
        throw std::logic_error("the level did not start:\n" + output);
}

protocol_client& level_test::NewClient()
{
    // A std::list keeps the returned references valid when more clients are added. A waiting
    // client runs one server frame at a time through Play, which polls it along with the others.
    return clients.emplace_back(port, [this] { Play(1); });
}

protocol_client& level_test::Join(std::string_view name)
{
    protocol_client& client = NewClient();
    if (!client.Join(name))
        throw std::logic_error("could not join:\n" + folder.Log());
    // PlayerEnter puts the origin at height 25, a little above STANDING_HEIGHT, and these frames
    // let the player drop.
    Play(2);
    return client;
}

std::string level_test::Play(int frames)
{
    std::string output;
    for (int frame = 0; frame < frames; frame++) {
        // Frames run singly so that the clients can answer between them; one call for all would
        // leave the clients silent until the end.
        output += RunFrames(1);
        PollClients();
    }
    return output;
}

void level_test::PollClients()
{
    for (protocol_client& client : clients)
        client.Poll();
}

edict_t* level_test::AddBox(const vec3& origin, int move_type, int solid)
{
    edict_t* entity = ED_Alloc();
    entity_fields& fields = entity->fields;
    fields.model = PR_NewString(BOX_MODEL);
    // The index is looked up by name, which relies on worldspawn in the basic rules having
    // precached the model.
    fields.model_index = static_cast<float>(SV_ModelIndex(BOX_MODEL));
    fields.move_type = static_cast<float>(move_type);
    fields.solid = static_cast<float>(solid);
    fields.mins = PLAYER_MINS;
    fields.maxs = PLAYER_MAXS;
    fields.size = PLAYER_MAXS - PLAYER_MINS;
    Place(entity, origin);
    return entity;
}

void level_test::Place(edict_t* entity, const vec3& origin)
{
    entity->fields.origin = origin;
    // The world finds entities by where they were linked, so a changed origin counts only after
    // this. Passing false leaves triggers untouched.
    SV_LinkEdict(entity, false);
}

edict_t* level_test::Find(std::string_view classname)
{
    for (edict_t& entity : sv_entities.All()) {
        if (!entity.is_free && SV_HasClassName(&entity, classname))
            return &entity;
    }
    throw std::logic_error("there is no " + std::string(classname));
}

function_t level_test::Function(std::string_view name)
{
    const progs_function_t* function = ED_FunctionNamed(name);
    if (!function)
        throw std::logic_error("the rules lack " + std::string(name));
    return PR_FunctionValue(*function);
}
