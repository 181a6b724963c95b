// Points and lines against clipping hulls.

#include "server/trace.h"

#include <algorithm>

#include "core/console.h"
#include "core/resources/terrain.h"
#include "core/resources/upcalls.h"
#include "server/server.h"

namespace {

// Walks a tree of clip nodes, in which a child of zero or more is another node and a negative
// child is the contents of a leaf. A point follows one child per plane until it reaches a leaf. A
// line does the same while both its ends are on one side, and is split in two where a plane
// separates them. The halves keep their fractions of the whole move, and one trace_t goes through
// all the calls to collect leaves and the impact. A free line leaves fraction and endpos alone, so
// the caller must set them beforehand.
constexpr float BACK_OFF_STEP = 0.1f;

// The part of a move that is being traced, and the fractions of the whole move at which it begins and ends.
struct segment {
    float start_fraction;
    float end_fraction;
    // Only references are held, so a segment must not outlive its points. CrossNode keeps its
    // middle point in its own frame while the two halves are traced.
    const vec3& start;
    const vec3& end;

    vec3 PointAt(float share) const { return VectorLerp(start, end, share); }
    // Turns a share of this part into a fraction of the whole move: in a part from 0.5 to 1, a
    // share of 0.5 gives 0.75.
    float FractionAt(float share) const { return start_fraction + (end_fraction - start_fraction) * share; }
};

// Its planes are the upper and the lower face for each axis in turn.
constexpr int BOX_FACES = 6;

struct box_hull {
    std::array<bsp_clipnode_t, BOX_FACES> nodes;
    std::array<bsp_plane_t, BOX_FACES> planes;
};

// Chains the six nodes so that a point is solid only when it is on the inner side of every face.
// The first face that it is outside of ends the walk in an empty leaf.
constexpr box_hull SV_InitBoxHull()
{
    box_hull box;
    for (int face = 0; face < BOX_FACES; face++) {
        // Child 0 is the front of a plane and child 1 the back. Both faces of an axis have a
        // normal that points up the axis, so outside is the front for the upper face and the back
        // for the lower.
        const int outside = face % 2;
        box.nodes[face].plane_number = face;
        box.nodes[face].children[outside] = CONTENTS_EMPTY;
        box.nodes[face].children[!outside] = face + 1 < BOX_FACES ? face + 1 : CONTENTS_SOLID;
        box.planes[face].type = static_cast<byte>(face / 2);
        box.planes[face].normal[face / 2] = 1;
    }
    return box;
}

bool HasNode(const hull_t& hull, int node)
{
    return node >= hull.first_clip_node && node <= hull.last_clip_node;
}

// Contents other than solid and empty count as water. A solid leaf leaves allsolid as it was, so
// the flag survives only while no open leaf has been passed.
void RecordLeaf(int contents, trace_t& trace)
{
    if (contents == CONTENTS_SOLID) {
        trace.startsolid = true;
        return;
    }
    trace.allsolid = false;
    (contents == CONTENTS_EMPTY ? trace.inopen : trace.inwater) = true;
}

// Rounding can leave the point of impact inside the solid, so it retreats along the segment until it is out.
void RecordImpact(const hull_t& hull, const segment& line, float share, trace_t& trace)
{
    while (SV_HullPointContents(hull, hull.first_clip_node, line.PointAt(share)) == CONTENTS_SOLID) {
        // Another step would make the share negative, so the last point tried is kept. From 0.25
        // the loop can go to 0.15 and 0.05, and then ends here.
        if (share < BACK_OFF_STEP) {
            Con_DPrintf("backup past 0\n");
            break;
        }
        share -= BACK_OFF_STEP;
    }
    trace.fraction = line.FractionAt(share);
    trace.endpos = line.PointAt(share);
}

// The line passes through the node's plane; the distances are those of its ends from the plane.
bool CrossNode(const hull_t& hull, const bsp_clipnode_t& node, float start_distance, float end_distance,
               const segment& line, trace_t& trace)
{
    const bool from_behind = start_distance < 0;
    // The crossing is shifted by DIST_EPSILON towards the start. Distances of 10 and -10 give
    // 9.96875 / 20 = 0.4984375 instead of 0.5. The divisor cannot be zero, because just one of the
    // distances is negative.
    const float crossing =
        (start_distance + (from_behind ? DIST_EPSILON : -DIST_EPSILON)) / (start_distance - end_distance);
    // A start closer to the plane than DIST_EPSILON gives a negative crossing, which becomes 0 so
    // that the line never moves backwards.
    const float share = crossing > 0 ? std::min(crossing, 1.0f) : 0;
    const float middle_fraction = line.FractionAt(share);
    const vec3 middle = line.PointAt(share);
    const int near_side = node.children[from_behind];
    const int far_side = node.children[!from_behind];

    // The near half goes first, so that the impact recorded is the earliest one. An impact there
    // ends the whole trace.
    if (!SV_RecursiveHullCheck(hull, near_side, line.start_fraction, middle_fraction, line.start, middle, trace))
        return false;
    if (SV_HullPointContents(hull, far_side, middle) != CONTENTS_SOLID)
        return SV_RecursiveHullCheck(hull, far_side, middle_fraction, line.end_fraction, middle, line.end, trace);
    // No open leaf has been passed yet, so there is no surface to report and the fraction stays as
    // it was.
    if (trace.allsolid)
        return false;

    const bsp_plane_t& plane = hull.planes[node.plane_number];
    // The plane is turned to face the side that the line came from. Normal and distance change
    // sign together, or they would describe another plane.
    trace.plane_normal = from_behind ? vec3{} - plane.normal : plane.normal;
    trace.plane_dist = from_behind ? -plane.dist : plane.dist;
    RecordImpact(hull, line, share, trace);
    return false;
}

// The hull for points of the client's world or, without one, of the server's; null without either.
const hull_t* SharedPointHull()
{
    const model_t* world = CL_WorldModel();
    if (!world)
        world = sv.world_model;
    return world ? &world->hulls[0] : nullptr;
}

}  // namespace

