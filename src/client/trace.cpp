// The client's own traces. Points along the line are kept in double precision, so that a long line ends exactly.
#include "client/trace.h"

#include <algorithm>

#include "client/state.h"
#include "core/resources/model.h"

namespace {

// A trace stops this far in front of the plane that it hits.
constexpr double SURFACE_GAP = 1.0 / 32;

// Which of a map's hulls fits a mover.
enum { POINT_HULL, PLAYER_HULL, LARGE_HULL, CROUCHING_HULL };
// CL_HullForBox checks only the x size against these limits: below 3 takes the point hull and
// above 32 the large one, so exactly 3 or 32 still counts as a player.
constexpr float MIN_PLAYER_WIDTH = 3;
constexpr float MAX_PLAYER_WIDTH = 32;
constexpr float MIN_STANDING_HEIGHT = 54;

constexpr int BOX_SIDES = 6;
// One scratch hull serves every box. CL_InitBoxHull sets up the nodes and normals once, and
// CL_BoxHullForSize rewrites the plane distances for each trace, so a box hull holds good only
// until the next one is made.
std::array<bsp_clipnode_t, BOX_SIDES> box_nodes;
std::array<bsp_plane_t, BOX_SIDES> box_planes;

std::array<const clentity_t*, MAX_EDICTS> brush_entities;
int brush_entity_count = 0;

// A hull, and where its own origin lies in the world.
struct placed_hull {
    hull_t hull;
    vec3 offset;
};

// In the hull's own space.
struct trace_context {
    const hull_t& hull;
    vec3 start;
    vec3 end;
    trace_t& trace;
};

// empty means that the span ended outside solid, solid that it began inside it, and impact that
// the surface is already recorded, so callers only pass it up.
enum class span_result { empty, solid, impact };

double Distance(const bsp_plane_t& plane, const vec3& point)
{
    double distance = -plane.dist;
    for (int axis = 0; axis < 3; axis++)
        distance += static_cast<double>(plane.normal[axis]) * point[axis];
    return distance;
}

// allsolid starts out true and the first leaf that is not solid clears it. A solid leaf therefore
// sets startsolid only when it is the first leaf on the line.
span_result EnterLeaf(trace_t& trace, int contents)
{
    trace.end_contents = contents;
    if (contents == CONTENTS_SOLID) {
        trace.startsolid |= trace.allsolid;
        return span_result::solid;
    }
    trace.allsolid = false;
    (contents == CONTENTS_EMPTY ? trace.inopen : trace.inwater) = true;
    return span_result::empty;
}

// Measures the whole line, not the span, and counts the side it comes from as the front. From 10
// units in front to 10 behind, the distances become 9.96875 and -10.03125, so the fraction is
// 9.96875 / 20 = 0.4984375 and the line stops 1/32 short of the plane.
void RecordImpact(const trace_context& context, const bsp_plane_t& plane, bool from_behind)
{
    const float facing = from_behind ? -1 : 1;
    const double at_start = facing * Distance(plane, context.start) - SURFACE_GAP;
    const double at_end = facing * Distance(plane, context.end) - SURFACE_GAP;
    // A start that is already within the gap gives a negative fraction; the clamp keeps the line
    // from ending behind its own start.
    const double fraction = std::clamp(at_start / (at_start - at_end), 0.0, 1.0);

    trace_t& trace = context.trace;
    trace.plane_normal = plane.normal * facing;
    trace.plane_dist = plane.dist * facing;
    trace.fraction = static_cast<float>(fraction);
    for (int axis = 0; axis < 3; axis++)
        trace.endpos[axis] =
            static_cast<float>(std::lerp(double{context.start[axis]}, double{context.end[axis]}, fraction));
}

// Follows the part of the line between two fractions through the subtree of a clip node.
span_result CL_RecursiveTrace(const trace_context& context, int node, double from, double to)
{
    // A negative child is the contents of a leaf, not a node. As long as both ends of the span lie
    // on one side of the plane, the loop descends without recursion.
    while (node >= 0) {
        const bsp_clipnode_t& clip_node = context.hull.clip_nodes[node];
        const bsp_plane_t& plane = context.hull.planes[clip_node.plane_number];
        const double at_start = Distance(plane, context.start);
        const double at_end = Distance(plane, context.end);
        const bool behind = std::lerp(at_start, at_end, from) < 0;
        if (behind == (std::lerp(at_start, at_end, to) < 0)) {
            node = clip_node.children[behind];
            continue;
        }

        // Distances of 30 and -10 cross at 30 / 40 = 0.75 of the whole line. The clamp stops
        // rounding from leaving the span.
        const double crossing = std::clamp(at_start / (at_start - at_end), from, to);
        // The near part goes first, so that the solid closest to the start decides. This plane is
        // the surface hit only if the near part ends clear and the far part begins in solid.
        const span_result near_side = CL_RecursiveTrace(context, clip_node.children[behind], from, crossing);
        if (near_side != span_result::empty)
            return near_side;
        const span_result far_side = CL_RecursiveTrace(context, clip_node.children[!behind], crossing, to);
        if (far_side != span_result::solid)
            return far_side;
        RecordImpact(context, plane, behind);
        return span_result::impact;
    }
    return EnterLeaf(context.trace, node);
}

placed_hull CL_HullForBox(const model_t& model, const vec3& origin, const vec3& mins, const vec3& maxs)
{
    const vec3 size = maxs - mins;
    int choice = model.version30 && size.z < MIN_STANDING_HEIGHT ? CROUCHING_HULL : PLAYER_HULL;
    if (size.x < MIN_PLAYER_WIDTH)
        choice = POINT_HULL;
    else if (size.x > MAX_PLAYER_WIDTH)
        choice = LARGE_HULL;
    const hull_t& hull = model.hulls[choice];
    // Lines up the low corner of the mover with that of the box the hull was built for. If the
    // hull's low z is -24 and the mover's is 0, the offset is -24, and the trace runs 24 units
    // higher.
    return {hull, hull.clip_mins - mins + origin};
}

// Grows the entity's bounds by the mover, which can then be traced as a point. A top 16 above the
// origin and a mover that reaches 16 below its own put the upper plane at 32.
placed_hull CL_BoxHullForSize(const clentity_t& entity, const vec3& mins, const vec3& maxs)
{
    for (int axis = 0; axis < 3; axis++) {
        box_planes[2 * axis].dist = entity.absolute_maxs[axis] - entity.origin[axis] - mins[axis];
        box_planes[2 * axis + 1].dist = entity.absolute_mins[axis] - entity.origin[axis] - maxs[axis];
    }
    return {{.clip_nodes = box_nodes.data(), .planes = box_planes.data(), .last_clip_node = BOX_SIDES - 1},
            entity.origin};
}

vec3 IntoFrame(const orientation& axes, const vec3& point)
{
    return {DotProduct(point, axes.forward), -DotProduct(point, axes.right), DotProduct(point, axes.up)};
}

vec3 OutOfFrame(const orientation& axes, const vec3& point)
{
    return axes.forward * point.x - axes.right * point.y + axes.up * point.z;
}

trace_t TraceHull(const placed_hull& placed, const vec3& angles, const vec3& start, const vec3& end)
{
    constexpr orientation UNTURNED{.forward = {1, 0, 0}, .right = {0, -1, 0}, .up = {0, 0, 1}};
    const orientation axes = angles == vec3{} ? UNTURNED : AngleVectorsPrecise(angles);

    trace_t trace{.allsolid = true, .fraction = 1, .endpos = IntoFrame(axes, end - placed.offset)};
    // The context copies the end, so RecordImpact can overwrite trace.endpos and still measure
    // along the full line.
    const trace_context context{placed.hull, IntoFrame(axes, start - placed.offset), trace.endpos, trace};
    CL_RecursiveTrace(context, placed.hull.first_clip_node, 0, 1);

    trace.endpos = OutOfFrame(axes, trace.endpos) + placed.offset;
    trace.plane_normal = OutOfFrame(axes, trace.plane_normal);
    return trace;
}

// Wide enough for however far it is turned about the axes that it is turned about.
void SetAbsoluteBounds(clentity_t& entity)
{
    vec3 mins = entity.model->mins;
    vec3 maxs = entity.model->maxs;
    // The farthest reach from the origin on each axis. For a reach of (3, 4, 12), pitch or roll
    // gives a cube of 13 each way, while yaw alone gives 5 each way in x and y and leaves z as it
    // was.
    const vec3 corner = VectorMax(VectorMax(mins, -mins), VectorMax(maxs, -maxs));
    if (entity.angles[PITCH] != 0 || entity.angles[ROLL] != 0) {
        maxs = vec3{1, 1, 1} * VectorLength(corner);
        mins = -maxs;
    } else if (entity.angles[YAW] != 0) {
        maxs.x = maxs.y = std::hypot(corner.x, corner.y);
        mins.x = mins.y = -maxs.x;
    }
    entity.absolute_mins = entity.origin + mins;
    entity.absolute_maxs = entity.origin + maxs;
}

bool IsBrushModel(const model_t* model)
{
    return model && model->type == model_type::brush;
}

}  // namespace

