// The directions that a packed vertex can face: the corners of an icosahedron whose edges are halved twice.
#include <algorithm>
#include <vector>

#include "core/resources/mesh.h"

namespace {

constexpr int SUBDIVISIONS = 2;

// Files number the table from these on: the first two are swapped into place, the next eight follow them, and
// the rest keep the order in which they were made.
constexpr vec3 LEADING_NORMALS[] = {{-0.525731f, 0, 0.850651f}, {-0.442863f, 0.238856f, 0.864188f}};
constexpr vec3 FOLLOWING_NORMALS[] = {{-0.295242f, 0, 0.955423f},        {-0.309017f, 0.5f, 0.809017f},
                                      {-0.16246f, 0.262866f, 0.951057f}, {0, 0, 1},
                                      {0, 0.850651f, 0.525731f},         {-0.147621f, 0.716567f, 0.681718f},
                                      {0.147621f, 0.716567f, 0.681718f}, {0, 0.525731f, 0.850651f}};

// Three golden rectangles, one in each plane of the axes.
std::vector<vec3> IcosahedronCorners()
{
    constexpr float PHI = std::numbers::phi_v<float>;
    std::vector<vec3> corners;
    for (const float shorter : {-1.0f, 1.0f}) {
        for (const float longer : {PHI, -PHI}) {
            for (const vec3& corner : {vec3{shorter, 0, longer}, vec3{0, longer, shorter}, vec3{longer, shorter, 0}})
                corners.push_back(VectorNormalized(corner));
        }
    }
    return corners;
}

// All edges are of one length, and the next nearest points are much further apart.
void AddEdgeMidpoints(std::vector<vec3>& points)
{
    constexpr float LONGEST_EDGE = 1.1f;
    const std::size_t count = points.size();
    float shortest = 2;
    for (std::size_t other = 1; other < count; other++)
        shortest = std::min(shortest, VectorLength(points[0] - points[other]));
    for (std::size_t a = 0; a < count; a++) {
        for (std::size_t b = a + 1; b < count; b++) {
            if (VectorLength(points[a] - points[b]) < shortest * LONGEST_EDGE)
                points.push_back((points[a] + points[b]) / 2);
        }
    }
}

std::array<vec3, VERTEX_NORMAL_COUNT> MakeVertexNormals()
{
    std::vector<vec3> points = IcosahedronCorners();
    for (int step = 0; step < SUBDIVISIONS; step++)
        AddEdgeMidpoints(points);
    std::ranges::for_each(points, VectorNormalize);

    const auto nearest_from = [&](auto first, const vec3& direction) {
        return std::max_element(first, points.end(), [&](const vec3& a, const vec3& b) {
            return DotProduct(a, direction) < DotProduct(b, direction);
        });
    };
    auto place = points.begin();
    for (const vec3& leading : LEADING_NORMALS)
        std::iter_swap(place++, nearest_from(points.begin(), leading));
    for (const vec3& following : FOLLOWING_NORMALS) {
        const auto nearest = nearest_from(place, following);
        std::rotate(place++, nearest, nearest + 1);
    }
    std::array<vec3, VERTEX_NORMAL_COUNT> normals;
    std::copy_n(points.begin(), normals.size(), normals.begin());
    return normals;
}

}  // namespace

const std::array<vec3, VERTEX_NORMAL_COUNT> vertex_normals = MakeVertexNormals();
