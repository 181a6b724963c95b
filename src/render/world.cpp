// Brush models in the scene: the walk through the world's tree, and brush entities.
#include "render/world.h"

#include <algorithm>
#include <vector>

#include "client/entities.h"
#include "render/efrags.h"
#include "render/lighting.h"
#include "render/lightmaps.h"
#include "render/liquids.h"
#include "render/mirrors.h"
#include "render/overlays.h"
#include "render/scene.h"
#include "render/sky.h"
#include "render/surfaces.h"
#include "render/variables.h"

namespace {

// Refilled for every model. They keep their memory, so steady play allocates none.
std::vector<bsp_surface_t*> facing_surfaces;  // all that face the eye; the world's from front to back
// Draws brush models: the world by walking its tree, an entity by testing each surface of its
// model. Both gather what faces the eye in facing_surfaces and then sort it by the way it is
// drawn, so these shared lists are good only until the next model is collected. The walk depends
// on the stamps of R_MarkVisibleLeaves and on the planes and eye of the current view. Sky is drawn
// within R_DrawWorldModel, while liquids wait in water_chain for R_DrawWaterChain, which must be
// called after it.
std::vector<bsp_surface_t*> solid_surfaces;
std::vector<bsp_surface_t*> translucent_surfaces;
std::vector<bsp_surface_t*> sky_chain;
std::vector<bsp_surface_t*> water_chain;

void R_DrawWorldNode(bsp_tree_item& item)
{
    // A node that is turned away here takes its whole subtree with it.
    if (item.contents == CONTENTS_SOLID || item.visible_frame != scene.vis_frame_count ||
        R_CullBox(item.mins, item.maxs))
        return;
    if (item.IsLeaf()) {
        for (bsp_surface_t* surface : item.Leaf().mark_surfaces)
            surface->visible_frame = scene.render_frame_count;
        R_StoreEfrags(item.Leaf());
        return;
    }

    const bsp_node_t& node = item.Node();
    const bool behind = node.plane->DistanceTo(view_origin) < 0;
    // The near side goes first, for two reasons: its leaves stamp the surfaces that the loop below
    // tests, and the list comes out from front to back.
    R_DrawWorldNode(*node.children[behind]);
    for (bsp_surface_t& surface : node.surfaces) {
        // A surface with SURFACE_PLANE_BACK looks to the back of its plane, so it faces the eye
        // when the eye is behind too. Both must be true or both false.
        const bool faces_eye = behind == ((surface.flags & SURFACE_PLANE_BACK) != 0);
        if (surface.visible_frame == scene.render_frame_count && (faces_eye || surface.flags & SURFACE_UNDERWATER))
            facing_surfaces.push_back(&surface);
    }
    R_DrawWorldNode(*node.children[!behind]);
}

void DrawWorldSurfaces()
{
    const bool mirrors_reflect = R_MirrorsEnabled() && !mirror_pass;
    solid_surfaces.clear();
    for (bsp_surface_t* surface : facing_surfaces) {
        // In a mirror pass the mirror is drawn like any other surface, so reflections don't nest.
        if (surface->flags & SURFACE_MIRROR && mirrors_reflect) {
            R_AddMirror(*surface);
            continue;
        }
        R_UpdateSurfaceLightmap(*surface, {});
        surface->shown_texture = R_TextureAnimation(surface->texinfo->texture, false);
        // Sky is tested before liquid, so a surface with both flags counts as sky. Each list keeps
        // the order of the walk.
        auto& list = surface->flags & SURFACE_SKY      ? sky_chain
                     : surface->flags & SURFACE_LIQUID ? water_chain
                                                       : solid_surfaces;
        list.push_back(surface);
    }
    R_DrawSolidSurfaces(solid_surfaces);
}

void DrawOutlines()
{
    if (gl_showpolys.Enabled() || gl_wireonly.Enabled())
        R_DrawPolyOutlines(facing_surfaces);
    if (gl_wireframe.Enabled()) {
        gl_pass wire_pass;
        // Edges hidden by nearer surfaces show as well, unlike those drawn above.
        wire_pass.Disable(GL_DEPTH_TEST);
        R_DrawPolyOutlines(facing_surfaces);
    }
}

bool BrushEntityIsCulled(const clentity_t& entity)
{
    const model_t& model = *entity.model;
    // Without a turn the model's own box only has to be moved. A turned model may leave that box,
    // so a cube of its radius serves for every angle, at the price of a looser test.
    if (entity.angles == vec3{})
        return R_CullBox(entity.origin + model.mins, entity.origin + model.maxs);
    const vec3 reach{model.radius, model.radius, model.radius};
    return R_CullBox(entity.origin - reach, entity.origin + reach);
}

void CollectFacingSurfaces(const model_t& model, const vec3& model_view_origin)
{
    constexpr float EDGE_ON = 0.01f;
    facing_surfaces.clear();
    for (bsp_surface_t& surface : model.model_surfaces) {
        const float distance = surface.plane->DistanceTo(model_view_origin);
        // Turns the distance round for surfaces that look to the back of their plane: -5 becomes 5
        // and the surface is kept. One seen within 0.01 of edge-on is dropped.
        if ((surface.flags & SURFACE_PLANE_BACK ? -distance : distance) > EDGE_ON)
            facing_surfaces.push_back(&surface);
    }
}

void DrawEntitySurfaces(const clentity_t& entity, const model_frame& frame)
{
    const model_t& model = *entity.model;
    // The pointers differ when the model's surfaces begin further along in the surface array. Only
    // such a model has its lights marked here.
    const bool is_inline = model.model_surfaces.data() != model.surfaces.data();
    if (is_inline)
        R_MarkModelLights(model, frame);

    solid_surfaces.clear();
    translucent_surfaces.clear();
    for (bsp_surface_t* surface : facing_surfaces) {
        R_UpdateSurfaceLightmap(*surface, frame);
        surface->shown_texture = R_TextureAnimation(surface->texinfo->texture, entity.frame != 0);
        // Tiled surfaces are drawn at once and join neither list, but the shiny and environment
        // passes below still cover them through facing_surfaces.
        if (surface->flags & SURFACE_TILED)
            R_DrawUnlitSurface(*surface, entity.alpha);
        else if (entity.alpha < 1 || surface->texinfo->texture->has_alpha)
            translucent_surfaces.push_back(surface);
        else
            solid_surfaces.push_back(surface);
    }
    // Solid surfaces come first, so that the translucent ones blend over them.
    R_DrawSolidSurfaces(solid_surfaces);
    R_DrawTranslucentSurfaces(translucent_surfaces, entity.alpha);

    if (entity.effect_code == EFFECT_SHINY)
        R_DrawShinyPass(facing_surfaces);
    else if (entity.effect_code == EFFECT_ENVIRONMENT_MAP)
        R_DrawEnvMapPass(facing_surfaces);
}

}  // namespace

