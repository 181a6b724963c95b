// The classes of other games' maps that the engine handles itself.
#include "server/vm/foreign_classes.h"

#include "core/random.h"
#include "core/resources/model.h"
#include "server/entity_kinds.h"
#include "server/server.h"
#include "server/vm/entity_motion.h"
#include "server/vm/precache.h"
#include "server/vm/progset.h"
#include "server/vm/self_call.h"

namespace {

// Spawns entities of classes that the engine imitates, by looking for the name in three tables in
// turn: bodies that stay in the world, models that end as static entities, and classes with a
// function of their own. A class that acts later does so by a self call, either scheduled as a
// think or set as the touch function with its code in the weapon field. Static entities and
// ambient sounds are written out and their edict is released, so after a true result the caller
// can't count on the entity still being there. A few classes are handed on to a function of
// progs.dat with the entity as self.
constexpr float FIRST_THINK_SECONDS = 3;
constexpr float AMBIENT_ATTENUATION = 3;
constexpr int FULL_ALPHA_BYTE = 255;
constexpr int DEFAULT_ALPHA_BYTE = 1;

// Entities that take the box of their model and stay in the world.
enum body_trait { HIDDEN = 1, TOUCHED = 2, THINKS = 4, FOREIGN_MODEL = 8 };

struct body_class {
    std::string_view name;
    int move_type;
    int solid;
    int traits = 0;
    // Has an effect only with TOUCHED or THINKS, or when it is the weak wall or the vehicle, so
    // the rows that leave it out never run the ladder's code.
    self_call_code code = SELF_CALL_LADDER;
    content_class_code content_class = CONTENT_CLASS_NONE;
};

// A row with both TOUCHED and THINKS, such as func_rotate, is reached by touch and by think under
// the same code, which has to serve both.
constexpr body_class BODY_CLASSES[] = {
    {"func_ladder", MOVETYPE_PUSH, SOLID_TRIGGER, HIDDEN | TOUCHED, SELF_CALL_LADDER},
    {"func_healer", MOVETYPE_PUSH, SOLID_TRIGGER, HIDDEN | TOUCHED, SELF_CALL_HEALER},
    {"func_ammo", MOVETYPE_PUSH, SOLID_TRIGGER, HIDDEN | TOUCHED, SELF_CALL_AMMO},
    {"func_rotate", MOVETYPE_PUSH, SOLID_BSP, HIDDEN | TOUCHED | THINKS, SELF_CALL_ROTATOR},
    {"func_forcefield", MOVETYPE_PUSH, SOLID_TRIGGER, HIDDEN | TOUCHED, SELF_CALL_FORCE_FIELD},
    {"func_pushable", MOVETYPE_BOUNCE, SOLID_SLIDEBOX, TOUCHED, SELF_CALL_PUSHABLE},
    {"func_weakwall", MOVETYPE_PUSH, SOLID_BSP, TOUCHED, SELF_CALL_WEAK_WALL},
    {"func_floormirror", MOVETYPE_NONE, SOLID_TRIGGER, HIDDEN | TOUCHED, SELF_CALL_FLOOR_MIRROR},
    {"func_floor", MOVETYPE_NONE, SOLID_TRIGGER, HIDDEN | TOUCHED, SELF_CALL_FLOOR},
    {"misc_fan", MOVETYPE_NONE, SOLID_BBOX, FOREIGN_MODEL | THINKS, SELF_CALL_FAN},
    {"func_conveyor", MOVETYPE_NONE, SOLID_TRIGGER, HIDDEN | TOUCHED, SELF_CALL_CONVEYOR},
    {"func_vehicle1", MOVETYPE_PUSH, SOLID_BSP, TOUCHED, SELF_CALL_VEHICLE, CONTENT_CLASS_VEHICLE},
    {"decor_zumacar", MOVETYPE_BOUNCE, SOLID_BBOX, FOREIGN_MODEL | TOUCHED, SELF_CALL_CAR},
    {"traffic_gen1", MOVETYPE_FLY, SOLID_BBOX, FOREIGN_MODEL | THINKS, SELF_CALL_TRAFFIC},
    {.name = "func_floathing", .move_type = MOVETYPE_PUSH, .solid = SOLID_BSP, .content_class = CONTENT_CLASS_VEHICLE},
    {.name = "func_glass", .move_type = MOVETYPE_PUSH, .solid = SOLID_BSP, .content_class = CONTENT_CLASS_GLASS},
    {.name = "func_ice", .move_type = MOVETYPE_PUSH, .solid = SOLID_BSP, .content_class = CONTENT_CLASS_ICE},
    {.name = "func_waterwall",
     .move_type = MOVETYPE_PUSH,
     .solid = SOLID_BSP,
     .content_class = CONTENT_CLASS_WATER_WALL},
};

// Entities that leave nothing but a static entity.
struct static_class {
    std::string_view name;
    const char* model = nullptr;  // without one, it is named in this field:
    string_t entity_fields::*model_field = &entity_fields::model;
    bool has_alpha = false;
};

// A model given here wins over what the map names: env_glow ignores the entity's own model, while
// item_mdl has none here and takes the name from the message field.
constexpr static_class STATIC_CLASSES[] = {
    {.name = "misc_model"},
    {.name = "static_brush"},
    {.name = "func_water"},
    {.name = "func_illusionary", .has_alpha = true},
    {.name = "func_wall", .has_alpha = true},
    {.name = "item_mdl", .model_field = &entity_fields::message},
    {.name = "misc_staticsmoke", .model = "progs/fx_fm.mdl"},
    {.name = "light_environment", .model = "progs/fx_lux.mdl"},
    {.name = "env_glow", .model = "progs/fx_glow.mdl"},
    {.name = "light_glare", .model = GLARE_MODEL},
};

void SpawnBody(edict_t* entity, const body_class& kind)
{
    entity_fields& fields = entity->fields;
    const char* model_name = PR_String(fields.model);
    // A foreign model is named by the entity alone and has to be precached now; for the others the
    // index is only looked up.
    const int model_index = kind.traits & FOREIGN_MODEL ? ED_PrecacheModelName(model_name) : SV_ModelIndex(model_name);
    const model_t* model = sv.models[model_index];
    fields.move_type = static_cast<float>(kind.move_type);
    fields.solid = static_cast<float>(kind.solid);
    fields.model_index = static_cast<float>(model_index);
    entity->content_class = kind.content_class;
    // An index without a loaded model gives a box of no size at the origin of the entity. The call
    // comes after the solid type and the model index have been set.
    PF_SetBounds(entity, model ? model->mins : vec3{}, model ? model->maxs : vec3{});

    // A solid brush needs its index to be collided with, and is kept from clients by its lack of a name.
    if (kind.traits & HIDDEN && kind.solid == SOLID_BSP)
        fields.model = string_t::none;
    else if (kind.traits & HIDDEN)
        fields.model_index = 0;

    if (kind.traits & THINKS)
        SV_ScheduleSelfCall(entity, kind.code, FIRST_THINK_SECONDS);
    if (kind.traits & TOUCHED) {
        // The touch function can only say that it is a self call, so the weapon field tells which
        // one. Anything that changes weapon on such an entity changes what its touch does.
        fields.touch = function_t::self_call;
        fields.weapon = kind.code;
    }
    // The wall's own model is another one, so the index is dropped here; the call is made only to
    // have the glare precached while the level is being set up.
    if (kind.code == SELF_CALL_WEAK_WALL)
        ED_PrecacheModelName(GLARE_MODEL);
    // Keeps the place where the vehicle was spawned, in a field that is used here as plain
    // storage.
    if (kind.code == SELF_CALL_VEHICLE)
        fields.move_dir = fields.origin;
}

void SpawnStatic(edict_t* entity, const static_class& kind)
{
    const int model_index = ED_PrecacheModelName(kind.model ? kind.model : PR_String(entity->fields.*kind.model_field));
    if (kind.has_alpha) {
        // The alpha field is optional in progs.dat. Where it exists, 0.5 becomes 127, the fraction
        // being cut off, and a field left at 0 gives 0; where it is missing, the default byte is
        // sent.
        const int alpha =
            pr_fields.alpha ? Truncate(pr_fields.alpha.Get(entity) * FULL_ALPHA_BYTE) : DEFAULT_ALPHA_BYTE;
        ED_WriteStaticModelAlpha(entity, model_index, alpha);
    } else {
        ED_WriteStaticModel(entity, model_index);
    }
    // Comes last, as the writers above still read the entity.
    ED_Release(entity);
}

bool SpawnAmbientSound(edict_t* entity)
{
    const char* sample = PR_String(entity->fields.noise);
    ED_PrecacheSoundName(sample);
    ED_WriteStaticSound(entity->fields.origin, sample, 1, AMBIENT_ATTENUATION);
    // The origin and the sample name are read from the entity, so it is released only after the
    // sound is written.
    ED_Release(entity);
    return true;
}

// A glare that travels, if the game has something that does.
bool SpawnDramaLight(edict_t* entity)
{
    const int model_index = ED_PrecacheModelName(GLARE_MODEL);
    // The index is set after the spawn function has run, so that the glare replaces whatever model
    // that function chose. Without the function the light becomes a static glare, so the class is
    // handled either way.
    if (ED_RunSpawnFunction(entity, "misc_teleporttrain"))
        entity->fields.model_index = static_cast<float>(model_index);
    else
        SpawnStatic(entity, {.model = GLARE_MODEL});
    return true;
}

bool SpawnLaser(edict_t* entity)
{
    // Sets the index alone and leaves the model name as the map gave it.
    entity->fields.model_index = static_cast<float>(ED_PrecacheModelName("progs/fx_laserbeam.mdl"));
    SV_ScheduleSelfCall(entity, SELF_CALL_LASER, FIRST_THINK_SECONDS);
    return true;
}

bool SpawnSpark(edict_t* entity)
{
    // Writes a static glare but keeps the entity, unlike SpawnStatic, because the scheduled self
    // call needs it.
    ED_WriteStaticModel(entity, ED_PrecacheModelName(GLARE_MODEL));
    SV_ScheduleSelfCall(entity, SELF_CALL_SPARK, FIRST_THINK_SECONDS);
    return true;
}

bool SpawnAs(edict_t* entity, std::string_view classname)
{
    // The skin is cleared before the function can read it, and only if there is one, so that a
    // class that stays unhandled leaves the entity as it was.
    if (ED_FunctionNamed(classname))
        entity->fields.skin = 0;
    return ED_RunSpawnFunction(entity, classname);
}

bool SpawnHostage(edict_t* entity)
{
    // About even odds. When the chosen function is missing the result is false, and the other
    // monster is not tried.
    return SpawnAs(entity, COM_Rand() > COM_RAND_MAX / 2 ? "monster_army" : "monster_enforcer");
}

bool SpawnRoomSound(edict_t* entity)
{
    return SpawnAs(entity, "light_fluoro");
}

constexpr std::pair<std::string_view, bool (*)(edict_t*)> OTHER_CLASSES[] = {
    {"play_ambient", SpawnAmbientSound}, {"light_drama", SpawnDramaLight}, {"decor_lasertoplayer", SpawnLaser},
    {"misc_spark", SpawnSpark},          {"hostage_entity", SpawnHostage}, {"env_sound", SpawnRoomSound},
};

}  // namespace

// The first match decides, and the tables are searched in a fixed order, so a name added to two of
// them would be served by the earlier one. Only the last table can answer false for a name it
// holds.
bool ED_SpawnForeignClass(edict_t* entity, std::string_view classname)
{
    for (const body_class& kind : BODY_CLASSES) {
        if (kind.name == classname) {
            SpawnBody(entity, kind);
            return true;
        }
    }
    for (const static_class& kind : STATIC_CLASSES) {
        if (kind.name == classname) {
            SpawnStatic(entity, kind);
            return true;
        }
    }
    for (const auto& [name, spawn] : OTHER_CLASSES)
        if (name == classname)
            return spawn(entity);
    return false;
}

bool ED_RunSpawnFunction(edict_t* entity, std::string_view name)
{
    // Set even when no function of that name exists, and not put back afterwards, so callers must
    // not rely on the former self.
    pr_globals->self = entity->reference;
    return PR_RunFunctionByName(name);
}
