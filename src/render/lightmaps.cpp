// Lightmaps: packed into blocks at the start of a map, and rebuilt when a surface's light changes.
#include "render/lightmaps.h"

#include <algorithm>
#include <vector>

#include "client/state.h"
#include "client/variables.h"
#include "core/resources/texture.h"
#include "render/lighting.h"
#include "render/polygons.h"
#include "render/scene.h"
#include "render/variables.h"

namespace {

// Light samples are packed into 128 by 128 blocks held in memory, and the blocks lie side by side
// on square texture pages. At the start of a map GL_BuildAllLightmaps finds room for the
// lightmaps, fills them, sizes the pages by the number of blocks, and only then builds polygons
// and uploads. In play, R_UpdateSurfaceLightmap rewrites a surface's texels and widens its block's
// dirty rows, which stay unseen until R_UploadLightmaps sends them. Surfaces are built one at a
// time, because they share light_accumulator.
constexpr int BLOCK_SIZE = 128;
constexpr int MAX_BLOCKS = 512;
constexpr int MAX_PAGE_SIZE = 1024;
// Sums are shifted down by this many bits, so a style value of 128 keeps a sample as it is and 256
// doubles it: 100 * 256 >> 7 is 200.
constexpr int LIGHT_FRACTION_BITS = 7;
constexpr int DLIGHT_COLOR_SCALE = 256;

struct lightmap_block {
    std::array<int, BLOCK_SIZE> column_heights{};
    std::array<rgba, BLOCK_SIZE * BLOCK_SIZE> texels{};

