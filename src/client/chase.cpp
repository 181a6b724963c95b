// The chase camera and the map's camera points.
#include "client/chase.h"

#include <algorithm>

#include "client/dust.h"
#include "client/state.h"
#include "client/view.h"
#include "core/command.h"
#include "render/variables.h"
#include "render/view.h"
#include "server/trace.h"
#include "server/vm/entity_motion.h"

cvar chase_active{.name = "chase_active", .string = "0"};
cvar firstperson{.name = "firstperson", .string = "0"};
cvar chase_back{.name = "chase_back", .string = "100"};
cvar chase_up{.name = "chase_up", .string = "16"};

namespace {

cvar chase_right{.name = "chase_right", .string = "0"};
cvar chase_angle{.name = "chase_angle", .string = "70"};

// Values of chase_active. Any other looks through the map's cameras.
constexpr float CHASE_BEHIND = 1;
constexpr float CHASE_OVERHEAD = 2;

constexpr vec3 OVERHEAD_ANGLES{0, 0, -1};
constexpr float AIM_DISTANCE = 4096;

std::array<vec3, 99> camera_points;
int camera_point_count = 0;

// The nearest camera that sees the point; null when none does. Within one whole unit the earlier one wins.
const vec3* Chase_FindCameraPoint(const vec3& point)
{
    const vec3* best = nullptr;
    float best_distance = std::numeric_limits<float>::max();
    for (const vec3& camera : std::span(camera_points).first(camera_point_count)) {
        const float distance = VectorLength(camera - point);
        if (distance < best_distance && TraceLine(point, camera).fraction == 1) {
            best = &camera;
            best_distance = std::trunc(distance);
        }
    }
    return best;
}

// The pitch from the eye to what the player is aiming at.
float AimedPitch(const vec3& eye, const vec3& forward)
{
    const vec3 target = TraceLine(eye, eye + forward * AIM_DISTANCE).endpos - eye;
    return -std::atan(target.z / std::max(DotProduct(target, forward), 1.0f)) / DEGREES_TO_RADIANS;
}

// From the normal view to first person, from there to the chase view, and back.
void Chase_ToggleViewMode_f()
{
    if (firstperson.Enabled()) {
        Cvar_Set(firstperson, "0");
        Cvar_Set(scr_ofsx, "0");
        Cvar_Set(r_drawviewmodel, "1");
        Cvar_Set(chase_active, "1");
    } else if (chase_active.Enabled()) {
        Cvar_Set(r_drawviewmodel, "1");
        Cvar_Set(chase_active, "0");
    } else {
        Cvar_Set(firstperson, "1");
        Cvar_Set(scr_ofsx, "9");
        Cvar_Set(r_drawviewmodel, "0");
    }
}

}  // namespace

void Chase_Init()
{
    Cvar_RegisterVariables(
        {&chase_back, &chase_up, &chase_right, &chase_active, &chase_angle, &firstperson, &r_autodust, &r_dustspeed});
    Cmd_AddCommand("toggleviewmode", Chase_ToggleViewMode_f);
}

void Chase_Update()
{
    const vec3 eye = r_viewdef.origin;
    const bool overhead = chase_active.value == CHASE_OVERHEAD;
    if (!overhead && chase_active.value != CHASE_BEHIND) {
        if (const vec3* camera = Chase_FindCameraPoint(eye)) {
            r_viewdef.origin = *camera;
            r_viewdef.angles = PR_VectorToAngles(eye - *camera);
            r_viewdef.angles[PITCH] = -r_viewdef.angles[PITCH];
            return;
        }
    }

    const orientation axes = AngleVectors(overhead ? OVERHEAD_ANGLES : cl.viewangles);
    vec3 destination = eye - chase_back.value * axes.forward - chase_right.value * axes.right;
    destination.z = eye.z + chase_up.value;
    r_viewdef.angles[PITCH] = overhead ? chase_angle.value : AimedPitch(eye, axes.forward);
    r_viewdef.origin = TraceLine(eye, destination).endpos;
}

int Chase_AddCameraPoint(const vec3& position)
{
    if (camera_point_count == std::ssize(camera_points))
        return 0;
    camera_points[camera_point_count] = position;
    return ++camera_point_count;
}
