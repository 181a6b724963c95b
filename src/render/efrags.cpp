// Entity fragments: the links through which a leaf that comes into view lists its static entities.
#include "render/efrags.h"

#include <utility>

#include "client/state.h"
#include "core/console.h"
#include "render/scene.h"

namespace {

void LinkIntoLeaf(clentity_t& entity, bsp_leaf_t& leaf)
{
    efrag_t* fragment = cl.free_efrags;
    // With the pool empty, the entity goes without a link to this leaf, while the caller still
    // tries the others.
    if (!fragment) {
        Con_Printf("Too many efrags!\n");
        return;
    }
    // The free list runs through entity_next, so its next link must be read before the fragment is
    // overwritten. The fragment then heads both the leaf's list and the entity's.
    cl.free_efrags = fragment->entity_next;
    *fragment = {.leaf = &leaf, .leaf_next = leaf.efrags, .entity = &entity, .entity_next = entity.efrags};
    leaf.efrags = fragment;
    entity.efrags = fragment;
}

void R_SplitEntityEfrags(clentity_t& entity, bsp_tree_item& item)
{
    if (item.contents == CONTENTS_SOLID)
        return;
    if (item.IsLeaf()) {
        LinkIntoLeaf(entity, item.Leaf());
        return;
    }
    const bsp_node_t& node = item.Node();
    const int sides =
        BoxOnPlaneSide(entity.origin + entity.model->mins, entity.origin + entity.model->maxs, *node.plane);
    // Both sides are tested, so a box that straddles the plane goes down both children and can
    // reach several leaves.
    if (sides & SIDE_FRONT)
        R_SplitEntityEfrags(entity, *node.children[0]);
    if (sides & SIDE_BACK)
        R_SplitEntityEfrags(entity, *node.children[1]);
}

}  // namespace

// Existing links are not looked for, so an entity that is already linked must first go through
// R_RemoveEntityEfrags, or it gets a second set.
void R_AddEntityEfrags(clentity_t& entity)
{
    if (entity.model && cl.worldmodel)
        R_SplitEntityEfrags(entity, cl.worldmodel->nodes[0]);
}

void R_RemoveEntityEfrags(clentity_t& entity)
{
    while (efrag_t* fragment = entity.efrags) {
        // The pointer to the link, rather than to the fragment, lets the head of the leaf's list
        // be removed like any other member.
        efrag_t** link = &fragment->leaf->efrags;
        while (*link && *link != fragment)
            link = &(*link)->leaf_next;
        if (*link)
            *link = fragment->leaf_next;
        // The exchange moves the entity on to its next fragment and hooks this one to the free
        // list in one step.
        entity.efrags = std::exchange(fragment->entity_next, cl.free_efrags);
        cl.free_efrags = fragment;
    }
}

void R_StoreEfrags(const bsp_leaf_t& leaf)
{
    for (const efrag_t* fragment = leaf.efrags; fragment; fragment = fragment->leaf_next) {
        clentity_t& entity = *fragment->entity;
        // The stamp is set only when the entity was accepted, so after a refusal another of its
        // leaves can try again in the same view.
        if (entity.visible_frame != scene.view_count && CL_AddVisibleEntity(entity))
            entity.visible_frame = scene.view_count;
    }
}
