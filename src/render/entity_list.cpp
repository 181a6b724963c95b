// The entities of a scene, each drawn by the kind of its model.
#include "render/entity_list.h"

#include <algorithm>
#include <vector>

#include "client/chase.h"
#include "client/items.h"
#include "client/state.h"
#include "client/view.h"
#include "core/scope_exit.h"
#include "render/flares.h"
#include "render/meshes.h"
#include "render/model_effects.h"
#include "render/scene.h"
#include "render/sprites.h"
#include "render/variables.h"
#include "render/world.h"
#include "ui/screen_pictures.h"

namespace {

constexpr float MAX_SCALE = 4;

// The part of the depth range that the weapon is squeezed into, so that it does not sink into walls.
constexpr float WEAPON_DEPTH_SHARE = 0.3f;

struct listed_entity {
    float squared_distance;
    int index;  // into the visible list
    bool in_liquid;
};

// Filled by R_PrepareVisibleEntities and read by R_DrawEntityList. The indexes hold only while the
// visible list keeps its order, so the preparation has to be repeated for each new list.
std::vector<listed_entity> drawing_order;
int prepared_count = 0;  // the visible entities that have been seen to

bool HasModel(const clentity_t& entity)
{
    return entity.model && !entity.model->needload;
}

void NormalizeAlphaAndScale(clentity_t& entity)
{
    // The negated tests also catch NaN. An alpha of 0 becomes 1, fully opaque, and a scale of 5
    // becomes 1 rather than the maximum.
    if (!(entity.alpha > 0 && entity.alpha <= 1))
        entity.alpha = 1;
    if (!(entity.scale > 0 && entity.scale <= MAX_SCALE))
        entity.scale = 1;
}

void R_DrawPictureEntity(const clentity_t& entity)
{
    // A reflection draws the entities again, and would add a second slot for the same picture.
    if (!mirror_pass)
        HUD_AddPictureEntitySlot(entity.origin, entity.alpha, entity.model->name);
}

void DrawEntity(clentity_t& entity)
{
    const model_t& model = *entity.model;
    if (model.type == model_type::picture) {
        R_DrawPictureEntity(entity);
        return;
    }

    // An effect may make the entity bob, which must not add up from one drawing to the next.
    const auto resting_origin = ScopedValue(entity.origin, entity.origin);
    if (model.effect != model_effect::none)
        R_EmitModelEffects(entity);
    if (model.type == model_type::alias && gl_fademodels.Enabled())
        R_FadeByDistance(entity);

    // Brush entities ignore the hidden code. A hidden alias model loses its corona too, while the
    // other kinds keep theirs.
    const bool hidden = entity.effect_code == EFFECT_HIDDEN && model.type != model_type::brush;
    if (model.corona_size != 0 && !(hidden && model.type == model_type::alias))
        R_AddFlareWhite(entity.origin, model.corona_size, FLARE_PLAIN, 50);
    if (hidden)
        return;

    switch (model.type) {
    case model_type::brush: R_DrawBrushEntity(entity); break;
    case model_type::sprite: R_DrawSpriteEntity(entity); break;
    case model_type::alias: R_DrawAliasEntity(entity); break;
    case model_type::mesh_v3: R_DrawV3Model(entity); break;
    case model_type::picture: break;
    }
}

// The grass on brush entities is listed only while they are drawn.
void DrawLateEntities()
{
    // The count is read once, so entities that are listed during this loop wait for the next call.
    // As prepared_count lives on, none is drawn twice: with 10 prepared and 12 listed, only 10 and
    // 11 are drawn.
    for (const int count = visible_entity_count; prepared_count < count; prepared_count++) {
        clentity_t& entity = *visible_entities[prepared_count];
        NormalizeAlphaAndScale(entity);
        if (HasModel(entity))
            DrawEntity(entity);
    }
}

}  // namespace

void R_PrepareVisibleEntities()
{
    drawing_order.clear();
    // The shared counter is the loop index, so it ends at the length of the list, from where
    // DrawLateEntities continues.
    for (prepared_count = 0; prepared_count < visible_entity_count; prepared_count++) {
        clentity_t& entity = *visible_entities[prepared_count];
        NormalizeAlphaAndScale(entity);
        const vec3 offset = entity.origin - view_origin;
        // An entity exactly at the eye has a squared distance of 0 and is left out, as is one
        // whose model is not loaded.
        if (const float squared = DotProduct(offset, offset); squared > 0 && HasModel(entity)) {
            // Anything but empty space counts as liquid here, so each entity belongs to exactly
            // one of the two passes.
            const bool in_liquid = Mod_PointInLeaf(entity.origin, scene.world)->contents != CONTENTS_EMPTY;
            drawing_order.push_back({squared, prepared_count, in_liquid});
        }
    }
    // The negated distance puts the farthest first: 400 sorts before 100. The index settles ties,
    // so that entities at equal distances don't swap places between frames.
    std::ranges::sort(drawing_order, {},
                      [](const listed_entity& e) { return std::pair(-e.squared_distance, e.index); });
}

void R_DrawEntityList(bool in_liquid)
{
    for (const listed_entity& listed : drawing_order) {
        if (listed.in_liquid == in_liquid)
            DrawEntity(*visible_entities[listed.index]);
    }
    // Late entities are drawn by whichever pass comes next, unsorted and whatever their medium.
    DrawLateEntities();
}

void R_DrawWeaponModel()
{
    clentity_t& weapon = cl.viewent;
    if (!r_drawviewmodel.Enabled() || chase_active.Enabled() || cl.items & IT_INVISIBILITY ||
        cl.stats[STAT_HEALTH] <= 0 || !HasModel(weapon))
        return;
    // The weapon fades and scales with the entity whose view this is. The values are copied
    // unchecked, so they are normalised afterwards.
    weapon.alpha = CL_ViewEntity().alpha;
    weapon.scale = CL_ViewEntity().scale;
    NormalizeAlphaAndScale(weapon);

    const depth_range whole = scene.depth;
    // A full range of 0 to 1 becomes 0 to 0.3. The whole range must be put back after the drawing,
    // or whatever follows would be squeezed as well.
    R_SetDepthRange({whole.min, whole.min + WEAPON_DEPTH_SHARE * (whole.max - whole.min)});
    DrawEntity(weapon);
    R_SetDepthRange(whole);
}
