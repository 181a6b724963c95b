// AVI capture. The game advances by one video frame per host frame, however long that takes to draw, and the mixer is
// driven by the frames taken instead of by the sound device.
#include "client/capture.h"

#include <utility>
#include <vector>

#include "client/client.h"
#include "client/demo.h"
#include "core/command.h"
#include "core/console.h"
#include "core/file_writer.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/text.h"
#include "platform/audio.h"
#include "platform/avi.h"
#include "render/frame_pixels.h"
#include "render/screen.h"
#include "server/server.h"
#include "sound/sound.h"

namespace {

// Writes drawn frames and mixed sound to an AVI file, with the picture count as the clock for
// both. StartCapture checks the request and closes any earlier file, then Capture_Open creates the
// writer and fixes the host's frame time. From then on Capture_VideoFrame counts pictures,
// Capture_AdvanceSoundTime moves the sound clock by what they are worth, and Capture_AudioFrame
// gathers samples until the sound has caught up. Capture_Close writes the rest and resets the
// shared state.
constexpr int CODEC_CODE_LENGTH = 4;
constexpr int MAX_CAPTURE_FPS = 1000;

cvar capture_codec{.name = "capture_codec", .string = "0", .archive = true};
cvar capture_fps{.name = "capture_fps", .string = "30.0", .archive = true};

struct capture_state {
    // Null means that no capture is open; Capture_IsOpen looks at nothing else.
    std::unique_ptr<AviWriter> writer;
    avi_settings settings;
    recording_paths place;
    std::int64_t video_frames = 0;
    std::int64_t sound_frames = 0;  // taken from the mixer, the collected ones included
    std::vector<std::int16_t> collected;
    frame_pixels picture;
};

capture_state capture;

// Reckoned from the totals, since a frame's worth is seldom a whole number and rounding each would drift.
int SoundFramesOwed()
{
    const avi_settings& settings = capture.settings;
    // At 1000 frames a second and 44100 Hz a picture is worth 44.1 sound frames: ten are worth
    // 441, where rounding each would give 440. The result is negative when the sound is ahead.
    const std::int64_t due = capture.video_frames * settings.sound_rate * AVI_RATE_SCALE / settings.scaled_frame_rate;
    return static_cast<int>(due - capture.sound_frames);
}

void Capture_WriteVideo(const frame_pixels& picture)
{
    // Only a picture that was written counts, so a failed one calls for no sound either.
    if (capture.writer->WriteVideoFrame(picture.width, picture.height, picture.bytes))
        capture.video_frames++;
    else
        Con_Printf("Problem capturing video frame!\n");
}

void Capture_WriteAudio()
{
    if (!capture.collected.empty() && !capture.writer->WriteAudio(capture.collected))
        Con_Printf("Problem capturing audio!\n");
    // Cleared after a failure too, so the same samples are not offered again.
    capture.collected.clear();
}

bool Capture_Open(avi_settings settings)
{
    COM_CreatePath(settings.path);
    const recording_paths place = COM_RecordingPaths(settings.path);
    // The writer works on the draft, while place keeps the target for messages and for the commit
    // in Capture_Close.
    settings.path = place.draft;
    avi_opening opening = Sys_OpenAviWriter(settings);
    if (!opening.writer) {
        Con_Printf("Error opening %s: %s\n", place.target.c_str(), opening.error.c_str());
        return false;
    }
    // Replacing the whole state also sets both totals back to 0. It happens only once the writer
    // exists, so a failed opening leaves no capture open.
    capture = {.writer = std::move(opening.writer), .settings = settings, .place = place};
    Cvar_SetValue(host_framerate, 1 / capture_fps.value);
    return true;
}

bool StartCapture(const std::string& name)
{
    // Rounded to the nearest whole number. A tiny positive capture_fps can become 0 here and is
    // refused, which keeps the division in SoundFramesOwed from dividing by zero.
    const int scaled_frame_rate = Truncate(capture_fps.value * AVI_RATE_SCALE + 0.5);
    if (scaled_frame_rate <= 0 || capture_fps.value > MAX_CAPTURE_FPS) {
        Con_Printf("capture_fps must be positive, and at most %i\n", MAX_CAPTURE_FPS);
        return false;
    }
    const std::optional<std::string> path = COM_GamePath("capture/" + COM_DefaultExtension(name, ".avi"));
    if (!path || !COM_IsSafeName(name)) {
        Con_Printf("%s is not a name inside the game folder\n", name.c_str());
        return false;
    }

    // Comes after the checks, so a refused command leaves a running capture alone.
    Capture_Close();
    Con_Printf("Output to: %s\n", path->c_str());
    // A value that starts with 0 asks for no codec; any other is cut to its first four characters.
    const std::string codec = capture_codec.string;
    const pixel_rect area = VID_GetClientRect();
    return Capture_Open({.path = Sys_ResolvePath(*path),
                         .codec = codec.starts_with('0') ? "" : codec.substr(0, CODEC_CODE_LENGTH),
                         .width = area.width,
                         .height = area.height,
                         .scaled_frame_rate = scaled_frame_rate,
                         .sound_rate = S_OutputRate()});
}

void Capture_Start_f()
{
    if (Cmd_Argc() != 2)
        Con_Printf("capture_start <filename>: Start capturing to named file.\n");
    else
        StartCapture(Cmd_Argv(1));
}

void Capture_Stop_f()
{
    // Asked before closing, which resets the state that holds the answer.
    const bool was_open = Capture_IsOpen();
    Capture_Close();
    Con_Printf(was_open ? "Stopped capturing\n" : "Not capturing\n");
}

void Capture_Demo_f()
{
    if (Cmd_Argc() != 2) {
        Con_Printf("capturedemo <demoname> : capture <demoname>.dem then exit\n");
        return;
    }
    std::string name = Cmd_Argv(1);
    // The comparison ignores case, so "intro.DEM" becomes "intro" as well.
    if (COM_Lowercase(name).ends_with(".dem"))
        name.erase(name.rfind('.'));
    Con_Printf("Capturing %s.dem\n", name.c_str());
    // Playback has to start first, since the next line captures only if it did. The flag then
    // tells Capture_DemoDone to quit at the end.
    CL_PlayDemo_f();
    cls.capture_demo = cls.demo_playback && StartCapture(name + ".avi");
}

}  // namespace

