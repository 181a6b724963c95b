// Lightmaps: the light that falls on a face, sampled every 16 units.

#include "sample/writers/map_lighting.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr float SAMPLE_SPACING = 16;
// A light value of 1 is stored as 128, which leaves headroom: sun and lamps may add up to almost 2
// before LightFace clamps the byte at 255.
constexpr float FULL_LIGHT = 128;
// A sun ray that meets no sky within this distance brings no light, so it has to exceed the
// longest open stretch below a sky.
constexpr float SUN_DISTANCE = 8192;
constexpr float CORNER_REACH = 40;

// A few rays at slightly different slants soften the edges of sunlight.
constexpr vec3 SUN_SCATTER[] = {{0.04f, 0, 0}, {-0.02f, 0.035f, 0}, {-0.02f, -0.035f, 0}};

// Works out the samples of one face. The plane and outline are relative to the model's origin,
// while the map and the tree are in world space; Points() makes the change by way of Lifted, so
// Daylight and Lamplight expect points that are already in the world. The references must stay
// valid as long as the sampler.
struct face_sampler {
    const map_source& map;
    const map_tree& world;
    const map_face& face;
    vec3 origin;
    // Has to stay below `face`, because members are initialised in the order of their declaration.
    std::array<vec3, 2> axes = TextureAxes(face.plane);

    // One unit off the plane, so that a ray does not start inside the solid behind the face.
    vec3 Lifted(const vec3& point) const { return point + face.plane.normal + origin; }
    // Sky blocks the view just as solid does.
    bool Sees(const vec3& from, const vec3& to) const { return !IsOpaque(world.FirstObstacle(from, to)); }
    std::vector<vec3> Points() const;
    vec3 PointAt(float s, float t) const;
    vec3 Daylight(const vec3& point) const;
    vec3 Lamplight(const map_light& light, const vec3& point) const;
};

// The outline needs at least one vertex. The modulo closes the loop with the edge from the last
// vertex to the first.
vec3 NearestOnOutline(const polygon& outline, const vec3& point)
{
    vec3 nearest = outline[0];
    for (size_t i = 0; i < outline.size(); i++) {
        const vec3 candidate = NearestOnSegment(outline[i], outline[(i + 1) % outline.size()], point);
        if (VectorLength(candidate - point) < VectorLength(nearest - point))
            nearest = candidate;
    }
    return nearest;
}

// Samples overhang the face. One that is cut off from it by a wall moves onto it, or darkness would bleed in.
vec3 face_sampler::PointAt(float s, float t) const
{
    const int axis = face.plane.MainAxis();
    vec3 point = axes[0] * s + axes[1] * t;
    // Both axes are zero along the main axis, so the plane's equation yields the missing
    // coordinate. On a floor with normal (0, 0, 1) at height 64 the distance is -64, which puts
    // the point at z = 64.
    point[axis] = -face.plane.Distance(point) / face.plane.normal[axis];

    const vec3 edge = NearestOnOutline(face.outline, point);
    const vec3 inner = edge + VectorNormalized(Middle(face.outline) - edge);
    // Looking half a unit past the sample makes one that lies right on a wall's surface count as
    // cut off.
    const vec3 beyond = point + VectorNormalized(point - inner) * 0.5f;
    return Lifted(Sees(Lifted(inner), Lifted(beyond)) ? point : inner);
}

std::vector<vec3> face_sampler::Points() const
{
    bounding_box extent;
    // Measured in sample steps along the texture axes. An extent from 10 to 50 units becomes 0.625
    // to 3.125, and rounding outwards gives the five samples 0, 16, 32, 48 and 64.
    for (const vec3& point : face.outline)
        extent.Add(vec3{DotProduct(point, axes[0]), DotProduct(point, axes[1]), 0} * (1 / SAMPLE_SPACING));

    std::vector<vec3> points;
    // Row by row, with s running fastest; LightFace stores the samples in this same order.
    for (float t = std::floor(extent.mins.y); t <= std::ceil(extent.maxs.y); t++)
        for (float s = std::floor(extent.mins.x); s <= std::ceil(extent.maxs.x); s++)
            points.push_back(PointAt(s * SAMPLE_SPACING, t * SAMPLE_SPACING));
    return points;
}

