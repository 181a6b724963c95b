// Clipping a moving box against the world and the solid entities.

#include "server/world.h"

#include "core/console.h"
#include "core/error.h"
#include "core/resources/terrain.h"
#include "server/area_tree.h"
#include "server/server.h"
#include "server/vm/interpreter.h"

namespace {

// Finds the first thing that stops a box on its way from start to end. The box is reduced to a
// point by tracing against hulls made for its size, and a turned brush is traced in its own frame.
// SV_Move takes the world entity first, then walks the area tree with one moveclip_t that carries
// the best trace along. Terrain, while it collides, is joined to each single-entity trace in
// SV_ClipMoveToEntity.
constexpr vec3 MISSILE_GROWTH{15, 15, 15};
constexpr vec3 MOVE_MARGIN{1, 1, 1};

// A map has a hull for each of four sizes of box.
enum { HULL_POINT, HULL_STANDING, HULL_LARGE, HULL_CROUCHED };
constexpr float MIN_BOX_WIDTH = 3;
constexpr float MAX_STANDING_WIDTH = 32;
constexpr float MIN_STANDING_HEIGHT = 33;

// A hull, and where it stands for the origin of the box that moves through it.
struct placed_hull {
    const hull_t& hull;
    vec3 offset;
};

struct moveclip_t {
    vec3 start;
    vec3 end;
    vec3 mins;
    vec3 maxs;
    vec3 monster_growth;
    move_kind kind;
    const edict_t* mover;
    vec3 bounds_min;  // around the whole move
    vec3 bounds_max;
    trace_t trace;  // the nearest impact so far
};

placed_hull BrushHull(edict_t* entity, const vec3& mins, const vec3& maxs)
{
    if (entity->fields.move_type != MOVETYPE_PUSH) {
        entity->fields.move_type = MOVETYPE_PUSH;
        Con_Printf("movetype hackerd to push error\n");
    }
    const model_t* model = SV_ModelOf(entity);
    if (!model || model->type != model_type::brush)
        PR_ProgramError("SOLID_BSP with a non bsp model");

    // Only the width in x and the height choose the hull: a box 2 wide gets the point hull, 32
    // wide and 56 high the standing one, 32 wide and 32 high the crouched one, and 33 wide the
    // large one at any height.
    const vec3 size = maxs - mins;
    int index = HULL_LARGE;
    if (size.x < MIN_BOX_WIDTH)
        index = HULL_POINT;
    else if (size.x <= MAX_STANDING_WIDTH)
        index = size.z < MIN_STANDING_HEIGHT ? HULL_CROUCHED : HULL_STANDING;
    const hull_t& hull = model->hulls[index];
    // Lines up the lower corners of box and hull. With hull mins of -24 in z, box mins of 0 and an
    // entity at 100, the offset is 76, so a box origin of 100 becomes 24 in the hull.
    return {hull, hull.clip_mins - mins + entity->fields.origin};
}

placed_hull SV_HullForEntity(edict_t* entity, const vec3& mins, const vec3& maxs)
{
    const entity_fields& fields = entity->fields;
    if (fields.solid == SOLID_BSP)
        return BrushHull(entity, mins, maxs);
    // The obstacle grows by the mover's box turned inside out: -16 to 16 against a mover of -8 to
    // 8 gives -24 to 24, and the mover's origin is then traced as a point.
    return {SV_HullForBox(fields.mins - maxs, fields.maxs - mins), fields.origin};
}

// The inverse of SV_InFrameOf.
vec3 OutOfFrame(const orientation& axes, const vec3& local)
{
    // SV_InFrameOf has y to the left, so the right axis is subtracted: local (0, 1, 0) comes back
    // as minus right.
    return axes.forward * local.x - axes.right * local.y + axes.up * local.z;
}

void StopAtTerrain(edict_t* subject, const vec3& start, const vec3& end, trace_t& trace)
{
    const trace_t terrain = SV_ClipToTerrain(subject, start, end);
    // A tie keeps the entity's impact. The solid flags are not taken over, so
    // SV_TestEntityPosition has to ask the terrain itself.
    if (terrain.fraction < trace.fraction) {
        trace.plane_normal = terrain.plane_normal;
        trace.fraction = terrain.fraction;
        trace.endpos = terrain.endpos;
        trace.ent = EDICT_NUM(0);
    }
}

bool PassesThrough(const edict_t* mover, const edict_t* obstacle)
{
    const entity_fields& moving = mover->fields;
    const entity_fields& standing = obstacle->fields;
    if (moving.size.x != 0 && standing.size.x == 0)
        return true;
    // Ownership counts in both directions, so neither a shot nor its owner stops the other.
    if (standing.owner == mover->reference || moving.owner == obstacle->reference)
        return true;
    if (moving.solid == SOLID_SOFTBOX)
        return standing.solid == SOLID_SLIDEBOX || standing.solid == SOLID_SOFTBOX;
    return moving.solid == SOLID_SLIDEBOX && standing.solid == SOLID_SOFTBOX;
}

bool CanBlock(const edict_t* obstacle, const moveclip_t& clip)
{
    const float solid = obstacle->fields.solid;
    if (solid == SOLID_NOT || obstacle == clip.mover)
        return false;
    if (solid == SOLID_TRIGGER)
        Host_Error("Trigger in clipping list");
    if (clip.kind == MOVE_NOMONSTERS && solid != SOLID_BSP)
        return false;
    return !clip.mover || !PassesThrough(clip.mover, obstacle);
}

void ClipToObstacle(edict_t* obstacle, moveclip_t& clip)
{
    const vec3 growth = SV_HasFlag(obstacle, FL_MONSTER) ? clip.monster_growth : vec3{};
    trace_t trace = SV_ClipMoveToEntity(obstacle, clip.start, clip.mins - growth, clip.maxs + growth, clip.end);
    if (trace.allsolid || trace.startsolid || trace.fraction < clip.trace.fraction) {
        // A start in solid must outlast a later, nearer impact: a box that begins in one obstacle
        // and then hits another at 0.5 still reports startsolid.
        trace.startsolid |= clip.trace.startsolid;
        clip.trace = trace;
    }
}

void SV_ClipToLinks(const area_node_t& node, moveclip_t& clip)
{
    node.solids.ForEachTouching(clip.bounds_min, clip.bounds_max, [&clip](edict_t* obstacle) {
        // Tested per obstacle, because one earlier in the same list may have set allsolid, after
        // which further traces are skipped.
        if (!clip.trace.allsolid && CanBlock(obstacle, clip))
            ClipToObstacle(obstacle, clip);
    });
    if (node.IsLeaf())
        return;
    // Strict on both sides: bounds from 10 to 20 visit both children of a plane at 15, but only
    // the lower one of a plane at 20.
    if (clip.bounds_min[node.axis] < node.dist)
        SV_ClipToLinks(*node.below, clip);
    if (clip.bounds_max[node.axis] > node.dist)
        SV_ClipToLinks(*node.above, clip);
}

// A missile that goes from x 0 to 100 with a box of -16 to 16 gets bounds of -32 to 132: 16 for
// the box, 15 for the growth and 1 for the margin.
void SV_MoveBounds(moveclip_t& clip)
{
    clip.bounds_min = VectorMin(clip.start, clip.end) + clip.mins - clip.monster_growth - MOVE_MARGIN;
    clip.bounds_max = VectorMax(clip.start, clip.end) + clip.maxs + clip.monster_growth + MOVE_MARGIN;
}

}  // namespace

