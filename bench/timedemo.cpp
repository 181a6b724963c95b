// Whole frames: `timedemo` of the sample game's tour, and the texture binds of its views.

#include <GL/gl.h>

#include <set>
#include <thread>
#include <utility>

#include "bench/code_sampler.h"
#include "bench/measure.h"
#include "bench/sample_client.h"
#include "bench/suites.h"
#include "client/state.h"
#include "core/command.h"
#include "core/keys.h"
#include "core/resources/texture_binding.h"
#include "core/scope_exit.h"
#include "core/text.h"
#include "host/host.h"
#include "platform/clock.h"
#include "render/world.h"

namespace {

// Plays the tour once to find the view with the most texture binds per texture, then several times
// for frame rate and processor time. The counting pass is kept apart because it draws the world a
// second time after each frame, which would spoil the timing. A timed_tour gets through loading in
// its constructor, so callers measure only what follows. Its rate can be read only after NextFrame
// has returned false, when the report has been printed.
constexpr int PASSES = 9;
constexpr int QUICK_FRAMES = 10;

constexpr double FEWEST_FRAMES_A_SECOND = 150;
constexpr double LARGEST_OWN_SHARE = 0.25;
constexpr int MOST_BINDS_PER_TEXTURE = 2;

struct bind_count {
    int binds = 0;
    std::set<unsigned> textures;

    // A view without binds counts as 0, which avoids dividing by zero.
    double PerTexture() const { return textures.empty() ? 0 : binds / static_cast<double>(textures.size()); }
};

// It is shared because CountBind stands in for a GL function and has no argument that could carry
// the totals.
bind_count counted;

void CountBind(unsigned target, unsigned texture)
{
    counted.binds++;
    counted.textures.insert(texture);
    // The bind is still carried out, so the world is drawn with its proper textures.
    glBindTexture(target, texture);
}

// Repeats the world pass of the frame that has just been drawn.
bind_count CountWorldBinds()
{
    const auto counting = ScopedValue(bind_texture, &CountBind);
    R_DrawWorldModel();
    // Hands over the totals and clears them in one step, so that the next view starts from zero.
    return std::exchange(counted, {});
}

// Plays the tour as the main loop would, and waits for each picture as a window's swap would.
class timed_tour {
public:
    // Loads the level.
    explicit timed_tour(sample_client& playing) : client(playing)
    {
        client.Run("timedemo tour");
        key_dest = key_destination::game;
        // Runs frames until the client is fully signed on. The second condition ends the loop if
        // the tour stops before that.
        while (cls.signon != SIGNON_COMPLETE && NextFrame()) {
        }
    }

    // False when the tour has ended.
    bool NextFrame()
    {
        // Equality makes this queue the command just once, at the tenth call; the frames spent
        // loading count too.
        if (quick_run && ++frames == QUICK_FRAMES)
            Cbuf_AddText("stopdemo\n");
        const double now = Sys_Seconds();
        // Passes the real time since the previous call and stores the present time for the next.
        // The first step is counted from the making of this object.
        Host_Frame(static_cast<float>(now - std::exchange(last_frame, now)));
        glFinish();
        return cls.timedemo;
    }

    // As `timedemo` has reported it.
    double FramesASecond() const
    {
        constexpr std::string_view BEFORE_RATE = " seconds ";
        const std::string output = client.TakeOutput();
        // Searches from the end, so that the latest report counts. From text such as "8.0 seconds
        // 160.5 fps" the rate read is 160.5, as stod stops at the first character that is not part
        // of the number.
        const std::size_t report = output.rfind(BEFORE_RATE);
        if (report == std::string::npos)
            throw std::runtime_error("the tour did not play:\n" + output);
        return std::stod(output.substr(report + BEFORE_RATE.size()));
    }

private:
    sample_client& client;
    double last_frame = Sys_Seconds();
    int frames = 0;
};

bind_count WorstViewOfTour(sample_client& client)
{
    bind_count worst;
    for (timed_tour tour(client); tour.NextFrame();) {
        // Views are compared by ratio, not by number of binds: 30 binds of 10 textures are worse
        // than 100 of 50.
        if (const bind_count view = CountWorldBinds(); view.PerTexture() > worst.PerTexture())
            worst = view;
    }
    return worst;
}

void PrintFrameRows(sample_client& client)
{
    // The sampler watches the thread that makes it, so it is made here, on the thread that runs
    // the frames. Its samples add up over all passes.
    const code_sampler sampler;
    std::vector<double> rates(quick_run ? 1 : PASSES);
    int frames = 0;
    double cpu_seconds = 0;
    for (double& rate : rates) {
        timed_tour tour(client);
        // Switched on only after the tour's constructor, so that loading the level is not sampled.
        sampler.Switch(true);
        // This counts the driver's threads as well, unlike the sampler, which follows the main
        // thread alone.
        cpu_seconds += CpuSeconds([&] {
            while (tour.NextFrame())
                frames++;
        });
        sampler.Switch(false);
        rate = tour.FramesASecond();
    }

    // The processor time is an average over all passes: 28.8 seconds over 1,440 frames make 20 ms
    // each. The client's constructor has put LP_NUM_THREADS in the environment, so getenv finds
    // it.
    PrintRow({.what = "`timedemo` of the sample at 640 x 480 on the software driver",
              .target = "150 frames a second",
              .measured = COM_Format("%.0f a second (%.1f ms of processor each, over %s driver threads)", Median(rates),
                                     cpu_seconds / frames * 1e3, getenv("LP_NUM_THREADS")),
              .met = Median(rates) >= FEWEST_FRAMES_A_SECOND});
    PrintRow({.what = "Our own code's share of the main thread's time in it",
              .target = "at most 25%",
              .measured = COM_Format("%.0f%%", sampler.OwnShare() * 100),
              .met = sampler.OwnShare() <= LARGEST_OWN_SHARE});
}

}  // namespace

void MeasureTimedemo()
{
    sample_client client(std::thread::hardware_concurrency());

    // This pass also has the driver compile its shaders.
    const bind_count worst = WorstViewOfTour(client);
    PrintFrameRows(client);
    PrintRow({.what = "Texture binds in the world pass, in the tour's worst view",
              .target = "at most twice the distinct textures and lightmaps",
              .measured = COM_Format("%.2f times (%i for %zu)", worst.PerTexture(), worst.binds, worst.textures.size()),
              .met = worst.PerTexture() <= MOST_BINDS_PER_TEXTURE});
}
