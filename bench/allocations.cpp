// Allocations in steady play: a player of a local game who runs in circles, jumping and firing.

#include <thread>

#include "bench/allocation_counter.h"
#include "bench/measure.h"
#include "bench/sample_client.h"
#include "bench/suites.h"
#include "core/text.h"
#include "host/host.h"

namespace {

// Plays each of two levels with a scripted player and reports how many allocations this thread
// makes over a stretch of frames. The counter only grows, so a figure is the difference of two
// readings. Half as many frames run uncounted before each measured stretch.
constexpr int FRAMES = 300;
constexpr int QUICK_FRAMES = 3;

long AllocationsIn(int frames)
{
    const long before = AllocationCount();
    for (int frame = 0; frame < frames; frame++)
        Host_Frame(test_engine::FRAME_SECONDS);
    return AllocationCount() - before;
}

}  // namespace

void MeasureAllocations()
{
    sample_client client(std::thread::hardware_concurrency());
    // Starting the client is bound to allocate, so a zero here means that the counter is not
    // linked in, and each later figure would pass as a false zero.
    if (AllocationCount() == 0)
        throw std::runtime_error("allocations are not being counted");

    // Over 300 frames IsSteady lets 6 allocations pass, as 6 * 50 = 300, but not 7.
    const int frames = quick_run ? QUICK_FRAMES : FRAMES;
    for (const char* level : {"start", "summit"}) {
        client.EnterMap(level);
        client.Run("god; give s 255; show_fps 1; +forward; +left; +jump; +attack");

        AllocationsIn(frames / 2);  // at first, lists grow and sounds load
        const long allocations = AllocationsIn(frames);
        PrintRow({.what = COM_Format("Allocations in steady play of the level \"%s\"", level),
                  .target = "none per frame",
                  .measured = COM_Format("%li in %i frames", allocations, frames),
                  .met = IsSteady(allocations, frames)});
    }
}
