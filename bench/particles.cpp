// Moving and drawing snow, against a bare loop that draws the same quads.

#include "render/particles/particles.h"

#include <map>

#include "bench/measure.h"
#include "bench/sample_client.h"
#include "bench/suites.h"
#include "client/state.h"
#include "core/text.h"
#include "render/gl_state.h"
#include "render/particles/effects.h"
#include "render/particles/particle.h"
#include "render/view.h"

namespace {

// Times the engine's particle code against a plain loop that draws the same flakes as quads. The
// snow is made once: the engine gets it back into its pool before each round, and the bare loop
// draws corners worked out from it beforehand. The view must be set up first, because the flakes
// are placed in the loaded level and the corners follow the view's axes. Both sides are timed by
// the same function, so both pay for finishing the picture.
constexpr std::size_t FLAKES = 10'000;
constexpr double UPDATE_SECONDS = 1.0 / 150;
// Scales a flake's size to the distance from its centre to an edge: size 4 reaches 3 units each
// way, a quad 6 units wide.
constexpr float BILLBOARD_REACH = 0.75f;

constexpr double MOST_COST = 1.5;

struct bare_quad {
    rgba color;
    std::array<vec3, 4> corners;
};

using quads_by_texture = std::map<int, std::vector<bare_quad>>;

// Snow is the hard case: its flakes have three textures, in no order.
std::vector<particle_t> MakeSnow()
{
    R_ResetParticles();
    R_SnowFall({}, {}, FLAKES);
    // Every origin is replaced, so where the snowfall put the flakes does not matter.
    for (particle_t& flake : particle_pool.Live())
        flake.origin = sample_client::AnywhereInCourt();
    // This is a copy, since the rounds empty the pool and move what is in it.
    return {particle_pool.Live().begin(), particle_pool.Live().end()};
}

quads_by_texture QuadsOf(std::span<const particle_t> flakes)
{
    // Grouping by texture lets the bare loop bind each texture just once, however mixed the flakes
    // are.
    quads_by_texture quads;
    for (const particle_t& flake : flakes) {
        const vec3 up = view_up * (flake.size * BILLBOARD_REACH);
        const vec3 right = view_right * (flake.size * BILLBOARD_REACH);
        const vec3& at = flake.origin;
        quads[flake.texture].push_back(
            {{flake.color.red, flake.color.green, flake.color.blue, static_cast<byte>(flake.alpha)},
             {at + up + right, at - up + right, at - up - right, at + up - right}});
    }
    return quads;
}

void DrawBare(const quads_by_texture& all)
{
    gl_pass pass;
    // Adding colors gives the same picture in any order, so drawing texture by texture changes
    // nothing, and without depth writes no flake hides another.
    pass.Modulate().NoDepthWrites().Blend(GL_SRC_ALPHA, GL_ONE);
    for (const auto& [texture, quads] : all) {
        // GL allows no binding between glBegin and glEnd, so each texture gets a batch of its own.
        GL_Bind(texture);
        glBegin(GL_QUADS);
        for (const auto& [color, corners] : quads) {
            glColor4ub(color.red, color.green, color.blue, color.alpha);
            GL_TexturedVertex(0, 1, corners[0]);
            GL_TexturedVertex(0, 0, corners[1]);
            GL_TexturedVertex(1, 0, corners[2]);
            GL_TexturedVertex(1, 1, corners[3]);
        }
        glEnd();
    }
}

void MoveAndDraw()
{
    R_MoveParticles();
    R_DrawParticleList(particle_medium::liquid);
    R_DrawParticleList(particle_medium::air);
}

template <typename Draw>
double DrawingSeconds(Draw draw)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Waits for the clear and anything still queued, so that it is not charged to the drawing.
    glFinish();
    return CpuSeconds([&] {
        draw();
        // GL may only have queued the commands, so without this wait part of their cost would fall
        // outside the measurement.
        glFinish();
    });
}

}  // namespace

void MeasureParticles()
{
    sample_client client;
    client.LookAcrossCourt();
    client.Run("gl_particle_limiter 0");  // or the engine would leave out the farthest
    // No frames run during the rounds, so the step between the two client times is set by hand to
    // that of 150 frames a second.
    cl.oldtime = cl.time - UPDATE_SECONDS;
    const std::vector<particle_t> snow = MakeSnow();
    const quads_by_texture quads = QuadsOf(snow);

    const auto engine_round = [&] {
        // Refilling stays outside the timing, and gives each round the same flakes in the same
        // places instead of letting the movement add up.
        R_ResetParticles();
        for (const particle_t& flake : snow)
            particle_pool.Add(flake);
        return DrawingSeconds(MoveAndDraw);
    };
    const auto seconds = MedianSeconds({engine_round, [&] { return DrawingSeconds([&] { DrawBare(quads); }); }});
    // The pool still holds what the last engine round left. Fewer than 9,900 flakes would mean
    // that the engine had less to draw than the bare loop.
    if (particle_pool.Live().size() < FLAKES * 99 / 100)
        throw std::runtime_error("the snow did not last");

    const double ours = seconds[0], bare = seconds[1];
    PrintRow({.what = "10,000 particles, moved and drawn",
              .target = "at most 1.5 times a bare GL loop",
              .measured = COM_Format("%.2f times (%.1f ms against %.1f)", ours / bare, ours * 1e3, bare * 1e3),
              .met = ours <= MOST_COST * bare});
}
