// Entity updates, baselines and static entities.
#include <utility>

#include "client/chase.h"
#include "client/client.h"
#include "client/parse.h"
#include "core/random.h"
#include "core/resources/model.h"
#include "render/efrags.h"
#include "render/renderer.h"
#include "render/video.h"

namespace {

// Applies the server's entity messages to cl_entities and cl_static_entities. An update is a
// difference from the baseline that CL_ParseBaseline stored: a value whose flag is clear falls
// back to that baseline or to a fixed default, not to the last update. CL_ParseModel takes flags,
// number, appearance, placement and extensions in the order they arrive, so swapping two reads
// would misread the rest of the message. Static entities are read once, from a baseline record,
// and linked into the world.
constexpr float FULL_EFFECT_COUNTDOWN = 9;
constexpr std::string_view CAMERA_MODEL = "progs/fx_infocam.mdl";
constexpr float MAX_GRASS_YAW = 100;

// Grows the entity count on demand: with 5 entities and number 7, entries 5, 6 and 7 get the plain
// colour map and the count becomes 8. The range check has to come before that loop, which writes
// to the table.
clentity_t& CL_EntityNum(int number)
{
    CL_CheckRead();
    if (number < 0 || number >= MAX_EDICTS)
        Host_Error("CL_EntityNum: %i is an invalid number", number);
    for (; cl.num_entities <= number; cl.num_entities++)
        cl_entities[cl.num_entities].colormap = vid.colormap.data();
    return cl_entities[number];
}

int ReadUpdateFlags(int flags)
{
    // The caller's byte holds bits 0 to 7; the next fills bits 8 to 15 and the third bits 16 to
    // 23. Each test sees the bits merged just before it.
    if (flags & UPD_MOREBITS)
        flags |= CL_ReadByte() << 8;
    if (flags & UPD_EXTEND1)
        flags |= CL_ReadByte() << 16;
    // Nothing uses this byte, but it must be consumed or the entity number would be read from the
    // wrong place.
    if (flags & UPD_EXTEND2)
        CL_ReadByte();
    return flags;
}

int ByteOr(bool present, int absent)
{
    return present ? CL_ReadByte() : absent;
}

// What is not a number counts as absent.
float FloatOr(bool present, float absent)
{
    const float value = present ? MSG_ReadFloat() : absent;
    // Infinities are replaced too, and the bad value has been consumed by then, so later reads
    // stay aligned.
    return std::isfinite(value) ? value : absent;
}

// 0 is the plain map, and n that of player n.
const byte* ColorMap(int number)
{
    // Keeps the index into cl.scores in range: with 4 clients, 6 wraps to player 2 and 8 to the
    // plain map.
    if (number > cl.maxclients)
        number = cl.maxclients > 0 ? number % cl.maxclients : 0;
    return number == 0 ? vid.colormap.data() : cl.scores[number - 1].translations;
}

void ReadAppearance(clentity_t& entity, int number, int flags)
{
    const entitystate_t& baseline = entity.baseline;
    const int model_index = ByteOr(flags & UPD_MODEL, baseline.model_index);
    if (model_index >= MAX_MODELS)
        Host_Error("CL_ParseModel: bad modnum");
    model_t* model = cl.model_precache[model_index];
    const bool model_changed = std::exchange(entity.model, model) != model;
    if (model_changed && model)
        entity.sync_base = model->random_sync ? COM_RandomFloat() : 0;

    // This is the low byte alone; ReadExtensions adds the high byte later.
    entity.frame = ByteOr(flags & UPD_FRAME, baseline.frame & 0xff);
    entity.colormap = ColorMap(ByteOr(flags & UPD_COLORMAP, baseline.colormap));
    const int skin = ByteOr(flags & UPD_SKIN, baseline.skin);
    const bool skin_changed = std::exchange(entity.skin, skin) != skin;
    entity.effects = ByteOr(flags & UPD_EFFECTS, baseline.effects);

    // Entities 1 to maxclients are the players, and entity n uses score slot n - 1.
    if ((model_changed || skin_changed) && number >= 1 && number <= cl.maxclients)
        R_TranslateSkin(number - 1);
}

void ReadPlacement(clentity_t& entity, int flags)
{
    vec3 origin = entity.baseline.origin;
    vec3 angles = entity.baseline.angles;
    for (int axis = 0; axis < 3; axis++) {
        // Origin and angle alternate on the wire, axis by axis, so they can't be read in two
        // separate loops.
        if (flags & UPD_ORIGIN_FLAGS[axis])
            origin[axis] = MSG_ReadCoord();
        if (flags & UPD_ANGLE_FLAGS[axis])
            angles[axis] = MSG_ReadAngle();
    }
    // The right side is built before the assignment, so what was newest moves to PREVIOUS.
    entity.message_origins = {origin, entity.message_origins[NEWEST]};
    entity.message_angles = {angles, entity.message_angles[NEWEST]};
}

void ReadExtensions(clentity_t& entity, int flags)
{
    entity.alpha = FloatOr(flags & UPD_ALPHA, 1);
    entity.scale = FloatOr(flags & UPD_SCALE, 1);

    const float glow_size = FloatOr(flags & UPD_GLOWSIZE, 0);
    const float red = FloatOr(flags & UPD_GLOWRED, 0);
    const bool code_follows = glow_size == GLOW_SIZE_CONTENT_CLASS;
    entity.glow_size = code_follows ? 0 : glow_size;
    // With the special glow size, red carries a whole number instead of a colour, and the red
    // already in glow_color stays as it was.
    if (code_follows && (flags & UPD_GLOWRED))
        entity.effect_code = Truncate(red);
    else
        entity.glow_color.x = red;
    entity.glow_color.y = FloatOr(flags & UPD_GLOWGREEN, 0);
    entity.glow_color.z = FloatOr(flags & UPD_GLOWBLUE, 0);

    // Needs the low byte from ReadAppearance. A baseline frame of 0x0102 with neither flag set
    // gives 0x02 there and 0x0100 here.
    entity.frame |= ByteOr(flags & UPD_FRAME2, entity.baseline.frame >> 8) << 8;
}

entitystate_t CL_ReadBaseline()
{
    entitystate_t state;
    state.model_index = static_cast<std::uint16_t>(CL_ReadByte());
    state.frame = static_cast<std::uint16_t>(CL_ReadByte());
    state.colormap = static_cast<byte>(CL_ReadByte());
    state.skin = static_cast<byte>(CL_ReadByte());
    for (int axis = 0; axis < 3; axis++) {
        state.origin[axis] = MSG_ReadCoord();
        state.angles[axis] = MSG_ReadAngle();
    }
    return state;
}

clentity_t& ReadStaticEntity()
{
    if (cl.num_statics == MAX_STATIC_ENTITIES)
        Host_Error("Too many static entities");
    const entitystate_t state = CL_ReadBaseline();
    // Assigning the whole record leaves nothing of an earlier entity in this slot. The colour map
    // is the plain one, whatever the baseline says.
    return cl_static_entities[cl.num_statics++] = {.baseline = state,
                                                   .origin = state.origin,
                                                   .angles = state.angles,
                                                   .model = cl.model_precache[state.model_index],
                                                   .frame = state.frame,
                                                   .skin = static_cast<std::int8_t>(state.skin),
                                                   .colormap = vid.colormap.data()};
}

}  // namespace

