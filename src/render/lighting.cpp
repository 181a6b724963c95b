// Light as it changes from frame to frame: the styles, the reach of dynamic lights, and the light at a point.
#include "render/lighting.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "client/state.h"
#include "render/scene.h"
#include "render/variables.h"

std::array<int, NO_LIGHT_STYLE + 1> light_style_values{};

namespace {

constexpr int STYLE_STEPS_PER_SECOND = 10;
constexpr int BRIGHTNESS_PER_LETTER = 25;
// Holds for every style until the first R_AnimateLightStyles.
constexpr int STYLE_VALUE_AT_LOAD = 264;
constexpr float SAMPLE_DEPTH = 2048;

int light_pass_count = 0;        // stamps the surfaces that one light has been tried on
std::optional<vec3> light_spot;  // of the last sample

struct marking_light {
    vec3 origin;  // in the frame of the model being marked
    float radius;
    std::uint32_t bit;
};

// Hands each living light to the action, with its origin moved into the model's frame. Lights
// whose numbers differ by a multiple of DLIGHT_MARK_BITS share a bit, so a set bit says that at
// least one of them reaches the surface.
template <typename Action>
void ForEachLight(const model_frame& frame, Action action)
{
    for (int i = 0; i < MAX_DLIGHTS; i++) {
        const dlight_t& light = cl_dlights[i];
        if (R_LightIsAlive(light))
            action(marking_light{frame.ToModel(light.origin), light.radius, 1u << i % DLIGHT_MARK_BITS});
    }
}

// Marks the surface when its lightmap, taken to be `margin` texels longer and wider, comes within the reach.
void MarkIfReached(bsp_surface_t& surface, const marking_light& light, float reach, int margin)
{
    // The squared distance to the lightmap's rectangle is the height above the plane and the gaps
    // along both axes, with texels counted as world units. Height 30 and a foot 40 texels outside
    // on one axis give 900 + 1600 = 2500: a reach of 50 just misses, 51 marks.
    const float height = surface.plane->DistanceTo(light.origin);
    const auto foot = R_LightmapPosition(surface, light.origin);
    float squared = height * height;
    for (int axis = 0; axis < 2; axis++) {
        const float gap = foot[axis] - std::clamp(foot[axis], 0.0f, static_cast<float>(surface.extents[axis] + margin));
        squared += gap * gap;
    }
    if (squared >= reach * reach)
        return;
    // The first light to reach the surface in a frame clears the bits of earlier frames. Later
    // lights add theirs.
    if (surface.dlight_frame != scene.render_frame_count)
        surface.dlight_bits = 0;
    surface.dlight_frame = scene.render_frame_count;
    surface.dlight_bits |= light.bit;
}

void R_MarkDlightSurfacesBSP(const marking_light& light, bsp_tree_item& item)
{
    if (item.IsLeaf())
        return;
    const bsp_node_t& node = item.Node();
    const float distance = node.plane->DistanceTo(light.origin);
    // The node's surfaces lie in its plane, so none can be reached when the plane is farther off
    // than the radius.
    if (std::abs(distance) <= light.radius) {
        for (bsp_surface_t& surface : node.surfaces)
            MarkIfReached(surface, light, light.radius, 0);
    }
    // Both sides are searched when the light's sphere cuts the plane: at distance 100, a radius of
    // 150 visits both children, a radius of 50 only the front one.
    if (distance >= -light.radius)
        R_MarkDlightSurfacesBSP(light, *node.children[0]);
    if (distance <= light.radius)
        R_MarkDlightSurfacesBSP(light, *node.children[1]);
}

void MarkFromHeadNode(const marking_light& light, const model_t& model)
{
    // A negative number refers to no node, so such a model has nothing to walk.
    if (const int head = model.hulls[0].first_clip_node; head >= 0)
        R_MarkDlightSurfacesBSP(light, model.nodes[head]);
}

void MarkLeaf(const marking_light& light, const bsp_leaf_t& leaf)
{
    constexpr float BEHIND_TOLERANCE = 0.25f;
    // Twice the radius, unlike the walk down the tree, which uses the radius itself. The box test
    // below uses the same reach, so it skips no leaf whose surfaces could be marked.
    const float reach = 2 * light.radius;
    for (int axis = 0; axis < 3; axis++) {
        if (leaf.mins[axis] > light.origin[axis] + reach || leaf.maxs[axis] < light.origin[axis] - reach)
            return;
    }
    for (bsp_surface_t* surface : leaf.mark_surfaces) {
        // A surface can be listed in several leaves. The exchange stamps it and tells whether this
        // light has tried it already.
        if (std::exchange(surface->light_pass_mark, light_pass_count) == light_pass_count)
            continue;
        const float distance = surface->plane->DistanceTo(light.origin);
        // The flag means that the surface faces against its plane, so the sign is turned: a light
        // 5 in front of the plane is 5 behind such a surface, which is skipped.
        if ((surface->flags & SURFACE_PLANE_BACK ? -distance : distance) >= -BEHIND_TOLERANCE)
            MarkIfReached(*surface, light, reach, LIGHT_SAMPLE_SPACING);
    }
}

void R_MarkDlightSurfacesPVS(const marking_light& light, const model_t& model)
{
    const bsp_leaf_t* own_leaf = Mod_PointInLeaf(light.origin, &model);
    // Without visibility data for the light's leaf, the tree is walked instead.
    if (own_leaf->compressed_vis.empty()) {
        MarkFromHeadNode(light, model);
        return;
    }
    // Each light needs a new stamp before its first leaf, or MarkLeaf would skip surfaces that the
    // previous light has tried.
    light_pass_count++;
    const byte_span visible = Mod_DecompressVis(own_leaf->compressed_vis, &model);
    for (int i = 0; i < model.numleafs; i++) {
        // Leaf 0 has no bit, so bit i stands for leaf i + 1: leaf 10 is bit 1 of byte 1.
        const bsp_leaf_t& leaf = model.leafs[i + 1];
        // The leaf must also carry the current vis_frame_count, so the leaves seen from the eye
        // have to be stamped before the lights are pushed.
        if (visible[i / 8] & 1 << i % 8 && leaf.visible_frame == scene.vis_frame_count &&
            leaf.contents != CONTENTS_SOLID)
            MarkLeaf(light, leaf);
    }
}

int StyledSample(const bsp_surface_t& surface, int column, int row, int channel)
{
    const int width = surface.LightmapSize(0);
    const int height = surface.LightmapSize(1);
    // The filter asks for one column and row beyond its own. At the edge these fall back to the
    // last: with a width of 5, column 5 reads column 4.
    int texel = std::min(row, height - 1) * width + std::min(column, width - 1);
    int sum = 0;
    for (const byte style : R_SurfaceStyles(surface)) {
        sum += surface.samples[texel * LIGHT_SAMPLE_BYTES + channel] * light_style_values[style] / NORMAL_LIGHT_STYLE;
        // Each style has a complete lightmap of its own, stored one after another, so the same
        // texel lies width * height further on.
        texel += width * height;
    }
    return sum;
}

// s and t are texels from the lightmap's corner.
vec3 FilteredSample(const bsp_surface_t& surface, int s, int t)
{
    static_assert(LIGHT_SAMPLE_SPACING == 1 << 4);
    // The low four bits are the position between two samples in sixteenths: from 100 to 180 at
    // position 20, 20 & 15 is 4, and 80 * 4 / 16 adds 20, giving 120.
    const auto blend = [](int from, int to, int position) { return from + ((to - from) * (position & 15) >> 4); };
    const int column = s / LIGHT_SAMPLE_SPACING;
    vec3 color;
    for (int channel = 0; channel < LIGHT_SAMPLE_BYTES; channel++) {
        const auto along = [&](int row) {
            return blend(StyledSample(surface, column, row, channel), StyledSample(surface, column + 1, row, channel),
                         s);
        };
        const int row = t / LIGHT_SAMPLE_SPACING;
        // Blends along s within two neighbouring rows, then along t between the results.
        color[channel] = static_cast<float>(blend(along(row), along(row + 1), t));
    }
    return color;
}

// Nothing when the spot lies on none of the node's lit surfaces.
std::optional<vec3> SampleNode(const bsp_node_t& node, const vec3& spot)
{
    for (const bsp_surface_t& surface : node.surfaces) {
        if (surface.flags & SURFACE_TILED)
            continue;
        const auto texel = [&](int axis) {
            // Subtracting in 64 bits cannot overflow, even for a spot far outside the surface.
            return std::int64_t{Truncate(surface.texinfo->axes[axis].Project(spot))} - surface.texture_mins[axis];
        };
        const std::int64_t s = texel(0);
        const std::int64_t t = texel(1);
        if (s < 0 || t < 0 || s > surface.extents[0] || t > surface.extents[1])
            continue;
        // A surface without samples counts as black and still ends the search, unlike a spot that
        // misses every surface.
        return surface.samples ? FilteredSample(surface, static_cast<int>(s), static_cast<int>(t)) : vec3{};
    }
    return std::nullopt;
}

// The light of the first lit surface that the line meets.
std::optional<vec3> R_LightSampleRecursive(const bsp_tree_item& item, const vec3& start, const vec3& end)
{
    if (item.IsLeaf())
        return std::nullopt;
    const bsp_node_t& node = item.Node();
    const float front = node.plane->DistanceTo(start);
    const float back = node.plane->DistanceTo(end);
    const bool side = front < 0;
    // Both ends are on the same side, so the line cannot meet this node's surfaces. Child 0 is the
    // front and child 1 the back.
    if (side == (back < 0))
        return R_LightSampleRecursive(*node.children[side], start, end);

    // The signs differ here, so the divisor is never 0. With front 48 and back -16 the crossing
    // lies at 48 / 64 = 0.75 of the line.
    const vec3 crossing = VectorLerp(start, end, front / (front - back));
    // The part nearer the start goes first, then this node, then the far part, which is what makes
    // the first surface met win.
    if (const auto nearer = R_LightSampleRecursive(*node.children[side], start, crossing))
        return nearer;
    // Recorded before the node is sampled. A later crossing overwrites it, so after a line that
    // finds no light it holds the last crossing tried.
    light_spot = crossing;
    if (const auto here = SampleNode(node, crossing))
        return here;
    return R_LightSampleRecursive(*node.children[!side], crossing, end);
}

}  // namespace