vec3 face_sampler::Daylight(const vec3& point) const
{
    vec3 light = map.ambient;
    if (map.corner_shade > 0) {
        const std::array slants{axes[0] + axes[1], axes[0] - axes[1], axes[1] - axes[0], -axes[0] - axes[1]};
        // Four slanted probes feel for nearby walls, and each blocked one takes away a quarter of
        // the corner shade. With a shade of 0.4 and two probes blocked, 80% of the ambient light
        // is left.
        for (const vec3& slant : slants) {
            if (!Sees(point, point + VectorNormalized(slant + face.plane.normal) * CORNER_REACH))
                light -= map.ambient * (map.corner_shade / slants.size());
        }
    }

    const vec3 sun = VectorNormalized(map.sun_direction);
    const float incidence = DotProduct(sun, face.plane.normal);
    if (map.sun_color == vec3{} || incidence <= 0)
        return light;
    for (const vec3& scatter : SUN_SCATTER) {
        // Only a ray that ends in sky carries sunlight; solid stops it, and so does meeting
        // nothing. Its strength runs from half at a grazing angle to full when the sun is straight
        // ahead, shared equally among the rays.
        if (world.FirstObstacle(point, point + (sun + scatter) * SUN_DISTANCE) == map_contents::sky)
            light += map.sun_color * ((1 + incidence) / 2 / std::size(SUN_SCATTER));
    }
    return light;
}

vec3 face_sampler::Lamplight(const map_light& light, const vec3& point) const
{
    const float distance = VectorLength(light.origin - point);
    // The distance is compared first because it is far cheaper than tracing a ray through the
    // tree.
    if (distance >= light.radius || !Sees(point, light.origin))
        return {};
    const float incidence = DotProduct(VectorNormalized(light.origin - point), face.plane.normal);
    // Fades evenly to nothing at the radius. Halfway out and straight ahead, a lamp gives 0.5 of
    // its color; at a grazing angle, 0.25.
    return light.color * ((1 - distance / light.radius) * (1 + incidence) / 2);
}

}  // namespace

face_lightmaps LightFace(const map_source& map, const map_tree& world, const map_face& face, const vec3& origin)
{
    const face_sampler sampler{map, world, face, origin};
    const std::vector<vec3> points = sampler.Points();

    // Daylight goes into style 0, so that map exists even when no lamp reaches the face. Lamps of
    // style 0 are added to it.
    std::map<int, std::vector<vec3>> by_style;
    for (const vec3& point : points)
        by_style[0].push_back(sampler.Daylight(point));

    const bounding_box box = BoundsOf(points);
    for (const map_light& light : map.lights) {
        // The plane is relative to the model, so the light is moved there first. The box comes
        // from the sample points and is already in world space.
        if (face.plane.Distance(light.origin - origin) <= 0 ||
            !box.Grown(light.radius).Touches({light.origin, light.origin}))
            continue;
        for (size_t i = 0; i < points.size(); i++) {
            if (const vec3 color = sampler.Lamplight(light, points[i]); color != vec3{})
                by_style.try_emplace(light.style, points.size()).first->second[i] += color;
        }
    }

    face_lightmaps result;
    size_t used = 0;
    for (const auto& [style, colors] : by_style) {
        // The map yields its styles in ascending order, so when there are more than fit, the
        // highest numbers are left out.
        if (used == result.styles.size())
            break;
        result.styles[used++] = static_cast<uint8_t>(style);
        for (const vec3& color : colors)
            for (int channel = 0; channel < 3; channel++)
                result.samples.push_back(static_cast<uint8_t>(std::clamp(color[channel] * FULL_LIGHT, 0.0f, 255.0f)));
    }
    return result;
}
