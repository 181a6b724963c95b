// The tree of planes that divides a map's space into convex leaves.

#include "sample/writers/map_tree.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Makes the root cell larger than the map, so that the outermost faces lie inside it and have a
// leaf on either side.
constexpr float ROOT_MARGIN = 16;
constexpr size_t SPLITTERS_TRIED = 32;
// A cut face goes on as two, which makes more work further down the tree.
constexpr int COST_OF_A_CUT = 8;
constexpr int COST_OF_A_SLOPE = 1000;  // slopes come last, so that they cut nothing but their own corner
constexpr float WELD_STEPS = 128;      // to a unit

// Lower is better. Faces on the plane are settled by it and lower the cost, while cuts and an
// uneven division raise it. With 10 faces in front, 4 behind, 2 on an axial plane and 1 cut, the
// cost is 8 - 2 + 6 = 12.
int SplitCost(const std::vector<map_face>& faces, const map_plane& plane)
{
    int balance = 0;
    int cost = plane.IsAxial() ? 0 : COST_OF_A_SLOPE;
    for (const map_face& face : faces) {
        switch (SideOf(face.outline, plane)) {
        case plane_side::on: cost--; break;
        case plane_side::front: balance++; break;
        case plane_side::back: balance--; break;
        case plane_side::both: cost += COST_OF_A_CUT; break;
        }
    }
    return cost + std::abs(balance);
}

size_t ChooseSplitter(const std::vector<map_face>& faces)
{
    size_t best = 0;
    int least_cost = INT_MAX;
    // The stride keeps the number of candidates within the limit: 100 faces give a stride of 4 and
    // 25 candidates. The + 1 keeps it from being zero for short lists.
    for (size_t i = 0; i < faces.size(); i += faces.size() / SPLITTERS_TRIED + 1) {
        if (const int cost = SplitCost(faces, faces[i].plane); cost < least_cost) {
            least_cost = cost;
            best = i;
        }
    }
    return best;
}

// Returns the index of the new node, or for a leaf the complement of its index, so that the sign
// tells them apart: leaf 0 is -1 and leaf 3 is -4.
int Divide(map_tree& tree, const map_space& space, std::vector<map_face> faces, const convex_cell& cell)
{
    if (faces.empty() || cell.empty()) {
        // With no faces left to divide it, the cell has a single filling, and its middle speaks
        // for all of it. An empty cell has no middle to look up and becomes solid.
        tree.leaves.push_back({cell.empty() ? map_contents::solid : space.ContentsAt(Middle(Corners(cell))), cell});
        return ~static_cast<int>(tree.leaves.size() - 1);
    }

    const map_face* splitter = &faces[ChooseSplitter(faces)];
    // A copy, since the face itself may be moved into the node below. After that, `splitter`
    // serves only to recognize its face by address.
    const map_plane plane = splitter->plane.Upright();
    tree_node node{plane, {}, BoundsOf(Corners(cell)), {}};
    std::vector<map_face> front;
    std::vector<map_face> back;
    for (map_face& face : faces) {
        // The splitter is taken out even if rounding keeps it from counting as on its own plane.
        // Every step thus uses up at least one face, and the recursion ends.
        if (&face == splitter || SideOf(face.outline, plane) == plane_side::on) {
            // Undrawn faces have done their work once they have divided the space.
            if (face.texture)
                node.faces.push_back(std::move(face));
            continue;
        }
        polygon_halves halves = SplitPolygon(std::move(face.outline), plane);
        if (!halves.front.empty())
            front.push_back({face.plane, std::move(halves.front), face.texture});
        if (!halves.back.empty())
            back.push_back({face.plane, std::move(halves.back), face.texture});
    }

    const size_t index = tree.nodes.size();
    // Goes in before its children, which makes the root node 0. The children append to the same
    // vector and may move it, so the node is reached by index afterwards and not through a
    // reference.
    tree.nodes.push_back(std::move(node));
    // ClipCell keeps what is behind a plane, so the flipped plane yields the front half. Child 0
    // is in front and child 1 behind, as the lookups below expect.
    const int front_child = Divide(tree, space, std::move(front), ClipCell(cell, plane.Flipped()));
    const int back_child = Divide(tree, space, std::move(back), ClipCell(cell, plane));
    tree.nodes[index].children = {front_child, back_child};
    return static_cast<int>(index);
}

// Pushes the outline down the tree, cutting it at the planes it crosses, and reports a contact
// with the part that arrives in each open leaf.
void FindContacts(const map_tree& tree, int child, const polygon& outline, const vec3& normal,
                  std::vector<leaf_contact>& contacts)
{
    if (child < 0) {
        if (const auto leaf = static_cast<size_t>(~child); !IsOpaque(tree.leaves[leaf].contents))
            contacts.push_back({leaf, outline});
        return;
    }
    const tree_node& node = tree.nodes[static_cast<size_t>(child)];
    const plane_side side = SideOf(outline, node.plane);
    if (side == plane_side::both) {
        const polygon_halves halves = SplitPolygon(outline, node.plane);
        FindContacts(tree, node.children[0], halves.front, normal, contacts);
        FindContacts(tree, node.children[1], halves.back, normal, contacts);
        return;
    }
    // An outline that lies in the node's plane borders both sides; it goes to the one its normal
    // points to.
    const bool behind = side == plane_side::on ? DotProduct(normal, node.plane.normal) < 0 : side == plane_side::back;
    FindContacts(tree, node.children[behind], outline, normal, contacts);
}

