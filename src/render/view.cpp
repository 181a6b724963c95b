// The view of a scene: its axes, its frustum, its matrices and the leaves that it can see.
#include "render/view.h"

#include <algorithm>

#include "client/variables.h"
#include "render/gl_state.h"
#include "render/mirrors.h"
#include "render/scene.h"
#include "render/screen.h"
#include "render/variables.h"

// Prepares the view of a scene and finds what it can see. R_SetupViewAxes takes the eye and its
// axes from r_viewdef and builds the four planes that R_CullBox tests, so it must run before
// anything is culled for that view. R_SetupGLView gives OpenGL the matching viewport, matrices and
// culling state. R_MarkVisibleLeaves stamps the leaves seen from the eye's leaf, and their
// parents, with scene.vis_frame_count, the number by which a walk through the tree knows which
// branches to enter.
view_def_t r_viewdef;
vec3 view_origin, view_forward, view_right, view_up;

namespace {

constexpr float NEAR_DISTANCE = 4;

std::array<bsp_plane_t, 4> frustum_planes;

// The plane through the eye that bounds the view on the far side from `inwards`.
bsp_plane_t FrustumPlane(const vec3& inwards, float field_of_view)
{
    // The normal points into the view, so whatever lies behind the plane is outside. At 90 degrees
    // it is made of equal parts, about 0.707 each, of forward and `inwards`.
    const float half_angle = field_of_view / 2 * DEGREES_TO_RADIANS;
    const vec3 normal = view_forward * std::sin(half_angle) + inwards * std::cos(half_angle);
    return {normal, DotProduct(view_origin, normal), PLANE_NOT_AXIAL, PlaneSignBits(normal)};
}

void R_SetupFrustumPlanes()
{
    // The standard field of view culls as if the view were square.
    const float fov_y = r_viewdef.fov_x == 90 ? std::max(90.0f, r_viewdef.fov_y) : r_viewdef.fov_y;
    // With view_right as `inwards` the plane bounds the left side, and with -view_right the right
    // one. There is no near or far plane, so distance alone culls nothing.
    frustum_planes = {FrustumPlane(view_right, r_viewdef.fov_x), FrustumPlane(-view_right, r_viewdef.fov_x),
                      FrustumPlane(view_up, fov_y), FrustumPlane(-view_up, fov_y)};
}

void SetViewport()
{
    const pixel_rect& view = r_viewdef.rect;
    const pixel_rect& window = screen.frame;
    int left = view.x * window.width / vid.width;
    int right = (view.x + view.width) * window.width / vid.width;
    // The 2D screen counts rows from the top, OpenGL from the bottom. A view at y = 0, 552 high on
    // an 800x600 screen, in a frame 1200 high, gets top 1200 and bottom 48 * 1200 / 600 = 96.
    int top = (vid.height - view.y) * window.height / vid.height;
    int bottom = (vid.height - view.y - view.height) * window.height / vid.height;

    // A pixel more, so that rounding leaves no gap between the view and its border.
    left -= left > 0;
    right += right < window.width;
    bottom -= bottom < 0;
    top += top < window.height;
    glViewport(window.x + left, window.y + bottom, right - left, top - bottom);
}

void R_GLPerspective(double fov_y, double aspect, double near, double far)
{
    // fov_y * pi / 360 is half the angle in radians. With 90 degrees and near 4, top is 4; at an
    // aspect of 1.5, right is 6 plus r_aspect, which is added and not multiplied.
    const double top = near * std::tan(fov_y * std::numbers::pi / 360);
    const double right = top * aspect + r_aspect.value;
    glFrustum(-right, right, -top, top, near, far);
}

void SetViewMatrix()
{
    glLoadIdentity();
    // The world looks along x with z up; OpenGL along -z with y up.
    glRotatef(-90, 1, 0, 0);
    // OpenGL applies the last call to a point first: the eye is moved to the origin, then yaw,
    // pitch and roll are undone, and only then are the axes exchanged.
    glRotatef(90, 0, 0, 1);
    glRotatef(-r_viewdef.angles[ROLL], 1, 0, 0);
    glRotatef(-r_viewdef.angles[PITCH], 0, 1, 0);
    glRotatef(-r_viewdef.angles[YAW], 0, 0, 1);
    glTranslatef(-r_viewdef.origin.x, -r_viewdef.origin.y, -r_viewdef.origin.z);
    // Read back now, while the matrix holds the view alone and no entity's placement.
    glGetFloatv(GL_MODELVIEW_MATRIX, scene.world_view_matrix.data());
}

void MarkWithParents(bsp_tree_item* item)
{
    // Stops at the first item that has the stamp, because its parents were stamped along with it.
    // Paths shared by many leaves are climbed only once.
    for (; item && item->visible_frame != scene.vis_frame_count; item = item->parent)
        item->visible_frame = scene.vis_frame_count;
}

}  // namespace

void R_SetupViewAxes()
{
    const orientation axes = AngleVectors(r_viewdef.angles);
    view_origin = r_viewdef.origin;
    view_forward = axes.forward;
    view_right = axes.right;
    view_up = axes.up;
    R_SetupFrustumPlanes();
}

// One plane with the whole box behind it is enough. A box near a corner of the view can pass all
// four and still be out of sight, so false doesn't prove it visible.
bool R_CullBox(const vec3& mins, const vec3& maxs)
{
    return std::ranges::any_of(
        frustum_planes, [&](const bsp_plane_t& plane) { return BoxOnPlaneSide(mins, maxs, plane) == SIDE_BACK; });
}

// Never less than 8, twice the near distance, since glFrustum refuses equal near and far planes.
float R_FarDistance()
{
    return std::max(2 * NEAR_DISTANCE, gl_far.value);
}

void R_SetupGLView()
{
    SetViewport();

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Has to stand between the identity and R_GLPerspective, as glFrustum multiplies onto whatever
    // the projection matrix holds.
    if (mirror_pass)
        R_MirrorFlip();
    else
        glCullFace(GL_FRONT);
    const float aspect = static_cast<float>(r_viewdef.rect.width) / static_cast<float>(r_viewdef.rect.height);
    R_GLPerspective(r_viewdef.fov_y, aspect, NEAR_DISTANCE, R_FarDistance());

    glMatrixMode(GL_MODELVIEW);
    SetViewMatrix();

    if (gl_cull.Enabled())
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    const GLenum quality = extra_fx.Enabled() ? GL_NICEST : GL_FASTEST;
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, quality);
    glHint(GL_FOG_HINT, quality);
    glEnable(GL_DEPTH_TEST);
}

void R_SetDepthRange(depth_range range)
{
    scene.depth = range;
    glDepthRange(range.min, range.max);
}

void R_MarkVisibleLeaves()
{
    const model_t& world = *scene.world;
    // Leaf 0, the outside, sees everything.
    const bsp_leaf_t* leaf = r_novis.Enabled() ? &world.leafs[0] : scene.view_leaf;
    // The marks depend only on the leaf, so they stay good for as long as the eye remains in it.
    if (leaf == scene.marked_leaf)
        return;
    scene.marked_leaf = leaf;
    // Makes all older stamps stale at once, without a walk to clear them.
    scene.vis_frame_count++;

    const byte_span visible = Mod_LeafVisibility(leaf, &world);
    for (int i = 0; i < world.numleafs; i++) {
        // Bit i stands for leaf i + 1, as leaf 0 has no bit. For i = 9 that is byte 1, mask 2, and
        // leafs[10].
        if (visible[i / 8] & 1 << i % 8)
            MarkWithParents(&world.leafs[i + 1]);
    }
}
