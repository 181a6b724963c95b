// The polygons of brush surfaces, built on the level's hunk.
#include "render/polygons.h"

#include <algorithm>
#include <vector>

#include "core/byte_reader.h"
#include "core/hunk.h"
#include "core/resources/upcalls.h"
#include "render/lightmaps.h"
#include "render/variables.h"

namespace {

constexpr int MAX_WARP_VERTICES = 60;
// A cut must leave at least this much on both sides.
constexpr float THINNEST_WARP_PIECE = 8;
constexpr float STANDARD_SUBDIVIDE_SIZE = 128;

using outline = std::vector<vec3>;

outline OutlineOf(const model_t& model, const bsp_surface_t& surface)
{
    outline corners;
    for (int i = 0; i < surface.edge_count; i++)
        corners.push_back(model.SurfaceVertex(surface, i));
    return corners;
}

// Puts a new polygon at the head of the surface's list with only its positions filled in. The
// returned span is the polygon's own storage on the hunk, so callers write the texture coordinates
// straight into it.
std::span<poly_vertex> AddPolygon(bsp_surface_t& surface, const outline& corners)
{
    auto* poly = Hunk_AllocRecord<bsp_poly_t>("polygon");
    *poly = {surface.polys, Hunk_AllocArray<poly_vertex>(std::ssize(corners), "polygon")};
    surface.polys = poly;
    for (std::size_t i = 0; i < corners.size(); i++)
        poly->vertices[i].position = corners[i];
    return poly->vertices;
}

// Compares the unit directions from a to b and from a to c. When they agree within the tolerance
// on each axis, b adds nothing to the outline.
bool AreCollinear(const vec3& a, const vec3& b, const vec3& c)
{
    constexpr float TOLERANCE = 0.001f;
    const vec3 turn = VectorNormalized(b - a) - VectorNormalized(c - a);
    return std::abs(turn.x) <= TOLERANCE && std::abs(turn.y) <= TOLERANCE && std::abs(turn.z) <= TOLERANCE;
}

void RemoveCollinearCorners(outline& corners)
{
    // After an erase the index stays put, because the next corner has moved into its place.
    // Neighbours wrap round the ends, and removal stops at three corners so that a polygon
    // remains.
    for (std::size_t i = 0; i < corners.size() && corners.size() > 3;) {
        const std::size_t count = corners.size();
        if (AreCollinear(corners[(i + count - 1) % count], corners[i], corners[(i + 1) % count]))
            corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(i));
        else
            i++;
    }
}

// The part on one side of an axial plane: `side` is 1 for its front and -1 for its back.
outline Half(const outline& corners, int axis, float cut, float side)
{
    outline half;
    for (std::size_t i = 0; i < corners.size(); i++) {
        const vec3& corner = corners[i];
        const vec3& next = corners[(i + 1) % corners.size()];
        const float distance = (corner[axis] - cut) * side;
        const float next_distance = (next[axis] - cut) * side;
        // A corner exactly on the plane goes into both halves. Its distance is 0, so the product
        // below is 0 too and no second vertex is made there.
        if (distance >= 0)
            half.push_back(corner);
        if (distance * next_distance < 0) {
            // Distances of 3 and -1 put the crossing at 3 / (3 + 1), three quarters of the way
            // along the edge.
            half.push_back(VectorLerp(corner, next, distance / (distance - next_distance)));
            // Interpolation may round, so the coordinate is set outright and both halves end on
            // the very same plane.
            half.back()[axis] = cut;
        }
    }
    return half;
}

// Cuts at the multiple of size nearest the middle of the extent, then does the same with each half
// until no axis allows a cut. With size 128, an extent of 10 to 300 is cut at 128, and the upper
// part again at 256.
void Subdivide(bsp_surface_t& surface, const outline& corners, float size)
{
    // Only a damaged map has such a face, and its loader names the file.
    if (corners.size() > MAX_WARP_VERTICES)
        Damaged("numverts = %i", static_cast<int>(corners.size()));

    for (int axis = 0; axis < 3; axis++) {
        const auto [lowest, highest] = std::ranges::minmax(corners, {}, [axis](const vec3& v) { return v[axis]; });
        const float cut = size * std::floor((lowest[axis] + highest[axis]) / 2 / size + 0.5f);
        // An extent of 0 to 130 would be cut at 128, leaving a sliver of 2, so it stays whole. The
        // test also ends the recursion, since a piece that already stops at the cut has nothing
        // beyond it.
        if (highest[axis] - cut >= THINNEST_WARP_PIECE && cut - lowest[axis] >= THINNEST_WARP_PIECE) {
            Subdivide(surface, Half(corners, axis, cut, 1), size);
            Subdivide(surface, Half(corners, axis, cut, -1), size);
            return;
        }
    }
    for (poly_vertex& vertex : AddPolygon(surface, corners)) {
        vertex.s = DotProduct(vertex.position, surface.texinfo->axes[0].direction);
        vertex.t = DotProduct(vertex.position, surface.texinfo->axes[1].direction);
    }
}

}  // namespace

void GL_SubdivideWarpSurface(const model_t& model, bsp_surface_t& surface)
{
    // An outline without corners has no lowest or highest point for Subdivide to find. The size is
    // a divisor there, so values below 1 give way to the standard one.
    if (surface.edge_count > 0)
        Subdivide(surface, OutlineOf(model, surface),
                  gl_subdivide_size.value >= 1 ? gl_subdivide_size.value : STANDARD_SUBDIVIDE_SIZE);
}

void R_BuildSurfacePolygon(const model_t& model, bsp_surface_t& surface)
{
    outline corners = OutlineOf(model, surface);
    // Corners in the middle of a straight edge are where neighbouring polygons touch it. Dropping
    // them saves vertices but can open hairline cracks, hence the variable that keeps them.
    if (!gl_keeptjunctions.Enabled() && !(surface.flags & SURFACE_UNDERWATER))
        RemoveCollinearCorners(corners);

    const bsp_texinfo_t& mapping = *surface.texinfo;
    // Starts the list afresh, so the surface ends up with exactly one polygon.
    surface.polys = nullptr;
    for (poly_vertex& vertex : AddPolygon(surface, corners)) {
        // The lightmap coordinates are worked out from these undivided values; only the texture's
        // own coordinates are scaled by its size.
        const float s = mapping.axes[0].Project(vertex.position);
        const float t = mapping.axes[1].Project(vertex.position);
        vertex.s = s / static_cast<float>(mapping.texture->width);
        vertex.t = t / static_cast<float>(mapping.texture->height);
        vertex.light_s = R_LightmapCoordinate(surface, 0, s);
        vertex.light_t = R_LightmapCoordinate(surface, 1, t);
    }
}

void R_DrawTexturedPolygons(const bsp_surface_t& surface)
{
    R_DrawPolygons(surface, [](const poly_vertex& v) { GL_TexturedVertex(v.s, v.t, v.position); });
}
