// The optional effects that belong to a view and not to anything in the map.
#include "render/eye_effects.h"

#include <algorithm>

#include "client/lights.h"
#include "client/state.h"
#include "client/temp_entities.h"
#include "client/variables.h"
#include "core/console.h"
#include "core/host_state.h"
#include "render/flares.h"
#include "render/gl_state.h"
#include "render/particles/particles.h"
#include "render/screen.h"
#include "render/variables.h"
#include "render/view.h"
#include "server/trace.h"

namespace {

// The values of gl_sun.
constexpr float SUN_BEHIND_SKY = 1;
constexpr float SUN_IN_THE_OPEN = 2;

constexpr float AIM_RANGE = 4096;

bool R_SunReachesSky(const vec3& eye, const vec3& sun)
{
    constexpr vec3 INTO_THE_CEILING{0, 0, 3};
    // A trace passes through the sky and stops at the rock behind it, so it usually ends inside the sky.
    const vec3 end = TraceLine(eye, sun).endpos;
    // The second test, 3 units higher, covers a trace that stops just short of a sky overhead.
    return CL_PointContents(end) == CONTENTS_SKY || CL_PointContents(end + INTO_THE_CEILING) == CONTENTS_SKY;
}

void AddSunFlares(const vec3& sun)
{
    // The callers have already decided whether the sun shows. A flare of another type would be
    // traced again when drawn, and the rock behind the sky would block it.
    R_AddFlareWhite(sun, 1800, FLARE_UNBLOCKED, 40);
    R_AddFlareWhite(sun, 400, FLARE_UNBLOCKED, 80);
    R_AddFlareWhite(sun, 2000, FLARE_UNBLOCKED, 10);
}

void AdjustToGlare(bool dazzled)
{
    constexpr float STEP = 0.001f;
    constexpr float STRONGEST = -0.2f;
    // The step is per call and not per second, so going from 0 to -0.2 takes about 200 calls, and
    // the way back as many.
    if (dazzled && dbrightness.value > STRONGEST)
        dbrightness.value -= STEP;
    else if (!dazzled && dbrightness.value < 0)
        dbrightness.value += STEP;
}

}  // namespace

void R_DrawSunFlare()
{
    if (!CL_IsConnected() || cls.demo_playback || coop.Enabled() || deathmatch.Enabled())
        return;
    // The sun is an offset from the eye, so it keeps its direction wherever the player walks.
    const vec3 sun = view_origin + vec3{gl_sun_x.value, gl_sun_y.value, gl_sun_z.value};
    if (gl_sun.value == SUN_BEHIND_SKY && R_SunReachesSky(view_origin, sun))
        AddSunFlares(sun);
    if (gl_sun.value == SUN_IN_THE_OPEN) {
        // A fraction of 1 means that the trace reached the sun without hitting anything.
        const bool seen = TraceLine(view_origin, sun).fraction == 1;
        if (seen) {
            AddSunFlares(sun);
            R_AddFlareWhite(sun, 100, FLARE_UNBLOCKED, 90);
        }
        // Called whether or not the sun is seen, since the brightness recovers only through calls
        // with false.
        AdjustToGlare(seen);
    }
}

void R_DrawLaserSight(const vec3& eye)
{
    const vec3 aim = AngleVectors(cl.viewangles).forward;
    // The beam starts 16 units ahead of the eye and 8 below it; seen from the eye itself, the line
    // would shrink to a point.
    const vec3 muzzle = eye + aim * 16 - vec3{0, 0, 8};
    const vec3 end = eye + aim * AIM_RANGE;
    R_AddFlare(end, 80, FLARE_UNBLOCKED, 155, {250, 100, 100});
    if (mod_lsig.value == 1)
        CL_DrawLine(muzzle, end, 0.7f, 0, 0);
}

void R_FlashlightDlights(const vec3& eye)
{
    constexpr int SPOT_KEY = 4000;
    constexpr int FIRST_BEAM_KEY = 421621;
    constexpr float BEAM_SPACING = 32;
    constexpr vec3 BEAM_OFFSET{32, 32, 32};

    const vec3 aim = AngleVectors(cl.viewangles).forward;
    const trace_t spot = TraceLine(eye, eye + aim * AIM_RANGE);
    // The light is pulled back 5 units from the surface it falls on. Its radius grows with
    // distance from 100 to 500: a wall 1024 units away is at fraction 0.25 and gets 200.
    CL_AddLight(SPOT_KEY, spot.endpos - aim * 5, {.radius = spot.fraction * 400 + 100, .seconds = 0.1f, .decay = 200});

    // The comparison is strict, so a mod_focus of 4 gives three lights, 32, 64 and 96 units along
    // the aim with radii 124, 128 and 132, and one of 1 or less gives none. Each has its own key,
    // counted from FIRST_BEAM_KEY.
    for (int i = 1; i < MAX_DLIGHTS && static_cast<float>(i) < mod_focus.value; i++) {
        const auto step = static_cast<float>(i);
        CL_AddLight(FIRST_BEAM_KEY + i, eye + aim * (BEAM_SPACING * step) + BEAM_OFFSET,
                    {.radius = 4 * step + 120, .seconds = 0.1f, .decay = 100});
    }
}

void R_DrawCloudLayer()
{
    if (!cloud_texture) {
        Con_Printf("no cloud tex\n");
        return;
    }
    const float reach = r_cloudscale.value;
    const float height = r_cloudz.value;
    gl_pass pass;
    // Without depth writes the sheet can't hide what is drawn after it.
    pass.NoFog().NoDepthWrites();
    GL_Bind(cloud_texture);
    glBegin(GL_QUADS);
    // The sheet is a square with sides of twice the reach, and the texture is stretched across it
    // once.
    GL_TexturedVertex(0, 1, {-reach, -reach, height});
    GL_TexturedVertex(0, 0, {reach, -reach, height});
    GL_TexturedVertex(1, 0, {reach, reach, height});
    GL_TexturedVertex(1, 1, {-reach, reach, height});
    glEnd();
}