void CL_ParseModel(int first_flags)
{
    if (cls.signon == SIGNON_GAME_STATE) {
        cls.signon = SIGNON_COMPLETE;
        CL_SignonStep();
    }
    const int flags = ReadUpdateFlags(first_flags);
    const int number = flags & UPD_LONGENTITY ? MSG_ReadShort() : CL_ReadByte();
    clentity_t& entity = CL_EntityNum(number);

    // The entity still carries the time of its last update. With messages at 10.0 and 10.1, a
    // stamp of 10.0 means it was in the previous one, and 9.9 that it was not.
    const bool was_missing = entity.message_time != cl.message_times[PREVIOUS];
    if (was_missing) {
        entity.effect_timer = 0;
        entity.effect_countdown = FULL_EFFECT_COUNTDOWN;
    }
    entity.message_time = cl.message_times[NEWEST];

    // Must be noted before ReadAppearance replaces the model.
    const bool had_model = entity.model != nullptr;
    ReadAppearance(entity, number, flags);
    ReadPlacement(entity, flags);
    ReadExtensions(entity, flags);

    if (flags & UPD_NOLERP)
        entity.force_link = true;
    // Both ends of the interpolation become the new place; otherwise the entity would slide in
    // from wherever it was last seen.
    if (was_missing || (had_model && !entity.model)) {
        entity.origin = entity.message_origins[PREVIOUS] = entity.message_origins[NEWEST];
        entity.angles = entity.message_angles[PREVIOUS] = entity.message_angles[NEWEST];
        entity.force_link = true;
    }
}

void CL_ParseBaseline()
{
    clentity_t& entity = CL_EntityNum(MSG_ReadShort());
    entity.baseline = CL_ReadBaseline();
}

void CL_AddStaticEntity()
{
    clentity_t& entity = ReadStaticEntity();
    // An entity without a model isn't linked, but it keeps its slot in the table.
    if (!entity.model)
        return;
    if (entity.model->name == CAMERA_MODEL)
        Chase_AddCameraPoint(entity.origin);
    if (entity.model->effect == model_effect::grass)
        entity.angles[YAW] = COM_RandomFloat(MAX_GRASS_YAW);
    R_AddEntityEfrags(entity);
}

void CL_AddStaticEntityAlpha()
{
    clentity_t& entity = ReadStaticEntity();
    const int alpha = CL_ReadByte();
    // A byte of 0 stands for fully opaque, 255 gives 1 as well, and 51 gives 0.2.
    entity.alpha = alpha == 0 ? 1 : static_cast<float>(alpha) / 255;
    R_AddEntityEfrags(entity);
}