void CL_InitBoxHull()
{
    for (int side = 0; side < BOX_SIDES; side++) {
        // The normals all point up their axis, so outside is in front of the even planes, the
        // upper faces, and behind the odd ones. Each inside child leads to the next side, and the
        // last to solid.
        const int outside = side & 1;
        box_nodes[side].plane_number = side;
        box_nodes[side].children[outside] = CONTENTS_EMPTY;
        box_nodes[side].children[!outside] = side + 1 < BOX_SIDES ? side + 1 : CONTENTS_SOLID;
        box_planes[side].type = static_cast<byte>(side / 2);
        box_planes[side].normal[side / 2] = 1;
    }
}

void CL_CollectBrushEntities()
{
    brush_entity_count = 0;
    for (int number = 1; number < cl.num_entities; number++) {
        clentity_t& entity = cl_entities[number];
        if (IsBrushModel(entity.model) && entity.model->name[0] == '*') {
            SetAbsoluteBounds(entity);
            brush_entities[brush_entity_count++] = &entity;
        }
    }
}

trace_t CL_TraceModel(const clentity_t& entity, const vec3& start, const vec3& mins, const vec3& maxs, const vec3& end)
{
    const placed_hull hull = IsBrushModel(entity.model) ? CL_HullForBox(*entity.model, entity.origin, mins, maxs)
                                                        : CL_BoxHullForSize(entity, mins, maxs);
    return TraceHull(hull, entity.angles, start, end);
}

line_impact TraceLineEntities(const vec3& start, const vec3& end)
{
    if (!cl.worldmodel)
        return {.point = end};

    // An empty box has a width of 0 and so gets the point hull.
    trace_t best = TraceHull(CL_HullForBox(*cl.worldmodel, {}, {}, {}), {}, start, end);
    for (const clentity_t* entity : std::span(brush_entities).first(brush_entity_count)) {
        const trace_t trace = CL_TraceModel(*entity, start, {}, {}, end);
        // Of two impacts at the same fraction the earlier stands, so the world wins over an entity
        // whose face is flush with it.
        if (trace.allsolid || trace.startsolid || trace.fraction < best.fraction)
            best = trace;
    }
    return {.fraction = best.fraction, .point = best.endpos, .normal = best.plane_normal};
}
