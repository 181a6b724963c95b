// Where a mesh is drawn: exactly at its entity, or gliding there over a tenth of a second.
#include "render/placement.h"

#include <algorithm>

#include "client/state.h"
#include "core/host_state.h"
#include "core/resources/model.h"
#include "render/gl_state.h"

namespace {

constexpr float GLIDE_SECONDS = 0.1f;
constexpr float SNAP_AFTER_SECONDS = 1;

// The player's body leans by only this part of the pitch of the view.
constexpr float PLAYER_PITCH_SHARE = 0.3f;

// Returns how far the glide to the target has come.
float Glide(smoothed_vector& glide, const vec3& target)
{
    const auto now = static_cast<float>(host_state.real_time);
    if (glide.start_time == 0 || now - glide.start_time > SNAP_AFTER_SECONDS)
        glide = {now, target, target};
    else if (target != glide.current)
        glide = {now, glide.current, target};
    return R_BlendProgress(glide.start_time, GLIDE_SECONDS);
}

float ShortestTurn(float degrees)
{
    return degrees > 180 ? degrees - 360 : degrees < -180 ? degrees + 360 : degrees;
}

}  // namespace

float R_BlendProgress(float start_time, float seconds)
{
    if (cl.paused)
        return 1;
    const float elapsed = static_cast<float>(host_state.real_time) - start_time;
    return std::clamp(elapsed * slowmo.value / seconds, 0.0f, 1.0f);
}

placement R_ExactPlacement(const clentity_t& entity)
{
    placement place{entity.origin, entity.angles, entity.scale};
    if (&entity == &CL_ViewEntity() && entity.model->type == model_type::alias)
        place.angles[PITCH] *= PLAYER_PITCH_SHARE;
    return place;
}

placement R_SmoothedPlacement(clentity_t& entity)
{
    placement place = R_ExactPlacement(entity);
    const float moved = Glide(entity.smoothed_origin, place.origin);
    place.origin = VectorLerp(entity.smoothed_origin.previous, place.origin, moved);

    const float turned = Glide(entity.smoothed_angles, place.angles);
    const vec3& from = entity.smoothed_angles.previous;
    for (int axis = 0; axis < 3; axis++)
        place.angles[axis] = from[axis] + turned * ShortestTurn(place.angles[axis] - from[axis]);
    return place;
}

void R_EntityTransform(const placement& place)
{
    GL_Place(place.origin, {-place.angles[PITCH], place.angles[YAW], place.angles[ROLL]});
    if (place.scale != 1)
        glScalef(place.scale, place.scale, place.scale);
}
