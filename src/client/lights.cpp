// The tables of dynamic lights and light styles.
#include "client/lights.h"

#include <algorithm>

#include "client/state.h"

// Keeps two fixed tables whose entries are reused in place. A dynamic light is claimed through
// SlotFor, shines while its radius is nonzero and its die time has not passed, and loses radius in
// CL_FadeDlights. CL_ClearLights puts both tables back to default entries.
std::array<dlight_t, MAX_DLIGHTS> cl_dlights;
std::array<lightstyle_t, MAX_LIGHTSTYLES> cl_lightstyles;

namespace {

bool IsShining(const dlight_t& light)
{
    return light.radius != 0 && light.die >= cl.time;
}

dlight_t& SlotFor(int key)
{
    // Key 0 means no owner, so it skips the search; it would otherwise match the first unowned
    // light, even one still shining.
    auto slot = key == 0 ? cl_dlights.end() : std::ranges::find(cl_dlights, key, &dlight_t::key);
    if (slot == cl_dlights.end())
        slot = std::ranges::find_if_not(cl_dlights, IsShining);
    return slot == cl_dlights.end() ? cl_dlights.front() : *slot;
}

}  // namespace

dlight_t& CL_AllocDlight(int key)
{
    return SlotFor(key) = {.key = key, .color = {1, 1, 1}};
}

dlight_t& CL_AddLight(int key, const vec3& origin, const light_recipe& recipe)
{
    dlight_t& light = CL_AllocDlight(key);
    light.origin = origin;
    light.radius = recipe.radius;
    light.die = static_cast<float>(cl.time + recipe.seconds);
    if (light.die < cl.time)  // rounding must not end it before its first frame
        light.die = std::nextafter(light.die, std::numeric_limits<float>::max());
    light.decay = recipe.decay;
    light.color = recipe.color;
    return light;
}

void CL_FadeDlights()
{
    const auto seconds = static_cast<float>(cl.time - cl.oldtime);
    for (dlight_t& light : cl_dlights) {
        // A radius that reaches 0 here frees the slot for SlotFor.
        if (IsShining(light))
            light.radius = std::max(light.radius - seconds * light.decay, 0.0f);
    }
}

void CL_ClearLights()
{
    cl_dlights.fill({});
    cl_lightstyles.fill({});
}
