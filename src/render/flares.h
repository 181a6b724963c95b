// Flares: additive quads that face the viewer from a point in the world.
#pragma once

#include "core/math.h"
#include "server/upcalls.h"

// Any other number acts like FLARE_PLAIN.
enum flare_type {
    FLARE_PLAIN = 0,       // for one frame, when nothing stands between it and the eye
    FLARE_LASTING = 1,     // the same, until the next level
    FLARE_UNBLOCKED = 2,   // for one frame, through everything
    FLARE_IN_DEPTH = 666,  // like FLARE_PLAIN, and partly hidden by what is nearer
};

// Alpha and colour run from 0 to 255. A flare that finds the table full is dropped.
void R_AddFlareFull(const vec3& origin, int size, int type, int alpha, const vec3& color, int texture);
void R_AddFlare(const vec3& origin, int size, int type, int alpha, const vec3& color);
void R_AddFlareWhite(const vec3& origin, int size, int type, int alpha);

void R_DrawFlares();

// Frees all but the lasting ones.
void R_ExpireFlares();
