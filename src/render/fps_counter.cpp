// The frames-per-second counter.
#include <algorithm>

#include "client/state.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/text.h"
#include "platform/clock.h"
#include "render/font.h"
#include "render/screen.h"
#include "render/screen_layers.h"
#include "render/variables.h"

namespace {

constexpr double REFRESH_SECONDS = 0.1;
// Means that no lowest rate is known yet. It is also the ceiling of the minimum, so while rates
// stay at 1000 or more, both extremes remain hidden.
constexpr int NO_LOWEST = 1000;

// The frames after a load are not typical, so they count for neither extreme.
constexpr int WARM_UP_FRAMES = 200;

struct {
    int shown = 0;
    double next_update = 0;  // client time
    double last_time = 0;    // of the previous frame
    float samples = 1;
    float mean = 0;
    int lowest = NO_LOWEST;
    int highest = 0;
} counter;

void AddSample(int fps)
{
    const auto sample = static_cast<float>(fps);
    counter.samples++;
    // The first sample seeds the mean, which would otherwise climb slowly from 0.
    if (counter.mean == 0)
        counter.mean = sample;
    // A running mean, in which a new sample weighs 1 / (samples + 1). With a mean of 60 and
    // samples at 1, a rate of 100 gives (60 + 100) / 2 = 80.
    counter.mean = (counter.mean * counter.samples + sample) / (counter.samples + 1);

    if (counter.samples < WARM_UP_FRAMES) {
        counter.highest = 0;
        counter.lowest = NO_LOWEST;
    } else if (fps != 0) {
        // A frame of more than two seconds rounds to 0 and is kept out of the extremes.
        counter.highest = std::max(counter.highest, fps);
        counter.lowest = std::min(counter.lowest, fps);
    }
}

}  // namespace

void SCR_RestartFPSStatistics()
{
    // Puts the count back into the warm-up, so the next AddSample clears both extremes. The mean
    // is kept and merely loses its weight.
    counter.samples = 0;
}

void SCR_SampleFPS()
{
    // The client's clock starts anew with every level.
    if (counter.next_update > cl.time + 1)
        counter.next_update = cl.time + REFRESH_SECONDS;

    const double now = Sys_Seconds();
    // Adding 0.5 rounds to the nearest: a frame of 16 ms gives 62.5 + 0.5 = 63.
    const int fps = Truncate(1 / (now - counter.last_time) + 0.5);
    counter.last_time = now;

    // The shown number and the croak message are held to about ten a second, while AddSample takes
    // every frame.
    if (counter.next_update < cl.time) {
        counter.shown = fps;
        counter.next_update = cl.time + REFRESH_SECONDS;
        if (static_cast<float>(fps) < fpscroak.value)
            Con_Printf(" %d FPS, %.0f Croak\n", fps, fpscroak.value);
    }
    AddSample(fps);
}

void SCR_DrawFPS()
{
    const int x = vid.width - 12 * GLYPH_SIZE;
    Draw_ColorString(x - GLYPH_SIZE, 0, COM_TempFormat("%3i FPS", counter.shown));
    Draw_ColorString(x, GLYPH_SIZE, COM_TempFormat("%d MFPS", Truncate(counter.mean)));
    if (counter.lowest != NO_LOWEST) {
        Draw_ColorString(x, 2 * GLYPH_SIZE, COM_TempFormat("%d LFPS", counter.lowest));
        Draw_ColorString(x, 3 * GLYPH_SIZE, COM_TempFormat("%d HFPS", counter.highest));
    }
}
