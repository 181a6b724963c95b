// Drawing sprites.
#include "render/sprites.h"

#include <algorithm>

#include "client/state.h"
#include "core/resources/model.h"
#include "core/resources/sprite.h"
#include "render/gl_state.h"
#include "render/view.h"
#include "server/trace.h"

namespace {

// Draws a sprite entity as a single textured quad. The entity's frame number, wrapped into range,
// picks a frame, and if that frame has end times, client time picks one of its pictures. The
// picture's edges then become corners along the entity's own axes or the view's, and the effect
// code decides whether walls may hide the quad.
const sprite_picture& R_GetSpriteFrame(const clentity_t& entity)
{
    const auto frames = entity.model->sprite->frames;
    const sprite_frame& frame = frames[static_cast<unsigned>(entity.frame) % frames.size()];
    if (frame.end_times.empty())
        return frame.pictures[0];

    // The last end time is the length of the cycle. With ends 0.1, 0.2 and 0.3, a time of 0.75
    // wraps to 0.15, and the first end beyond that is the second, so picture 1 shows.
    const double time = std::fmod(cl.time + entity.sync_base, frame.end_times.back());
    const auto showing = std::ranges::find_if(frame.end_times, [time](float end) { return end > time; });
    return frame.pictures[std::min(showing - frame.end_times.begin(), std::ssize(frame.pictures) - 1)];
}

bool IsDrawnOnTop(const clentity_t& entity)
{
    // Just under 1, so that rounding in the trace does not count as an obstacle.
    constexpr float UNOBSTRUCTED = 0.9999f;
    if (entity.effect_code == EFFECT_SPRITE_ON_TOP_IF_SEEN)
        return TraceLine(entity.origin, view_origin).fraction > UNOBSTRUCTED;
    return entity.effect_code == EFFECT_SPRITE_ON_TOP;
}

}  // namespace

void R_DrawSpriteEntity(const clentity_t& entity)
{
    const sprite_picture& picture = R_GetSpriteFrame(entity);
    const orientation axes = entity.model->sprite->type == SPRITE_ORIENTED
                                 ? AngleVectors(entity.angles)
                                 : orientation{view_forward, view_right, view_up};
    const auto corner = [&](float across, float height) {
        return entity.origin + (axes.right * across + axes.up * height) * entity.scale;
    };

    gl_pass pass;
    pass.NoDepthWrites().Modulate().Color(COLOR_WHITE, entity.alpha);
    if (IsDrawnOnTop(entity))
        pass.Disable(GL_DEPTH_TEST);
    GL_Bind(picture.texture_number);
    glBegin(GL_QUADS);
    GL_TexturedVertex(0, 1, corner(picture.left, picture.down));
    GL_TexturedVertex(0, 0, corner(picture.left, picture.up));
    GL_TexturedVertex(1, 0, corner(picture.right, picture.up));
    GL_TexturedVertex(1, 1, corner(picture.right, picture.down));
    glEnd();
}