void R_ResetLighting()
{
    light_style_values.fill(STYLE_VALUE_AT_LOAD);
    light_pass_count = 0;
    light_spot.reset();
}

void R_AnimateLightStyles()
{
    // At 1.25 seconds the step is 12, which in a pattern of 5 letters picks index 2. The letter
    // 'a' gives 0, 'm' 12 * 25 = 300.
    const auto step = static_cast<unsigned>(Truncate(cl.time * STYLE_STEPS_PER_SECOND));
    for (std::size_t i = 0; i < cl_lightstyles.size(); i++) {
        const lightstyle_t& style = cl_lightstyles[i];
        light_style_values[i] =
            style.length > 0 ? (style.pattern[step % style.length] - 'a') * BRIGHTNESS_PER_LETTER : NORMAL_LIGHT_STYLE;
    }
}

bool R_LightIsAlive(const dlight_t& light)
{
    return light.radius != 0 && light.die >= static_cast<float>(cl.time);
}

std::span<const byte> R_SurfaceStyles(const bsp_surface_t& surface)
{
    // Ends before the first NO_LIGHT_STYLE, or takes all when there is none. The span points into
    // the surface and must not outlive it.
    return {surface.styles.begin(), std::ranges::find(surface.styles, NO_LIGHT_STYLE)};
}