const hull_t& SV_HullForBox(const vec3& mins, const vec3& maxs)
{
    static box_hull box = SV_InitBoxHull();
    static const hull_t hull{
        .clip_nodes = box.nodes.data(), .planes = box.planes.data(), .last_clip_node = BOX_FACES - 1};
    // The static hull points at these planes, so new distances are all that a new box needs.
    for (int axis = 0; axis < 3; axis++) {
        box.planes[2 * axis].dist = maxs[axis];
        box.planes[2 * axis + 1].dist = mins[axis];
    }
    return hull;
}

int SV_HullPointContents(const hull_t& hull, int node, const vec3& point)
{
    while (node >= 0) {
        if (!HasNode(hull, node))
            Host_Error("SV_HullPointContents: bad node number");
        const bsp_clipnode_t& clip_node = hull.clip_nodes[node];
        // A point exactly on the plane belongs to the front. SV_RecursiveHullCheck uses the same
        // test, and the two must agree about the side.
        node = clip_node.children[hull.planes[clip_node.plane_number].DistanceTo(point) < 0];
    }
    return node;
}

trace_t SV_InitTrace(const vec3& end)
{
    return {.allsolid = true, .fraction = 1, .endpos = end};
}

bool SV_RecursiveHullCheck(const hull_t& hull, int node, float start_fraction, float end_fraction, const vec3& start,
                           const vec3& end, trace_t& trace)
{
    while (node >= 0) {
        if (!HasNode(hull, node))
            Host_Error("SV_RecursiveHullCheck: bad node number");
        const bsp_clipnode_t& clip_node = hull.clip_nodes[node];
        const bsp_plane_t& plane = hull.planes[clip_node.plane_number];
        const float start_distance = plane.DistanceTo(start);
        const float end_distance = plane.DistanceTo(end);
        if ((start_distance < 0) != (end_distance < 0))
            return CrossNode(hull, clip_node, start_distance, end_distance, {start_fraction, end_fraction, start, end},
                             trace);
        node = clip_node.children[start_distance < 0];
    }
    RecordLeaf(node, trace);
    // A solid leaf also returns true: a line that begins in solid goes on, since it may come out
    // further along.
    return true;
}

int CL_PointContents(const vec3& point)
{
    if (sv.world_model && sv.world_model->terrain && Env_PointContents(point) != 0)
        return CONTENTS_SOLID;
    const hull_t* hull = SharedPointHull();
    return hull ? SV_HullPointContents(*hull, hull->first_clip_node, point) : CONTENTS_EMPTY;
}

trace_t TraceLine(const vec3& start, const vec3& end)
{
    // Unlike SV_InitTrace, this does not set allsolid, and CrossNode records an impact only while
    // that flag is false.
    trace_t trace{.fraction = 1, .endpos = end};
    if (const hull_t* hull = SharedPointHull())
        SV_RecursiveHullCheck(*hull, hull->first_clip_node, 0, 1, start, end, trace);
    return trace;
}
