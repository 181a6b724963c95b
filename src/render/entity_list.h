// The entities of a scene, each drawn by the kind of its model.
#pragma once

// Finds each visible entity's medium and its place in the drawing order.
void R_PrepareVisibleEntities();

// Those in a liquid, or those in the open air, from the farthest to the nearest.
void R_DrawEntityList(bool in_liquid);

void R_DrawWeaponModel();