// `vertices` is sorted by x.
polygon WithVerticesOnEdges(const polygon& outline, const std::vector<vec3>& vertices)
{
    polygon welded;
    for (size_t i = 0; i < outline.size(); i++) {
        const vec3& from = outline[i];
        const vec3& to = outline[(i + 1) % outline.size()];
        const vec3 direction = VectorNormalized(to - from);
        const float length = DotProduct(to - from, direction);
        const auto along = [&](const vec3& point) { return DotProduct(point - from, direction); };

        polygon edge{from};
        // The order by x limits the search to vertices within the edge's range, from the first
        // that is not left of it to the last that is not right of it.
        auto vertex = std::partition_point(vertices.begin(), vertices.end(),
                                           [&](const vec3& point) { return point.x < std::min(from.x, to.x); });
        for (; vertex != vertices.end() && vertex->x <= std::max(from.x, to.x); ++vertex) {
            const float distance = along(*vertex);
            // The margins at both ends keep out the edge's own corners, which would otherwise
            // appear twice. The last condition demands that the vertex lie on the line itself.
            if (distance > ON_PLANE && distance < length - ON_PLANE &&
                VectorLength(from + direction * distance - *vertex) < ON_PLANE)
                edge.push_back(*vertex);
        }
        // The vertices were found in order of x, which may run against the edge. `from` is at
        // distance 0 and stays first; `to` is missing here because it starts the next edge.
        std::sort(edge.begin(), edge.end(), [&](const vec3& a, const vec3& b) { return along(a) < along(b); });
        welded.insert(welded.end(), edge.begin(), edge.end());
    }
    return welded;
}

}  // namespace

std::vector<leaf_contact> map_tree::LeavesFacing(const polygon& outline, const vec3& normal) const
{
    std::vector<leaf_contact> contacts;
    // Starts at node 0, so the tree must have at least one node.
    FindContacts(*this, 0, outline, normal, contacts);
    return contacts;
}

map_contents map_tree::FirstObstacle(const vec3& from, const vec3& to, int node) const
{
    vec3 start = from;
    while (node >= 0) {
        const tree_node& here = nodes[static_cast<size_t>(node)];
        const float near = here.plane.Distance(start);
        const float far = here.plane.Distance(to);
        // The line crosses the plane: the near part is searched first by recursion, and only if
        // nothing opaque is met there does the loop go on with the far part. This order makes the
        // result the first obstacle and not just any.
        if ((near < 0) != (far < 0)) {
            // With distances of 30 and -10, the crossing is 30 / 40 = 0.75 of the way along. The
            // signs differ, so the divisor cannot be zero.
            const vec3 crossing = start + (to - start) * (near / (near - far));
            if (const map_contents met = FirstObstacle(start, crossing, here.children[near < 0]); IsOpaque(met))
                return met;
            start = crossing;
        }
        node = here.children[far < 0];
    }
    const map_contents contents = leaves[static_cast<size_t>(~node)].contents;
    // Liquids do not stop the line and are reported as empty.
    return IsOpaque(contents) ? contents : map_contents::empty;
}

map_tree BuildTree(const map_space& space)
{
    map_tree tree;
    Divide(tree, space, FindFaces(space), BoxCell(space.Bounds().Grown(ROOT_MARGIN)));
    return tree;
}

// Adds to the edges of lit faces the vertices of other faces that touch them, as gaps could
// otherwise show where a corner meets the middle of an edge. All vertices must be rounded and
// gathered before the first edge is looked at, hence the two passes.
void WeldFaces(map_tree& tree)
{
    std::vector<vec3> vertices;
    for (tree_node& node : tree.nodes) {
        for (map_face& face : node.faces) {
            for (vec3& point : face.outline) {
                // Brings corners that differ only by rounding errors to the same value: 10.003
                // becomes 1280 / 128 = 10. Only then can exact comparison find the duplicates.
                for (int axis = 0; axis < 3; axis++)
                    point[axis] = std::round(point[axis] * WELD_STEPS) / WELD_STEPS;
                vertices.push_back(point);
            }
        }
    }
    const auto key = [](const vec3& point) { return std::array{point.x, point.y, point.z}; };
    // Ordered by x first, as WithVerticesOnEdges requires, then by y and z so that equal points
    // become neighbors, which std::unique needs.
    std::sort(vertices.begin(), vertices.end(), [&](const vec3& a, const vec3& b) { return key(a) < key(b); });
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());

    for (tree_node& node : tree.nodes) {
        for (map_face& face : node.faces) {
            if (face.HasLightmap())
                face.outline = WithVerticesOnEdges(face.outline, vertices);
        }
    }
}