void Capture_Init()
{
    Cmd_AddCommands({
        {"capture_start", Capture_Start_f},
        {"capture_stop", Capture_Stop_f},
        {"capturedemo", Capture_Demo_f},
    });
    Cvar_RegisterVariables({&capture_codec, &capture_fps});
}

bool Capture_IsOpen()
{
    return capture.writer != nullptr;
}

void Capture_Close()
{
    if (!Capture_IsOpen())
        return;
    // Sound that was still waiting for its picture must reach the writer before the file is
    // finished.
    Capture_WriteAudio();
    // Commit is tried only when the writer finished without an error.
    if (!capture.writer->Finish() || !capture.place.Commit())
        Con_Printf("Couldn't finish writing %s\n", capture.place.target.c_str());
    // Comes after the message above, which still needs the target path.
    capture = {};
    Cvar_SetValue(host_framerate, 0);
}

bool Capture_Active()
{
    // While the game is hidden neither pictures nor sound are taken, so both totals stand still
    // together.
    return Capture_IsOpen() && screen.console_height == 0 && !screen_updates_disabled && !screen.loading_plaque_drawing;
}

void Capture_VideoFrame()
{
    if (!Capture_Active())
        return;
    SCR_ReadFrame(capture.picture, color_order::bgr);
    Capture_WriteVideo(capture.picture);
}

void Capture_AudioFrame(std::span<const std::int16_t> samples)
{
    if (!Capture_Active() || capture.settings.sound_rate == 0)
        return;
    capture.collected.insert(capture.collected.end(), samples.begin(), samples.end());
    // The span counts left and right separately: 2940 samples are 1470 sound frames.
    capture.sound_frames += std::ssize(samples) / AUDIO_CHANNELS;
    // Samples are held back until the sound has caught up with the pictures, then written in one
    // piece.
    if (SoundFramesOwed() <= 0)
        Capture_WriteAudio();
}

bool Capture_AdvanceSoundTime(int& sound_time)
{
    if (!Capture_Active())
        return false;
    // With a sound rate of 0 nothing is ever owed, and the clock stands still.
    sound_time += SoundFramesOwed();
    return true;
}

void Capture_DemoDone()
{
    // The flag is cleared before anything else, so a further call during the shutdown below would
    // return here.
    if (!std::exchange(cls.capture_demo, false))
        return;
    // The file has to be finished before the program quits.
    Capture_Stop_f();
    CL_Disconnect();
    Host_ShutdownServer();
    Sys_Quit();
}