bool SV_TerrainCollides()
{
    return env_engine.Enabled() && sv.world_model && sv.world_model->terrain;
}

trace_t SV_ClipToTerrain(edict_t* subject, const vec3& start, const vec3& end)
{
    trace_t trace;
    const terrain_contact contact = Env_ClipTrace(subject, subject->fields.mins.z, start, end, trace);
    if (contact == terrain_contact::on_ground)
        SV_SetFlag(subject, FL_ONGROUND);
    else if (contact == terrain_contact::airborne)
        SV_ClearFlag(subject, FL_ONGROUND);
    return trace;
}

trace_t SV_ClipMoveToEntity(edict_t* entity, const vec3& start, const vec3& mins, const vec3& maxs, const vec3& end)
{
    const auto [hull, offset] = SV_HullForEntity(entity, mins, maxs);
    const bool turned = SV_IsTurnedBrush(entity);
    vec3 local_start = start - offset;
    vec3 local_end = end - offset;
    orientation axes;
    if (turned) {
        axes = AngleVectors(entity->fields.angles);
        local_start = SV_InFrameOf(axes, local_start);
        local_end = SV_InFrameOf(axes, local_end);
    }

    trace_t trace = SV_InitTrace(end);
    SV_RecursiveHullCheck(hull, hull.first_clip_node, 0, 1, local_start, local_end, trace);

    // At fraction 1 endpos is still the end given in world coordinates, so converting it would
    // displace it. The normal is a direction: it is turned but not shifted.
    if (trace.fraction != 1) {
        if (turned) {
            trace.endpos = OutOfFrame(axes, trace.endpos);
            trace.plane_normal = OutOfFrame(axes, trace.plane_normal);
        }
        trace.endpos += offset;
    }
    if (trace.fraction < 1 || trace.startsolid)
        trace.ent = entity;
    // Comes after the conversion, since the terrain is traced with the unshifted start and end.
    // The fractions compare directly, both being shares of the same move.
    if (SV_TerrainCollides())
        StopAtTerrain(entity, start, end, trace);
    return trace;
}

trace_t SV_Move(const vec3& start, const vec3& mins, const vec3& maxs, const vec3& end, move_kind kind, edict_t* mover)
{
    moveclip_t clip{.start = start,
                    .end = end,
                    .mins = mins,
                    .maxs = maxs,
                    .monster_growth = kind == MOVE_MISSILE ? MISSILE_GROWTH : vec3{},
                    .kind = kind,
                    .mover = mover,
                    .trace = SV_ClipMoveToEntity(EDICT_NUM(0), start, mins, maxs, end)};
    SV_MoveBounds(clip);
    SV_ClipToLinks(SV_AreaRoot(), clip);
    return clip.trace;
}

edict_t* SV_TestEntityPosition(edict_t* entity)
{
    const vec3& origin = entity->fields.origin;
    // A move of no length, so startsolid alone tells whether the box overlaps something.
    const bool stuck = SV_MoveEntityBox(entity, origin, origin).startsolid ||
                       (SV_TerrainCollides() && SV_ClipToTerrain(entity, origin, origin).startsolid);
    return stuck ? EDICT_NUM(0) : nullptr;
}
