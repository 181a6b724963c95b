// Drawing textured particles: billboards, streaks and lines.
#include <utility>

#include "client/dust.h"
#include "client/temp_entities.h"
#include "render/draw.h"
#include "render/flares.h"
#include "render/gl_state.h"
#include "render/particles/recipe.h"
#include "render/view.h"

namespace {

constexpr float BILLBOARD_REACH = 0.75f;  // from the middle to an edge, in sizes
constexpr float FARTHEST_IN_SIZES = 600;
constexpr int QUADS_PER_BATCH = 1024;

struct particle_quad {
    rgba color;
    std::array<vec3, 4> corners;
};

// Draws quads many at a time, since a change of texture costs the driver several quads' worth. Additive ones give the
// same sum in any order, so a run of them is drawn texture by texture; all others keep their order.
class quad_batch {
public:
    quad_batch() { pass.NoFog().Modulate().NoDepthWrites(); }
    ~quad_batch() { Flush(); }

    void Flush()
    {
        const auto waiting = std::span(order).first(std::exchange(count, 0));
        if (additive)
            std::ranges::sort(waiting);
        for (auto next = waiting.begin(); next != waiting.end();) {
            const int texture = next->first;
            GL_Bind(texture);
            glBegin(GL_QUADS);
            for (; next != waiting.end() && next->first == texture; ++next)
                Emit(quads[next->second]);
            glEnd();
        }
    }

    void UseBlendingOf(const particle_t& particle)
    {
        if (particle.additive == additive)
            return;
        Flush();
        additive = particle.additive;
        pass.Blend(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    }

    void Add(const particle_t& particle, const std::array<vec3, 4>& corners)
    {
        const rgba& color = particle.color;
        order[count] = {particle.texture, count};
        quads[count] = {{color.red, color.green, color.blue, DrawnAlpha(particle)}, corners};
        if (++count == QUADS_PER_BATCH)
            Flush();
    }

private:
    static byte DrawnAlpha(const particle_t& particle)
    {
        const byte alpha = static_cast<byte>(Truncate(particle.alpha));
        const bool capped = particle.alphamax != 0 && alpha > particle.alphamax;
        return capped ? static_cast<byte>(Truncate(particle.alphamax)) : alpha;
    }

    static void Emit(const particle_quad& quad)
    {
        glColor4ub(quad.color.red, quad.color.green, quad.color.blue, quad.color.alpha);
        GL_TexturedVertex(0, 1, quad.corners[0]);
        GL_TexturedVertex(0, 0, quad.corners[1]);
        GL_TexturedVertex(1, 0, quad.corners[2]);
        GL_TexturedVertex(1, 1, quad.corners[3]);
    }

    // Shared, since there is one batch at a time.
    static inline std::array<particle_quad, QUADS_PER_BATCH> quads;
    static inline std::array<std::pair<int, int>, QUADS_PER_BATCH> order;  // of each quad its texture and its index

    gl_pass pass;
    bool additive = false;
    int count = 0;
};

// One so near that it would fill the screen, or so far that it would be a speck.
bool IsBeyondLimiter(const particle_t& particle)
{
    const float sizes_away = VectorLength(particle.origin - view_origin) / particle.size;
    return gl_particle_limiter.Enabled() && (sizes_away < gl_particle_limiter.value || sizes_away > FARTHEST_IN_SIZES);
}

// Advances its spin.
std::array<vec3, 4> BillboardCorners(particle_t& particle)
{
    vec3 up = view_up;
    vec3 right = view_right;
    if (particle.spinrate != 0) {
        const float degrees = static_cast<float>(particle.spinangle * (cl.time - cl.oldtime));
        up = RotatePointAroundVector(view_forward, up, degrees);
        right = RotatePointAroundVector(view_forward, right, degrees);
        particle.spinangle += particle.spinrate;
    }
    const vec3 scale = (particle.scale.x != 0 ? particle.scale : vec3{1, 1, 1}) * (particle.size * BILLBOARD_REACH);
    const auto corner = [&](const vec3& to) {
        return particle.origin + vec3{to.x * scale.x, to.y * scale.y, to.z * scale.z};
    };
    return {corner(up + right), corner(right - up), corner(-up - right), corner(up - right)};
}

// A band that turns its face to the eye.
void R_DrawParticleStreak(const particle_t& particle, quad_batch& batch)
{
    if (particle.flaresize != 0 && COM_Chance(4, 100))
        R_AddFlareWhite(particle.origin, Below(particle.flaresize), FLARE_PLAIN, Below(100));
    const vec3& head = particle.origin;
    const vec3& tail = particle.origin2;
    const vec3 side = VectorNormalized(CrossProduct(head - tail, view_origin - tail)) * particle.size;
    batch.Add(particle, {head + side, tail + side, tail - side, head - side});
}

void DrawParticle(particle_t& particle, quad_batch& batch)
{
    batch.UseBlendingOf(particle);
    switch (particle.style) {
    case particle_style::billboard: batch.Add(particle, BillboardCorners(particle)); break;
    case particle_style::streak: R_DrawParticleStreak(particle, batch); break;
    case particle_style::line:
        // Green and blue change places, and any channel above 0 is at full strength; games choose colours for that.
        batch.Flush();
        CL_DrawLine(particle.origin, particle.origin2, particle.color.red, particle.color.blue, particle.color.green);
        break;
    }
}

}  // namespace

void R_DrawParticleList(particle_medium medium)
{
    AutoDust_Draw();
    const std::span<particle_t> live = particle_pool.Live();
    if (live.empty())
        return;

    quad_batch batch;
    for (auto particle = live.rbegin(); particle != live.rend(); ++particle) {
        const bool in_medium = (particle->contents == CONTENTS_EMPTY) == (medium == particle_medium::air);
        if (in_medium && (particle->style == particle_style::line || !IsBeyondLimiter(*particle)))
            DrawParticle(*particle, batch);
    }
}
