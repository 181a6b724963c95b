// Entity fragments: the links through which a leaf that comes into view lists its static entities.
#pragma once

struct bsp_leaf_t;
struct clentity_t;

// Links the entity into every leaf of the world that its box touches.
void R_AddEntityEfrags(clentity_t& entity);
void R_RemoveEntityEfrags(clentity_t& entity);

// Puts the leaf's entities on the visible list, each at most once in a view.
void R_StoreEfrags(const bsp_leaf_t& leaf);
