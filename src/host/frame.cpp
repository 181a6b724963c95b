// The host frame: one turn of input, commands, network, server, client, picture and sound.

#include <algorithm>
#include <new>
#include <utility>

#include "client/capture.h"
#include "client/client.h"
#include "client/input.h"
#include "client/lights.h"
#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "core/random.h"
#include "host/host.h"
#include "net/net.h"
#include "platform/clock.h"
#include "platform/terminal.h"
#include "render/view.h"
#include "server/server.h"
#include "sound/cd_audio.h"
#include "sound/sound.h"

namespace {

constexpr float DEFAULT_MAX_FPS = 80;
constexpr double SHORTEST_FRAME = 0.001;
constexpr double LONGEST_FRAME = 0.1;
constexpr int FRAMES_PER_PROFILE = 1000;

// Clock readings, for host_speeds.
struct frame_stamps {
    double simulated = 0;
    double drawn = 0;
    double finished = 0;
};

struct frame_profile {
    double seconds = 0;
    int frames = 0;
};

frame_stamps stamps;
frame_profile profile;

int Milliseconds(double seconds)
{
    return Truncate(seconds * 1000);
}

// Advances real time and sets the frame's interval; false when it is too soon for another frame.
bool Host_FilterTime(float elapsed_seconds)
{
    host_state.real_time += elapsed_seconds;
    if (max_fps.value < 1)
        Cvar_SetValue(max_fps, DEFAULT_MAX_FPS);

    const double since_last_frame = host_state.real_time - host_state.old_real_time;
    if (!cls.timedemo && !Capture_IsOpen() && since_last_frame < 1.0 / max_fps.value)
        return false;
    host_state.old_real_time = host_state.real_time;

    const double scaled = slowmo.Enabled() ? since_last_frame * slowmo.value : since_last_frame;
    host_state.frame_interval =
        host_framerate.value > 0 ? host_framerate.value : std::clamp(scaled, SHORTEST_FRAME, LONGEST_FRAME);
    return true;
}

void Host_GetConsoleCommands()
{
    while (const auto line = Sys_ConsoleInput())
        Cbuf_AddText(*line + '\n');
}

// A local server gets the player's move before its frame; a remote one as soon as it can be sent.
void Simulate()
{
    if (sv.active)
        CL_WriteToServer();
    Host_GetConsoleCommands();
    if (sv.active)
        Host_ServerFrame();
    if (!sv.active)
        CL_WriteToServer();

    host_state.host_clock += host_state.frame_interval;
    if (CL_IsConnected())
        CL_ReadFromServer();
}

void UpdateSound()
{
    if (cls.signon == SIGNON_COMPLETE) {
        S_Update(view_origin, view_forward, view_right, view_up);
        CL_FadeDlights();
    } else {
        S_Update({}, {}, {}, {});
    }
    CDAudio_Update();
}

void PrintSpeeds(double previous_frame_finished)
{
    const int server = Milliseconds(stamps.simulated - previous_frame_finished);
    const int graphics = Milliseconds(stamps.drawn - stamps.simulated);
    const int sound = Milliseconds(stamps.finished - stamps.drawn);
    Con_Printf("%3i tot %3i server %3i gfx %3i snd\n", server + graphics + sound, server, graphics, sound);
}

void RunFrameSteps()
{
    Sys_PumpMessages();
    IN_Commands();
    host_state.scripts_started = true;
    Cbuf_Execute();
    NET_Poll();

    Simulate();
    stamps.simulated = Sys_Seconds();
    SCR_UpdateScreen();
    stamps.drawn = Sys_Seconds();
    UpdateSound();
    const double previous_frame_finished = std::exchange(stamps.finished, Sys_Seconds());

    if (host_speeds.Enabled())
        PrintSpeeds(previous_frame_finished);
    host_state.frame_count++;
}

// Memory that runs out where no reader refuses a file ends the game and never only the command: commands such as map,
// load and changelevel have changed the level before they take memory, and would leave it half-made.
void EndGameWithoutMemory()
{
    try {
        Host_Error("Out of memory");
    } catch (const frame_abort&) {
        // As below.
    }
}

void Host_RunFrame(float elapsed_seconds)
{
    COM_Rand();  // lets the timing stir the random numbers
    if (!Host_FilterTime(elapsed_seconds))
        return;
    try {
        RunFrameSteps();
    } catch (const frame_abort&) {
        // The game has been ended and the reason printed; the next frame starts afresh.
    } catch (const std::bad_alloc&) {
        EndGameWithoutMemory();
    }
}

void AddToProfile(double seconds)
{
    profile.seconds += seconds;
    if (++profile.frames < FRAMES_PER_PROFILE)
        return;
    const auto slots = sv_persistent.Clients();
    const auto clients = std::count_if(slots.begin(), slots.end(), [](const client_t& slot) { return slot.active; });
    Con_Printf("serverprofile: %2i clients %2i msec\n", static_cast<int>(clients),
               Milliseconds(profile.seconds / profile.frames));
    profile = {};
}

}  // namespace

void Host_Frame(float elapsed_seconds)
{
    if (!serverprofile.Enabled()) {
        Host_RunFrame(elapsed_seconds);
        return;
    }
    const double start = Sys_Seconds();
    Host_RunFrame(elapsed_seconds);
    AddToProfile(Sys_Seconds() - start);
}
