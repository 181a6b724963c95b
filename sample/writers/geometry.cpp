// Planes, convex polygons and convex cells.

#include "sample/writers/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Larger than any map, whose coordinates are 16-bit numbers.
constexpr float WHOLE_PLANE = 32768;

// A square centred on the plane's point nearest the origin, reaching 32768 units to each side, for
// others to cut down. The normal must have length 1, or the middle would miss the plane.
polygon WholePlane(const map_plane& plane)
{
    // The hint must not be parallel to the normal, or nothing would be left of it after the
    // projection below. Only planes that face mostly up or down take x instead of z.
    const vec3 hint = plane.MainAxis() == 2 ? vec3{1, 0, 0} : vec3{0, 0, 1};
    const vec3 up = VectorNormalized(hint - plane.normal * DotProduct(hint, plane.normal)) * WHOLE_PLANE;
    const vec3 right = CrossProduct(up, plane.normal);
    const vec3 middle = plane.normal * plane.dist;
    return {middle - right + up, middle + right + up, middle + right - up, middle - right - up};
}

// Needs the two points on opposite sides of the plane, which also keeps the divisor from being
// zero. Distances of 3 and -1 give the fraction 3 / 4.
vec3 Crossing(const vec3& from, const vec3& to, const map_plane& plane)
{
    const double start = plane.Distance(from);
    const double fraction = start / (start - plane.Distance(to));
    vec3 point;
    for (int axis = 0; axis < 3; axis++)
        point[axis] = static_cast<float>(from[axis] + (static_cast<double>(to[axis]) - from[axis]) * fraction);
    // Sets the coordinate exactly, free of rounding. Upright matters for flipped planes: normal
    // (-1, 0, 0) with dist -64 lies at x = 64, not -64.
    if (plane.IsAxial())
        point[plane.MainAxis()] = plane.Upright().dist;
    return point;
}

}  // namespace

void bounding_box::Add(const vec3& point)
{
    Add(bounding_box{point, point});
}

void bounding_box::Add(std::span<const vec3> points)
{
    for (const vec3& point : points)
        Add(point);
}

void bounding_box::Add(const bounding_box& other)
{
    // A new box has its mins above its maxs, so the first point added replaces both, and adding an
    // empty box changes nothing.
    mins = VectorMin(mins, other.mins);
    maxs = VectorMax(maxs, other.maxs);
}

bounding_box bounding_box::Grown(float margin) const
{
    const vec3 extra{margin, margin, margin};
    return {mins - extra, maxs + extra};
}

bool bounding_box::Touches(const bounding_box& other) const
{
    for (int axis = 0; axis < 3; axis++) {
        // Boxes that share a side, or lie up to ON_PLANE apart, still count as touching.
        if (mins[axis] > other.maxs[axis] + ON_PLANE || maxs[axis] < other.mins[axis] - ON_PLANE)
            return false;
    }
    return true;
}

int map_plane::MainAxis() const
{
    // On a tie z wins over x and y, and x over y, so a plane and its flipped twin get the same
    // axis.
    const vec3 size{std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)};
    if (size.z >= size.x && size.z >= size.y)
        return 2;
    return size.x >= size.y ? 0 : 1;
}

bool map_plane::IsAxial() const
{
    return (normal.x != 0) + (normal.y != 0) + (normal.z != 0) == 1;
}

map_plane AxialPlane(int axis, float position)
{
    map_plane plane{{}, position};
    plane.normal[axis] = 1;
    return plane;
}

// An outline without points counts as lying on the plane.
plane_side SideOf(const polygon& outline, const map_plane& plane)
{
    bool front = false;
    bool back = false;
    for (const vec3& point : outline) {
        const float distance = plane.Distance(point);
        front |= distance > ON_PLANE;
        back |= distance < -ON_PLANE;
    }
    if (front)
        return back ? plane_side::both : plane_side::front;
    return back ? plane_side::back : plane_side::on;
}

