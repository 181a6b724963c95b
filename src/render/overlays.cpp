// The passes that lay a second texture over surfaces already drawn.
#include "render/overlays.h"

#include "core/host_state.h"
#include "render/draw.h"
#include "render/liquids.h"
#include "render/particles/particles.h"
#include "render/scene.h"
#include "render/variables.h"

namespace {

using texture_point = std::array<float, 2>;

// The source factor with which an overlay multiplies what is there by its texture, or by twice its texture.
enum overlay_strength : GLenum { DARKENS = GL_ZERO, DARKENS_AND_BRIGHTENS = GL_DST_COLOR };

// The shared body of the passes here: each supplies a texture, a blend and a mapping from a vertex
// to texture coordinates. With no surfaces or a texture of 0 it returns before touching any GL
// state.
template <typename Mapping>
void DrawOverlay(surface_list surfaces, int texture, overlay_strength strength, Mapping mapping)
{
    if (surfaces.empty() || !texture)
        return;
    gl_pass pass;
    // With DARKENS_AND_BRIGHTENS a texel of 0.5 leaves the surface as it was, 0.25 halves it and
    // 0.75 makes it half as bright again.
    pass.Blend(strength, GL_SRC_COLOR);
    GL_Bind(texture);
    for (const bsp_surface_t* surface : surfaces) {
        R_DrawPolygons(*surface, [&](const poly_vertex& vertex) {
            const auto [s, t] = mapping(vertex);
            GL_TexturedVertex(s, t, vertex.position);
        });
    }
}

texture_point DirectionFromEye(const poly_vertex& vertex)
{
    const auto& matrix = scene.world_view_matrix;
    vec3 seen;
    // The matrix is stored by columns, so one row lies 4 elements apart, with its translation at
    // row + 12.
    for (int row = 0; row < 3; row++)
        seen[row] = DotProduct(vertex.position, {matrix[row], matrix[row + 4], matrix[row + 8]}) + matrix[row + 12];
    VectorNormalize(seen);
    // A unit vector keeps both coordinates between -1 and 1, and a point straight ahead maps to 0,
    // 0. The texture therefore slides as the eye moves.
    return {seen.x, seen.y};
}

// Each coordinate is shifted by a wave that runs along the other one, and a changing phase makes
// the waves travel.
void DrawRipples(surface_list surfaces, int texture, double phase)
{
    constexpr float SCALE = -3.0f / 128;
    DrawOverlay(surfaces, texture, DARKENS_AND_BRIGHTENS, [phase](const poly_vertex& v) {
        return texture_point{(v.s + R_Turbulence(v.t / 2 + phase)) * SCALE,
                             (v.t + R_Turbulence(v.s / 2 + phase)) * SCALE};
    });
}

}  // namespace

void R_DrawDetailPass(surface_list surfaces)
{
    R_DrawScriptDetailPass(surfaces, detail_texture, gl_detailscale.Int());
}

void R_DrawScriptDetailPass(surface_list surfaces, int texture, int scale)
{
    // Multiplies the surface's own coordinates: a scale of 4 packs the texture four times as
    // densely as 1.
    const auto repeats = static_cast<float>(scale);
    DrawOverlay(surfaces, texture, DARKENS_AND_BRIGHTENS, [repeats](const poly_vertex& v) {
        return texture_point{v.s * repeats, v.t * repeats};
    });
}

void R_DrawEnvMapPass(surface_list surfaces)
{
    if (gl_envmap.Enabled())
        DrawOverlay(surfaces, shiny_texture, DARKENS, DirectionFromEye);
}

void R_DrawShinyPass(surface_list surfaces)
{
    if (gl_envmap.Enabled())
        DrawOverlay(surfaces, geodetail_texture, DARKENS_AND_BRIGHTENS, DirectionFromEye);
}

void R_DrawCausticsPass(surface_list surfaces)
{
    DrawRipples(surfaces, shiny_texture, host_state.real_time / 2);
}

void R_DrawGeoCausticsPass(surface_list surfaces)
{
    // A constant phase gives the same coordinates in each frame, so the pattern is bent but does
    // not move.
    constexpr double FROZEN_PHASE = 5;
    DrawRipples(surfaces, geodetail_texture, FROZEN_PHASE);
}