    // The rows that OpenGL has not seen yet.
    int dirty_top = 0;
    // A new block is dirty from top to bottom, so its first upload also fills the texels that no
    // surface uses.
    int dirty_bottom = BLOCK_SIZE;
};

std::vector<lightmap_block> blocks;
// 0 until CreatePages reserves the texture numbers; later maps reuse the same range.
int lightmap_texture_base = 0;
int page_side = 1;  // in blocks

// Red, green and blue of each texel of the surface being built. They wrap, and what falls below 0 shows as full.
using light_sum = std::array<std::uint32_t, LIGHT_SAMPLE_BYTES>;
// Rows are packed at the surface's own width, not at BLOCK_SIZE, and hold only the surface built
// last.
std::array<light_sum, BLOCK_SIZE * BLOCK_SIZE> light_accumulator;

int PageTexture(int block)
{
    return lightmap_texture_base + block / (page_side * page_side);
}

// The block's first column (axis 0) or row (1) on its page.
int PlaceOnPage(int block, int axis)
{
    // With 4 blocks to a side, block 6 starts at column 256 (6 % 4 = 2) and row 128 (6 / 4 = 1).
    return (axis == 0 ? block : block / page_side) % page_side * BLOCK_SIZE;
}

// Puts the lightmap as low as it will go.
bool PlaceInBlock(lightmap_block& block, bsp_surface_t& surface)
{
    const int width = surface.LightmapSize(0);
    const int height = surface.LightmapSize(1);
    // One more than the lowest row at which the lightmap still fits. For a height of 18 this is
    // 111, so a top of 110 is accepted and ends at row 128.
    int best = BLOCK_SIZE - height + 1;
    int best_column = -1;
    for (int column = 0; column < BLOCK_SIZE - width; column++) {
        // The top can't be less than the height of the first column, so this start can't beat the
        // best.
        if (block.column_heights[column] >= best)
            continue;
        // The lightmap must clear the tallest column under it. On a tie the leftmost place stays,
        // since only a smaller top replaces it.
        const int top = std::ranges::max(std::span(block.column_heights).subspan(column, width));
        if (top < best) {
            best = top;
            best_column = column;
        }
    }
    if (best_column < 0)
        return false;
    // Columns that were lower are raised too, and the gap beneath is given up: heights 3, 7 and 5
    // under a lightmap 4 high all become 11.
    std::fill_n(&block.column_heights[best_column], width, best + height);
    surface.light_s = best_column;
    surface.light_t = best;
    return true;
}

// Takes the first block with room, and adds a block only when the existing ones have all refused.
void AllocBlock(bsp_surface_t& surface)
{
    for (int number = 0; number < MAX_BLOCKS; number++) {
        if (number == std::ssize(blocks))
            blocks.emplace_back();
        if (PlaceInBlock(blocks[number], surface)) {
            surface.lightmap_block = number;
            return;
        }
    }
    Host_Error("AllocBlock: full, %i unable to find room for %i by %i lightmap", MAX_BLOCKS, surface.LightmapSize(0),
               surface.LightmapSize(1));
}

void AddStyledLight(const bsp_surface_t& surface, std::span<light_sum> sums)
{
    // The samples hold one whole lightmap after another, in the order of the styles, so the
    // pointer runs on from one style to the next. A 4 by 3 lightmap takes 36 bytes, and the second
    // style starts at byte 36.
    const byte* sample = surface.samples;
    for (const byte style : R_SurfaceStyles(surface)) {
        const auto scale = static_cast<std::uint32_t>(light_style_values[style]);
        for (light_sum& sum : sums) {
            for (std::uint32_t& channel : sum)
                channel += *sample++ * scale;
        }
    }
}

void AddDynamicLight(const bsp_surface_t& surface, const dlight_t& light, const vec3& origin)
{
    // What is left of the radius where the light's perpendicular meets the plane: a light of
    // radius 300 that is 100 away has 200 left. With a minimum_light of 32 it reaches 168 along
    // the surface.
    const float radius = light.radius - std::abs(surface.plane->DistanceTo(origin));
    if (radius < light.minimum_light)
        return;
    const float reach = radius - light.minimum_light;
    const auto foot = R_LightmapPosition(surface, origin);
    const auto gap = [&](int axis, int sample) {
        // 64 bits leave room for the sum of the two gaps below.
        return std::int64_t{Truncate(std::abs(foot[axis] - static_cast<float>(sample * LIGHT_SAMPLE_SPACING)))};
    };
    light_sum color;
    for (int channel = 0; channel < LIGHT_SAMPLE_BYTES; channel++)
        color[channel] = Truncate(light.color[channel] * DLIGHT_COLOR_SCALE);

    const int width = surface.LightmapSize(0);
    for (int row = 0; row < surface.LightmapSize(1); row++) {
        const std::int64_t down = gap(1, row);
        for (int column = 0; column < width; column++) {
            const std::int64_t across = gap(0, column);
            // Approximates the distance without a square root: gaps of 30 and 40 give 40 + 15 =
            // 55, where the true distance is 50.
            const auto distance = static_cast<float>(std::max(across, down) + std::min(across, down) / 2);
            if (distance >= reach)
                continue;
            // With a colour of 1, an amount of 50 adds 50 * 256, which StoreTexels turns into 100
            // levels.
            const std::uint32_t amount = Truncate(radius - distance);
            for (int channel = 0; channel < LIGHT_SAMPLE_BYTES; channel++)
                light_accumulator[row * width + column][channel] += amount * color[channel];
        }
    }
}

void R_AddDynamicLights(const bsp_surface_t& surface, const model_frame& frame)
{
    for (int i = 0; i < MAX_DLIGHTS; i++) {
        // Lights whose numbers differ by DLIGHT_MARK_BITS share a bit, so a mark may stand for
        // another light; AddDynamicLight drops one that is too far away. The origin moves into the
        // model's frame because the surface's plane is given there.
        if (surface.dlight_bits >> i % DLIGHT_MARK_BITS & 1 && R_LightIsAlive(cl_dlights[i]))
            AddDynamicLight(surface, cl_dlights[i], frame.ToModel(cl_dlights[i].origin));
    }
}

void StoreTexels(const bsp_surface_t& surface)
{
    const auto level = [](std::uint32_t sum) { return static_cast<byte>(std::min(sum >> LIGHT_FRACTION_BITS, 255u)); };
    lightmap_block& block = blocks[surface.lightmap_block];
    const int bottom = surface.light_t + surface.LightmapSize(1);
    const light_sum* sum = light_accumulator.data();
    for (int row = surface.light_t; row < bottom; row++) {
        for (rgba& texel : std::span(&block.texels[row * BLOCK_SIZE + surface.light_s], surface.LightmapSize(0))) {
            texel = {level((*sum)[0]), level((*sum)[1]), level((*sum)[2]), OPAQUE_ALPHA};
            sum++;
        }
    }
    // Widens the range rather than replacing it, as other surfaces of the block may have changed
    // since the last upload.
    block.dirty_top = std::min(block.dirty_top, surface.light_t);
    block.dirty_bottom = std::max(block.dirty_bottom, bottom);
}

void R_BuildSurfaceLightmap(bsp_surface_t& surface, const model_frame& frame)
{
    // Marks count only if they were made in this frame. Remembering that they were used makes
    // LightingChanged ask for one more build after the light has gone, which removes it.
    surface.cached_dlight = surface.dlight_frame == scene.render_frame_count;
    for (int i = 0; i < MAX_SURFACE_STYLES; i++)
        surface.cached_light[i] = light_style_values[surface.styles[i]];

    const auto sums = std::span(light_accumulator).first(surface.LightmapSize(0) * surface.LightmapSize(1));
    if (scene.world->lightdata.empty() && !mod_shadowlit.Enabled()) {
        // The largest sum shows as 255 after the shift and clamp. Dynamic lights are left out
        // here, since adding to it would wrap round to dark.
        std::ranges::fill(sums, light_sum{~0u, ~0u, ~0u});
    } else {
        std::ranges::fill(sums, light_sum{});
        if (surface.samples)
            AddStyledLight(surface, sums);
        if (surface.cached_dlight)
            R_AddDynamicLights(surface, frame);
    }
    StoreTexels(surface);
}

bool LightingChanged(const bsp_surface_t& surface)
{
    for (int i = 0; i < MAX_SURFACE_STYLES; i++) {
        if (surface.cached_light[i] != light_style_values[surface.styles[i]])
            return true;
    }
    return surface.cached_dlight || surface.dlight_frame == scene.render_frame_count;
}

void R_CreateSurfaceLightmap(bsp_surface_t& surface)
{
    AllocBlock(surface);
    R_BuildSurfaceLightmap(surface, {});
}

// The surfaces with a lightmap, each with its model. Inline models share their map's.
template <typename Action>
void ForEachLitSurface(Action action)
{
    std::vector<const bsp_surface_t*> maps_done;
    for (const model_t* model : cl.model_precache) {
        // A map is known by the address of its surface array; without this check, surfaces shared
        // by several models would be given room repeatedly.
        if (!model || model->type != model_type::brush || std::ranges::count(maps_done, model->surfaces.data()))
            continue;
        maps_done.push_back(model->surfaces.data());
        for (bsp_surface_t& surface : model->surfaces) {
            if (!(surface.flags & SURFACE_TILED))
                action(*model, surface);
        }
    }
}

// As small as will hold all the blocks in one page, or else as large as the device takes.
void CreatePages()
{
    GLint largest_texture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest_texture);
    const int largest_side = std::min(largest_texture, MAX_PAGE_SIZE) / BLOCK_SIZE;
    page_side = 1;
    // The side doubles from 1: five blocks need a side of 4, which is 512 texels. A hundred blocks
    // stop at 8 on a device that takes 1024, and use two pages.
    while (page_side < largest_side && page_side * page_side < std::ssize(blocks))
        page_side *= 2;

