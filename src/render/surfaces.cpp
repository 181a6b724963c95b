// Drawing brush surfaces with their textures and lightmaps, many at a time so that they share binds and state.
#include "render/surfaces.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "client/state.h"
#include "core/error.h"
#include "core/host_state.h"
#include "core/resources/scripts.h"
#include "render/gl_device.h"
#include "render/lightmaps.h"
#include "render/overlays.h"
#include "render/scripted.h"
#include "render/surface_emitters.h"
#include "render/variables.h"

namespace {

// Draws lists of brush surfaces, after uploading lightmaps and sorting by texture so that equal
// textures are bound in a row. With multitexture, texture and lightmap go down together, and solid
// surfaces then get script stages, overlays, grass and mist; without it, a second pass multiplies
// the light in. Fullbright textures come last on solid surfaces. The filters share one static
// buffer, so a filtered list must be used up before the next filter runs.
constexpr int TEXTURE_TICKS_PER_SECOND = 10;
constexpr int MAX_ANIMATION_STEPS = 100;

// Surfaces keep their order among equals, so that nearer ones still hide farther ones before those are shaded.
// Textures with holes come last, when there is something behind them to show through.
void SortByTexture(std::span<bsp_surface_t*> surfaces)
{
    // The sort is not stable by itself, so each surface's incoming position is stored as the final
    // key. False sorts before true, which puts textures with alpha at the end.
    for (int i = 0; i < std::ssize(surfaces); i++)
        surfaces[i]->draw_order = i;
    std::ranges::sort(surfaces, {}, [](const bsp_surface_t* surface) {
        return std::tuple(surface->shown_texture->has_alpha, surface->shown_texture, surface->draw_order);
    });
}

// Valid until the next call.
template <typename Test>
surface_list Those(surface_list surfaces, Test test)
{
    // The buffer keeps its capacity between calls, and the result is a view into it. An earlier
    // result must not be passed back in as the input, since clearing the buffer would empty it
    // first.
    static std::vector<bsp_surface_t*> chosen;
    chosen.clear();
    for (bsp_surface_t* surface : surfaces) {
        if (test(*surface))
            chosen.push_back(surface);
    }
    return chosen;
}

surface_list WithFlag(surface_list surfaces, int flag)
{
    return Those(surfaces, [flag](const bsp_surface_t& surface) { return surface.flags & flag; });
}

// Takes the surfaces that share the first one's texture off a sorted list.
surface_list TakeTextureGroup(surface_list& surfaces)
{
    // The list must not be empty. Given textures A, A, B, the group returned is the two A
    // surfaces, and the caller's list shrinks to B. On an unsorted list a texture would merely
    // come up in several groups.
    const bsp_texture_t* texture = surfaces.front()->shown_texture;
    const auto end = std::ranges::find_if(surfaces, [texture](auto* other) { return other->shown_texture != texture; });
    const surface_list group(surfaces.begin(), end);
    surfaces = {end, surfaces.end()};
    return group;
}

void EmitLitVertex(const poly_vertex& vertex)
{
    // The lightmap coordinates have to be set before the vertex is emitted, because OpenGL
    // attaches the current coordinates to a vertex at that moment.
    gl_device.multi_tex_coord(gl_device.texture_unit1, vertex.light_s, vertex.light_t);
    GL_TexturedVertex(vertex.s, vertex.t, vertex.position);
}

void R_DrawSurfaceMultitexture(surface_list surfaces)
{
    if (surfaces.empty())
        return;
    const gl_second_unit lightmap_unit;
    for (const bsp_surface_t* surface : surfaces) {
        GL_Bind(surface->shown_texture->texture_number);
        lightmap_unit.Bind(R_LightmapTexture(*surface));
        R_DrawPolygons(*surface, EmitLitVertex);
    }
}

void R_DrawSurfaceTwoPass(surface_list surfaces)
{
    for (const bsp_surface_t* surface : surfaces) {
        GL_Bind(surface->shown_texture->texture_number);
        R_DrawTexturedPolygons(*surface);
    }
    // This blend multiplies what is on the screen by the lightmap: a texture value of 0.8 under a
    // light of 0.5 ends as 0.4. The textures must therefore be down before the light is drawn.
    gl_pass light_pass;
    light_pass.Blend(GL_ZERO, GL_SRC_COLOR);
    for (const bsp_surface_t* surface : surfaces) {
        GL_Bind(R_LightmapTexture(*surface));
        R_DrawPolygons(*surface, [](const poly_vertex& v) { GL_TexturedVertex(v.light_s, v.light_t, v.position); });
    }
}

// A vertex after the stage's scrolling, turbulence and waves.
poly_vertex Disturbed(const poly_vertex& vertex, const rscript_t& stage)
{
    const double now = host_state.real_time;
    const auto swing = [now](float place) { return static_cast<float>(std::sin(place * 0.1 + now)); };
    poly_vertex moved = vertex;
    // Both turbulence calls read the untouched vertex, so the shift of s does not feed into that
    // of t.
    moved.s += R_ScriptTurbulence(stage, vertex.s, vertex.t);
    moved.t += R_ScriptTurbulence(stage, vertex.t, vertex.s);
    if (stage.scrolls) {
        // Whole repeats are dropped before narrowing to float, which keeps the offset precise
        // however long the program runs. A scroll of 0.25 after 10 seconds is 2.5, which becomes
        // 0.5.
        moved.s += static_cast<float>(std::fmod(stage.scroll[0] * now, 1));
        moved.t += static_cast<float>(std::fmod(stage.scroll[1] * now, 1));
    }
    if (stage.vertex_wave) {
        // The shift depends only on position, time and stage, so vertices that neighbouring
        // polygons share move together and no cracks open. It is sideways only, by at most the
        // amplitude on each axis.
        const float reach = swing(vertex.position.z) * stage.vertex_wave_amplitude;
        moved.position += vec3{swing(vertex.position.y), swing(vertex.position.x), 0} * reach;
    }
    return moved;
}

void DrawStage(surface_list surfaces, int script)
{
    // A script texture of 0 means the surfaces' own. One bind serves the whole list, which is why
    // the list must be non-empty and share one texture.
    const int own_texture = R_ScriptTexture(script);
    GL_Bind(own_texture ? own_texture : surfaces.front()->shown_texture->texture_number);
    const gl_second_unit lightmap_unit;
    for (const bsp_surface_t* surface : surfaces) {
        lightmap_unit.Bind(R_LightmapTexture(*surface));
        R_DrawPolygons(*surface,
                       [script](const poly_vertex& v) { EmitLitVertex(Disturbed(v, texture_scripts[script])); });
    }
}

// The surfaces share one texture.
void R_DrawScriptedSurface(surface_list surfaces)
{
    // Each stage names the next by index and 0 ends the chain, so a chain must not loop back. A
    // stage's overlays are drawn before the next stage, which therefore lands on top of them.
    for (int script = surfaces.front()->shown_texture->script_index; script; script = texture_scripts[script].stage) {
        const rscript_t& stage = texture_scripts[script];
        DrawStage(surfaces, script);
        if (stage.environment_map)
            R_DrawEnvMapPass(surfaces);
        for (const script_grass& grass : stage.grass) {
            if (grass.enabled)
                R_EmitScriptGrass(surfaces, grass.model, grass.density);
        }
        if (stage.water)
            R_DrawCausticsPass(surfaces);
        if (stage.has_detail)
            R_DrawScriptDetailPass(surfaces, stage.detail_texture, Truncate(stage.detail_scale));
        if (stage.smoke_fire)
            R_EmitSurfaceMist(surfaces);
    }
}

void DrawExtraPasses(surface_list surfaces)
{
    if (gl_caustics.Enabled()) {
        // Both uses of this list must come before the next WithFlag call, which overwrites it. A
        // gl_caustics value of 1 gives caustics alone, and anything above it adds mist.
        const surface_list submerged = WithFlag(surfaces, SURFACE_UNDERWATER);
        R_DrawCausticsPass(submerged);
        if (gl_caustics.value > 1)
            R_EmitSurfaceMist(submerged);
    }
    if (gl_geocaustics.Enabled())
        R_DrawGeoCausticsPass(surfaces);
    R_EmitSurfaceGrass(WithFlag(surfaces, SURFACE_GRASS));
    R_EmitSurfaceMist(WithFlag(surfaces, SURFACE_MIST));
    if (gl_detail.Enabled())
        R_DrawDetailPass(surfaces);
}

// Scripts need multitexture.
bool IsScripted(const bsp_surface_t& surface)
{
    return surface.shown_texture->script_index != 0 && gl_device.multitexture_available;
}

void DrawFullbrights(surface_list surfaces)
{
    // Without multitexture no surface counts as scripted, so textures that have a script get their
    // fullbright pass there too.
    surfaces = Those(surfaces, [](const bsp_surface_t& surface) {
        return surface.shown_texture->fullbright_texture != NO_FULLBRIGHT && !IsScripted(surface);
    });
    if (surfaces.empty())
        return;
    gl_pass pass;
    // Black texels leave the screen as it is and full white replaces it. A texel of 0.5 over 0.4
    // gives 0.25 + 0.2 = 0.45.
    if (!gl_device.multitexture_available)
        pass.Blend(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
    for (const bsp_surface_t* surface : surfaces) {
        GL_Bind(surface->shown_texture->fullbright_texture);
        R_DrawTexturedPolygons(*surface);
    }
}

void DrawWithScriptsAndOverlays(surface_list surfaces)
{
    // This filtered list is drawn completely before the next call reuses the buffer for the
    // scripted surfaces. Filtering keeps the sorted order that TakeTextureGroup relies on.
    R_DrawSurfaceMultitexture(Those(surfaces, [](const bsp_surface_t& surface) { return !IsScripted(surface); }));
    for (surface_list scripted = Those(surfaces, IsScripted); !scripted.empty();)
        R_DrawScriptedSurface(TakeTextureGroup(scripted));
    DrawExtraPasses(surfaces);
    // The grass emitters skip surfaces already marked for this view, so the mark has to wait until
    // both the scripts and the extra passes have planted theirs.
    R_NotePlantedSurfaces(surfaces);
}

}  // namespace

const bsp_texture_t* R_TextureAnimation(const bsp_texture_t* texture, bool alternate)
{
    if (alternate && texture->alternate)
        texture = texture->alternate;
    if (texture->anim_total == 0)
        return texture;

    // The map loader links each sequence into a ring of at most ten frames whose windows leave no gap, so the frame
    // is found within the ring's length whatever the map holds. The two errors guard that guarantee of the loader.
    const int tick = std::max(0, Truncate(cl.time * TEXTURE_TICKS_PER_SECOND)) % texture->anim_total;
    // Each frame covers the ticks from anim_min up to but not including anim_max. With a total of
    // 6 and windows of 2, a time of 1.5 seconds is tick 15, which wraps to 3 and falls in the
    // second window. The search may start from any frame of the ring.
    for (int steps = 0; tick < texture->anim_min || tick >= texture->anim_max; steps++) {
        texture = texture->anim_next;
        if (!texture)
            Sys_Error("R_TextureAnimation: broken cycle");
        if (steps >= MAX_ANIMATION_STEPS)
            Sys_Error("R_TextureAnimation: infinite cycle");
    }
    return texture;
}

void R_DrawSolidSurfaces(std::span<bsp_surface_t*> surfaces)
{
    if (surfaces.empty())
        return;
    R_UploadLightmaps();
    SortByTexture(surfaces);
    gl_pass pass;
    if (!gl_dither.Enabled())
        pass.Disable(GL_DITHER);

    if (gl_device.multitexture_available)
        DrawWithScriptsAndOverlays(surfaces);
    else
        R_DrawSurfaceTwoPass(surfaces);
    // Drawn after the lightmaps have been applied, so that the light does not darken these texels.
    if (gl_fbr.Enabled())
        DrawFullbrights(surfaces);
}

void R_DrawTranslucentSurfaces(std::span<bsp_surface_t*> surfaces, float alpha)
{
    if (surfaces.empty())
        return;
    R_UploadLightmaps();
    SortByTexture(surfaces);
    gl_pass pass;
    pass.Modulate().Color(COLOR_WHITE, alpha);

    if (gl_device.multitexture_available) {
        if (cl.worldmodel->version30)
            pass.Enable(GL_ALPHA_TEST);
        R_DrawSurfaceMultitexture(surfaces);
    } else {
        R_DrawSurfaceTwoPass(surfaces);
    }
}

void R_DrawUnlitSurface(const bsp_surface_t& surface, float alpha)
{
    const bsp_texture_t& texture = *surface.shown_texture;
    gl_pass pass;
    pass.Modulate().Color(COLOR_WHITE, alpha);
    GL_Bind(texture.texture_number);
    R_DrawPolygons(surface, [&](const poly_vertex& v) {
        // The coordinates of these surfaces are in texels, unlike those of the lit paths, which
        // are passed on as they are. An s of 96 on a texture 64 wide becomes 1.5 repeats.
        GL_TexturedVertex(v.s / static_cast<float>(texture.width), v.t / static_cast<float>(texture.height),
                          v.position);
    });
}

void R_DrawPolyOutlines(surface_list surfaces)
{
    const auto emit = [](const poly_vertex& vertex) { GL_Vertex(vertex.position); };
    gl_pass pass;
    pass.Untextured();
    for (const bsp_surface_t* surface : surfaces)
        R_DrawPolygons(*surface, emit, GL_LINE_LOOP);
}
