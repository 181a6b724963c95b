// A client of the sample game, with the game's own settings.

#include "bench/sample_client.h"

#include "bench/measure.h"
#include "core/random.h"
#include "render/scene.h"

// Starts a client with fixed settings, and offers a fixed view and random points within it. The
// environment is set before the client starts, so that the drivers find it. The last argument of
// setenv lets a thread count from outside stand, but always replaces the sound driver.
sample_client::sample_client(unsigned driver_threads)
{
    setenv("LP_NUM_THREADS", std::to_string(quick_run ? 1 : driver_threads).c_str(), false);
    setenv("SDL_AUDIODRIVER", "dummy", true);
    StartClient({"-width", quick_run ? "160" : "640", "-height", quick_run ? "120" : "480"});
    Run("exec default.cfg");
}

void sample_client::LookAcrossCourt()
{
    EnterMap("start");
    r_viewdef.origin = {0, 80, 120};
    r_viewdef.angles = {0, 90, 0};
    // The axes and the GL view are derived from the origin and angles, so these are set first.
    R_SetupViewAxes();
    R_SetupGLView();
}

vec3 sample_client::AnywhereInCourt()
{
    // Draws points with x from -200 to 200, y from 300 to 700 and z from 40 to 240 until one is in
    // an empty leaf, neither solid nor liquid. A level must be loaded.
    for (;;) {
        const vec3 point{COM_RandomFloat(400) - 200, 300 + COM_RandomFloat(400), 40 + COM_RandomFloat(200)};
        if (Mod_PointInLeaf(point, scene.world)->contents == CONTENTS_EMPTY)
            return point;
    }
}