    if (!lightmap_texture_base) {
        lightmap_texture_base = next_texture_number;
        // Enough for one block to a page, the worst case, so the range never needs to grow.
        next_texture_number += MAX_BLOCKS;
    }
    for (int block = 0; block < std::ssize(blocks); block += page_side * page_side) {
        GL_Bind(PageTexture(block));
        GL_UploadLinear(TEXTURE_FORMAT_ALPHA, page_side * BLOCK_SIZE, page_side * BLOCK_SIZE, nullptr);
    }
}

}  // namespace

void GL_BuildAllLightmaps()
{
    scene.render_frame_count = 1;
    blocks.clear();
    ForEachLitSurface([](const model_t&, bsp_surface_t& surface) { R_CreateSurfaceLightmap(surface); });
    // Must follow the allocation, which settles the number of blocks, and precede the polygons,
    // because R_LightmapCoordinate divides by the page size chosen here.
    CreatePages();
    ForEachLitSurface(R_BuildSurfacePolygon);
    R_UploadLightmaps();
}

void R_UpdateSurfaceLightmap(bsp_surface_t& surface, const model_frame& frame)
{
    scene.world_poly_count++;
    if (surface.polys && !(surface.flags & SURFACE_TILED) && r_dynamic.Enabled() && LightingChanged(surface))
        R_BuildSurfaceLightmap(surface, frame);
}

void R_UploadLightmaps()
{
    for (int number = 0; number < std::ssize(blocks); number++) {
        lightmap_block& block = blocks[number];
        if (block.dirty_top >= block.dirty_bottom)
            continue;
        GL_Bind(PageTexture(number));
        // Sends whole rows, which lie end to end in memory. Rows 40 to 57 of block 6, on a page 4
        // blocks wide, go to column 256 and row 168.
        glTexSubImage2D(GL_TEXTURE_2D, 0, PlaceOnPage(number, 0), PlaceOnPage(number, 1) + block.dirty_top, BLOCK_SIZE,
                        block.dirty_bottom - block.dirty_top, GL_RGBA, GL_UNSIGNED_BYTE,
                        &block.texels[block.dirty_top * BLOCK_SIZE]);
        // An inverted range means nothing is dirty, and the next StoreTexels takes its own rows
        // through min and max.
        block.dirty_top = BLOCK_SIZE;
        block.dirty_bottom = 0;
    }
}

int R_LightmapTexture(const bsp_surface_t& surface)
{
    return PageTexture(surface.lightmap_block);
}

float R_LightmapCoordinate(const bsp_surface_t& surface, int axis, float texels)
{
    const int corner = PlaceOnPage(surface.lightmap_block, axis) + (axis == 0 ? surface.light_s : surface.light_t);
    const float samples = (texels - static_cast<float>(surface.texture_mins[axis])) / LIGHT_SAMPLE_SPACING;
    // The half aims at the centre of a texel, so that filtering at the edge doesn't draw in a
    // neighbouring lightmap. With light_s 10 in block 6 of a page 4 wide, the surface's first
    // sample is at 266.5 / 512.
    return (static_cast<float>(corner) + samples + 0.5f) / static_cast<float>(page_side * BLOCK_SIZE);
}