void R_DrawWorldModel()
{
    facing_surfaces.clear();
    // Both chains are cleared here because gl_wireonly skips DrawWorldSurfaces; otherwise the sky
    // and water of an earlier scene would be drawn again.
    sky_chain.clear();
    water_chain.clear();
    R_DrawWorldNode(scene.world->nodes[0]);
    if (!gl_wireonly.Enabled())
        DrawWorldSurfaces();

    // With no sky surface in view, the sky box is left out too.
    if (!sky_chain.empty()) {
        if (!sky_name.empty())
            R_DrawSkyBox();
        if (r_dosky.Enabled())
            R_DrawSkyChain(sky_chain);
        if (!sky_name.empty() || !r_dosky.Enabled())
            R_KeepReflectionsOut(sky_chain);
    }
    // Has to come before the first entity, whose surfaces replace the world's in facing_surfaces.
    DrawOutlines();
}

void R_DrawWaterChain()
{
    // The loop below empties the chain, so a second call ends here until R_DrawWorldModel has
    // filled it again.
    if (water_chain.empty())
        return;
    gl_pass pass;
    if (r_wateralpha.value < 1)
        pass.Modulate().Color(COLOR_WHITE, r_wateralpha.value);
    // From back to front, for the blending.
    for (; !water_chain.empty(); water_chain.pop_back())
        R_DrawLiquidSurface(*water_chain.back());
}

void R_DrawBrushEntity(clentity_t& entity)
{
    if (BrushEntityIsCulled(entity))
        return;
    const model_frame frame{entity.origin, AngleVectors(entity.angles)};
    // The model's planes are in its own space, so the eye is brought there before the test.
    CollectFacingSurfaces(*entity.model, frame.ToModel(view_origin));

    gl_pass placed;
    placed.PushMatrix();
    GL_Place(entity.origin, entity.angles);
    if (!gl_wireonly.Enabled())
        DrawEntitySurfaces(entity, frame);
    // Still inside the placed matrix, so the lines fall on the entity and not at the world's
    // origin.
    DrawOutlines();
}