std::array<float, 2> R_LightmapPosition(const bsp_surface_t& surface, const vec3& point)
{
    // Drops the point straight onto the surface's plane before measuring along the texture axes,
    // which need not lie in that plane.
    const vec3 foot = point - surface.plane->normal * surface.plane->DistanceTo(point);
    const auto along = [&](int axis) {
        return surface.texinfo->axes[axis].Project(foot) - static_cast<float>(surface.texture_mins[axis]);
    };
    return {along(0), along(1)};
}

void R_PushDynamicLights()
{
    ForEachLight({}, [](const marking_light& light) { R_MarkDlightSurfacesPVS(light, *scene.world); });
}

void R_MarkModelLights(const model_t& model, const model_frame& frame)
{
    ForEachLight(frame, [&](const marking_light& light) { MarkFromHeadNode(light, model); });
}

vec3 R_SampleLightAt(const vec3& point)
{
    // Cleared first, so that R_LightSpot gives no spot of an earlier sample when this one returns
    // early or crosses no plane.
    light_spot.reset();
    if (scene.world->lightdata.empty())
        return {255, 255, 255};
    // Looks straight down for 2048 units. When no lit surface is found, the light is black plus
    // r_ambient, which is added to each channel without an upper limit.
    const auto floor = R_LightSampleRecursive(scene.world->nodes[0], point, point - vec3{0, 0, SAMPLE_DEPTH});
    return floor.value_or(vec3{}) + vec3{1, 1, 1} * r_ambient.value;
}

std::optional<vec3> R_LightSpot()
{
    return light_spot;
}
