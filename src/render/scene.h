// What the passes of the 3D scene share, and the set-up of its view.
#pragma once

#include <array>

#include "core/resources/model.h"
#include "render/view.h"

struct clentity_t;

struct depth_range {
    float min = 0;
    float max = 1;
};

struct scene_state {
    const model_t* world = nullptr;  // the map that the renderer was last prepared for

    // Records are stamped with these, so that their marks never need clearing.
    int view_count = 0;          // grows with every view, its reflections not counted
    int render_frame_count = 0;  // grows with every scene, reflections included
    int vis_frame_count = 0;     // grows whenever the visible leaves are marked anew

    vec3 main_eye;  // of the view whose reflections are being drawn
    const bsp_leaf_t* view_leaf = nullptr;
    const bsp_leaf_t* marked_leaf = nullptr;  // the leaf whose visibility the marks show
    std::array<float, 16> world_view_matrix{};
    depth_range depth;

    int world_poly_count = 0;
    int entity_poly_count = 0;
};

extern scene_state scene;

// The ordered passes of one view: the main one, or a reflection.
void R_RenderScene();

// Takes the view vectors and the frustum from r_viewdef.
void R_SetupViewAxes();

// Viewport, projection and model-view matrix.
void R_SetupGLView();

void R_SetDepthRange(depth_range range);
float R_FarDistance();
void R_MarkVisibleLeaves();

// Puts the player's own entity on the visible list, unless it is there.
void R_ListPlayer();