polygon_halves SplitPolygon(polygon outline, const map_plane& plane)
{
    const plane_side side = SideOf(outline, plane);
    if (side == plane_side::front)
        return {std::move(outline), {}};
    if (side != plane_side::both)
        return {{}, std::move(outline)};

    polygon_halves halves;
    halves.front.reserve(outline.size() + 1);
    halves.back.reserve(outline.size() + 1);
    for (size_t i = 0; i < outline.size(); i++) {
        const vec3& point = outline[i];
        const vec3& next = outline[(i + 1) % outline.size()];
        const float here = plane.Distance(point);
        const float there = plane.Distance(next);
        // A corner within ON_PLANE of the plane goes to both halves.
        if (here >= -ON_PLANE)
            halves.front.push_back(point);
        if (here <= ON_PLANE)
            halves.back.push_back(point);
        // Only an edge with its ends clearly on opposite sides gets a new corner; one that ends on
        // the plane already has its corner in both halves. The halves share the same computed
        // point, so no gap opens between them.
        if (std::min(here, there) < -ON_PLANE && std::max(here, there) > ON_PLANE) {
            halves.front.push_back(Crossing(point, next, plane));
            halves.back.push_back(halves.front.back());
        }
    }
    return halves;
}

bounding_box BoundsOf(std::span<const vec3> points)
{
    bounding_box box;
    box.Add(points);
    return box;
}

vec3 Middle(std::span<const vec3> points)
{
    // Summing offsets from the first point keeps the numbers small and loses less to rounding.
    // There must be at least one point.
    vec3 offset = {};
    for (const vec3& point : points)
        offset += point - points[0];
    return points[0] + offset * (1 / static_cast<float>(points.size()));
}

vec3 NearestOnSegment(const vec3& from, const vec3& to, const vec3& point)
{
    const vec3 line = to - from;
    // The lower limit avoids a division by zero: a segment of no length gives 0, and so `from`.
    const float along = DotProduct(point - from, line) / std::max(DotProduct(line, line), ON_PLANE);
    return from + line * std::clamp(along, 0.0f, 1.0f);
}

convex_cell BoxCell(const bounding_box& box)
{
    convex_cell cell;
    for (int axis = 0; axis < 3; axis++) {
        for (const map_plane& plane : {AxialPlane(axis, box.maxs[axis]), AxialPlane(axis, box.mins[axis]).Flipped()}) {
            polygon outline = WholePlane(plane);
            // Clamping pulls the huge square's corners onto the corners of the box's side.
            for (vec3& point : outline)
                point = VectorMin(VectorMax(point, box.mins), box.maxs);
            cell.push_back({plane, std::move(outline)});
        }
    }
    return cell;
}

convex_cell ClipCell(const convex_cell& cell, const map_plane& plane)
{
    // Handles cells that the plane does not cut. One that is in front, or has no corners at all,
    // leaves nothing.
    const plane_side whole = SideOf(Corners(cell), plane);
    if (whole != plane_side::both)
        return whole == plane_side::back ? cell : convex_cell{};

    convex_cell clipped;
    polygon cap = WholePlane(plane);
    for (const cell_side& side : cell) {
        // The cap starts as the whole plane and loses what lies outside each side, which leaves
        // the cell's cross-section. It closes the cut and faces outwards, towards the part
        // removed.
        cap = SplitPolygon(std::move(cap), side.plane).back;
        if (polygon outline = SplitPolygon(side.outline, plane).back; !outline.empty())
            clipped.push_back({side.plane, std::move(outline)});
    }
    if (!cap.empty())
        clipped.push_back({plane, std::move(cap)});
    return clipped;
}

std::vector<vec3> Corners(const convex_cell& cell)
{
    std::vector<vec3> corners;
    corners.reserve(cell.size() * cell.size());
    for (const cell_side& side : cell)
        corners.insert(corners.end(), side.outline.begin(), side.outline.end());
    return corners;
}
