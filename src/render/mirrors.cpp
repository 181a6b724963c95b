// Mirrors: the scene drawn again from the reflected eye, into the holes that the main view left.
#include "render/mirrors.h"

#include <algorithm>
#include <vector>

#include "core/scope_exit.h"
#include "render/gl_state.h"
#include "render/polygons.h"
#include "render/scene.h"
#include "render/variables.h"

bool mirror_pass = false;

namespace {

constexpr float GLASS_OPACITY = 2.0f / 3;  // at an r_mirroralpha of 1

std::vector<bsp_surface_t*> mirror_surfaces;
std::vector<const bsp_plane_t*> mirror_planes;  // surfaces in one plane share one reflection
const bsp_plane_t* mirror_plane = nullptr;

// Floors and ceilings turn the picture upside down; walls swap its left and right.
bool FlipsVertically(const bsp_plane_t& plane)
{
    return plane.normal.z != 0;
}

view_def_t ReflectedView(view_def_t view, const bsp_plane_t& plane)
{
    const auto reflected = [&](const vec3& v) { return v - plane.normal * (2 * DotProduct(v, plane.normal)); };
    const orientation axes = AngleVectors(view.angles);
    const vec3 forward = reflected(axes.forward);
    const vec3 up = reflected(FlipsVertically(plane) ? -axes.up : axes.up);

    view.origin -= plane.normal * (2 * plane.DistanceTo(view.origin));
    view.angles = {-std::asin(std::clamp(forward.z, -1.0f, 1.0f)) / DEGREES_TO_RADIANS,
                   std::atan2(forward.y, forward.x) / DEGREES_TO_RADIANS, 0};
    const orientation level = AngleVectors(view.angles);
    view.angles[ROLL] = std::atan2(DotProduct(up, level.right), DotProduct(up, level.up)) / DEGREES_TO_RADIANS;
    return view;
}

// The reflected eye looks through whatever stands behind the mirror.
void ClipBehind(const bsp_plane_t& plane)
{
    const double sign = plane.DistanceTo(r_viewdef.origin) < 0 ? 1 : -1;
    const double equation[] = {sign * plane.normal.x, sign * plane.normal.y, sign * plane.normal.z, -sign * plane.dist};
    R_SetupGLView();
    glClipPlane(GL_CLIP_PLANE0, equation);
}

void DrawReflection(const bsp_plane_t& plane, depth_range depths)
{
    const auto reflecting = ScopedValue(mirror_pass, true);
    const auto view = ScopedValue(r_viewdef, ReflectedView(r_viewdef, plane));
    mirror_plane = &plane;
    ClipBehind(plane);
    gl_pass pass;
    pass.Enable(GL_CLIP_PLANE0);
    R_SetDepthRange(depths);
    R_RenderScene();
}

// Its depth also closes the hole against the reflections that follow.
void DrawGlass(const bsp_plane_t& plane)
{
    gl_pass pass;
    pass.Modulate().Color(COLOR_WHITE, r_mirroralpha.value * GLASS_OPACITY);
    for (const bsp_surface_t* surface : mirror_surfaces) {
        if (surface->plane != &plane)
            continue;
        GL_Bind(surface->texinfo->texture->texture_number);
        R_DrawTexturedPolygons(*surface);
    }
}

}  // namespace

bool R_MirrorsEnabled()
{
    return r_mirroralpha.value < 1;
}

void R_ForgetMirrors()
{
    mirror_surfaces.clear();
    mirror_planes.clear();
}

void R_AddMirror(bsp_surface_t& surface)
{
    mirror_surfaces.push_back(&surface);
    if (std::ranges::count(mirror_planes, surface.plane) == 0)
        mirror_planes.push_back(surface.plane);
}

void R_KeepReflectionsOut(surface_list surfaces)
{
    if (mirror_planes.empty() || mirror_pass)
        return;
    gl_pass depth_only;
    depth_only.Blend(GL_ZERO, GL_ONE);
    glDepthRange(scene.depth.max, scene.depth.max);
    for (const bsp_surface_t* surface : surfaces)
        R_DrawTexturedPolygons(*surface);
    R_SetDepthRange(scene.depth);
}

void R_DrawMirrors()
{
    if (mirror_planes.empty())
        return;
    R_ListPlayer();

    // A reflection fills every hole that is still open, so each gets nearer depths than the one before.
    const float slice = (1 - FIRST_REFLECTION_DEPTH) / static_cast<float>(mirror_planes.size());
    float far = 1;
    for (const bsp_plane_t* plane : mirror_planes) {
        DrawReflection(*plane, {far - slice, far});
        far -= slice;

        R_SetDepthRange({0, FIRST_REFLECTION_DEPTH});
        R_SetupViewAxes();
        R_SetupGLView();
        DrawGlass(*plane);
    }
}

void R_MirrorFlip()
{
    if (FlipsVertically(*mirror_plane))
        glScalef(1, -1, 1);
    else
        glScalef(-1, 1, 1);
    glCullFace(GL_BACK);
}
