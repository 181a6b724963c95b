// Turning a map's entity text into the level's entities.
#include "server/vm/map_entities.h"

#include <algorithm>
#include <new>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/error.h"
#include "core/host_state.h"
#include "core/random.h"
#include "core/text.h"
#include "server/entity_kinds.h"
#include "server/server.h"
#include "server/vm/entity_text.h"
#include "server/vm/foreign_classes.h"
#include "server/vm/precache.h"
#include "server/vm/progset.h"
#include "server/vm/upcalls.h"

namespace {

// Spawn flags.
constexpr int NOT_IN_SKILL[] = {256, 512, 1024};
constexpr int NOT_IN_DEATHMATCH = 2048;

// In mod_cityofangels it draws lots; in temp1 it lists the entities that nothing spawns.
constexpr int SPECIAL_SETTING = 666;

constexpr float SHOW_PATH_CORNERS = 2;

// By mod_cityofangels, from 1. The choice after the last is the text of temp1.
constexpr const char* LIGHT_MONSTERS[] = {"monster_wizard",   "monster_demon1",   "monster_army", "monster_hell_knight",
                                          "monster_enforcer", "monster_shambler", "monster_dog"};
constexpr int LIGHT_MONSTER_COUNT = std::size(LIGHT_MONSTERS);

bool IsInhibited(const edict_t* entity)
{
    const int level = std::clamp<int>(sv.skill, 0, std::size(NOT_IN_SKILL) - 1);
    return Truncate(entity->fields.spawn_flags) & (deathmatch.Enabled() ? NOT_IN_DEATHMATCH : NOT_IN_SKILL[level]);
}

// The model that marks an entity of a class that has no look of its own; null for most.
const char* MarkerModel(std::string_view classname)
{
    if (classname == "light_fluoro" || (classname == "light" && (mod_showlight.Enabled() || mod_shadowlit.Enabled())))
        return "progs/fx_lux.mdl";
    if (classname == "path_corner" && mod_showlight.value == SHOW_PATH_CORNERS)
        return "progs/fx_sparkshower.mdl";
    if (classname == "light_fluorospark")
        return "progs/fx_xlux.mdl";
    return classname == "info_intermission" ? "progs/fx_infocam.mdl" : nullptr;
}

const char* MonsterForLight()
{
    int choice = mod_cityofangels.Int();
    if (choice == SPECIAL_SETTING)
        choice = 1 + COM_Rand() * LIGHT_MONSTER_COUNT / (COM_RAND_MAX + 1);
    if (choice == LIGHT_MONSTER_COUNT + 1)
        return temp1.string;
    return LIGHT_MONSTERS[choice >= 1 && choice <= LIGHT_MONSTER_COUNT ? choice - 1 : 0];
}

bool SpawnByGame(edict_t* entity, std::string_view classname)
{
    const bool became_monster =
        classname == "light" && mod_cityofangels.Enabled() && ED_RunSpawnFunction(entity, MonsterForLight());
    if (!became_monster && !ED_RunSpawnFunction(entity, classname))
        return false;

    // Monsters, whose boxes are of one of the two solid kinds that have this bit.
    if (mod_handicap.Enabled() && SV_Solid(entity) & SOLID_BBOX)
        entity->fields.health *= mod_handicap.value;
    return true;
}

// A level cannot do without its world, whatever the map says about that.
void Drop(edict_t* entity)
{
    if (entity->number != 0)
        ED_Release(entity);
}

void Spawn(edict_t* entity)
{
    const std::string_view classname = PR_String(entity->fields.classname);
    if (classname.empty()) {
        Con_DPrintf("No classname for:\n");
        ED_Dump(entity);
        return Drop(entity);
    }

    if (const char* marker = MarkerModel(classname))
        ED_WriteStaticModel(entity, ED_PrecacheModelName(marker));
    if (SpawnByGame(entity, classname) || (entity->number != 0 && ED_SpawnForeignClass(entity, classname)) ||
        PR_RunMapFunction(classname, entity->reference))
        return;

    if (developer.Enabled() || temp1.value == SPECIAL_SETTING) {
        Con_Printf("No spawn function for:\n");
        ED_Dump(entity);
    }
    Drop(entity);
}

// Parses the next block into the world, when there is none before it, or else into a new entity. Null at the end.
const char* ParseBlock(const char* text, edict_t*& entity)
{
    if (!(text = COM_Parse(text)))
        return nullptr;
    if (com_token[0] != '{')
        Damaged("ED_LoadFromFile: found %s when expecting {", com_token);
    entity = entity ? ED_Alloc() : EDICT_NUM(0);
    return ED_ParseEdictNew(text, entity);
}

}  // namespace

void ED_LoadFromFile(const char* text, const char* file_name)
{
    pr_globals->time = static_cast<float>(sv.time);
    int inhibited = 0;
    for (edict_t* entity = nullptr;;) {
        try {
            if (!(text = ParseBlock(text, entity)))
                break;
        } catch (const damaged_data& damage) {
            Host_Error("%s is damaged: %s", file_name, damage.what());
        } catch (const std::bad_alloc&) {
            // A value may be as long as the text, and it is held while it is stored.
            Host_Error("%s is too large for the memory that is free", file_name);
        }

        if (IsInhibited(entity)) {
            Drop(entity);
            ++inhibited;
        } else {
            Spawn(entity);
        }
    }
    Con_DPrintf("%i entities inhibited\n", inhibited);
}
