// AVI capture, as ffprobe and ffmpeg read its files.
#include "client/capture.h"

#include <GL/gl.h>

#include "core/host_state.h"
#include "core/text.h"
#include "render/screen.h"
#include "sample/writers/map.h"
#include "sample/writers/wav.h"
#include "sound/sound.h"
#include "tests/support/engine_process.h"
#include "tests/support/engine_test.h"
#include "tests/support/tones.h"

namespace {

// At three bytes a pixel a row takes 966 bytes, and AVI rows are filled up to a multiple of four,
// here 968.
constexpr int WIDTH = 322;  // its rows need padding
constexpr int HEIGHT = 240;
constexpr int RATE = 22050;

// Decodes the file with the given options; any complaint fails the test.
std::string Decode(const test_folder& folder, const std::string& name, const std::string& options)
{
    // With "-v error" ffmpeg stays silent unless something is wrong, which lets the empty output
    // below stand for success. "-y" lets a later call overwrite the earlier result.
    const std::string command = "ffmpeg -nostdin -v error -y -i " + folder.Path("capture/" + name) + ' ' + options;
    EXPECT_EQ(RunTool(command + ' ' + folder.Path("decoded")), "");
    return folder.Read("decoded");
}

// A line for each stream: its codec, frame rate and number of frames.
std::string Probe(const test_folder& folder, const std::string& name)
{
    // For sound the number of frames is the number of samples, and the frame rate reads 0/0.
    return RunTool("ffprobe -v error -show_entries stream=codec_name,r_frame_rate,nb_frames -of csv=p=0 " +
                   folder.Path("capture/" + name));
}

// Brings up a client in a bare room with a known tone at hand, and waits for the console to go,
// since frames under it are not captured.
class Capture : public engine_test {
protected:
    Capture()
    {
        map_source map;
        map.Room({-128, -128, 0}, {128, 128, 128}).Entity("info_player_start", {0, 0, 24});
        folder.Write("maps/room.bsp", BuildMap(map).bsp);
        // A period is 22050 / 441 = 50 samples. The loop from the first sample keeps the tone
        // sounding to the end of a capture, which lasts 24 seconds in the slowest case.
        folder.Write("sound/tone.wav", WriteWav(Tone(441, 1, RATE), {.loop_start = 0}));
        StartClient({"-simsound", "-width", std::to_string(WIDTH)});
        EnterMap("room");
        RunUntilTheConsoleIsUp();
        // Silences what the level started, so that a capture holds just what the test plays, at
        // full volume.
        Run("stopsound; volume 1");
    }

    void RunUntilTheConsoleIsUp()
    {
        // The limit on frames keeps a console that stays down from hanging the tests.
        for (int frame = 0; frame < 100 && screen.console_height > 0; frame++)
            RunFrames(1);
    }

    // Blue, with a red top left corner.
    static void TakeTestCard()
    {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // OpenGL counts rows from the bottom, so starting at half the height covers the top. A
        // picture stored upside down would have its red corner at the bottom left.
        glScissor(0, HEIGHT / 2, WIDTH / 2, HEIGHT / 2);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // glClear obeys the scissor, so leaving it on would confine the next card's blue to the
        // corner.
        glDisable(GL_SCISSOR_TEST);
        Capture_VideoFrame();
        S_Update({}, {}, {}, {});
    }

    recording SoundOf(const std::string& name) { return {Decode(folder, name, "-f s16le"), RATE}; }
};

TEST_F(Capture, PicturesAreTheRightWayUpInTheRightColours)
{
    for (const auto& [code, codec] : {std::pair{"0", "rawvideo"}, {"MJPG", "mjpeg"}, {"xvid", "mpeg4"}}) {
        SCOPED_TRACE(code);
        Run(COM_Format("capture_codec %s; capture_start clips/card", code));
        for (int frame = 0; frame < 3; frame++)
            TakeTestCard();
        EXPECT_EQ(Run("capture_stop"), "Stopped capturing\n");

        // Three frames at 30 a second are 0.1 seconds, hence 2205 samples.
        EXPECT_EQ(Probe(folder, "clips/card.avi"), COM_Format("%s,30/1,3\npcm_s16le,0/0,2205\n", codec));
        const std::string pixels = Decode(folder, "clips/card.avi", "-f rawvideo -pix_fmt rgb24");
        ASSERT_EQ(pixels.size(), 3u * WIDTH * HEIGHT * 3);
        // The points lie about 20 pixels or more from the borders between colours, where lossy
        // codecs smear. The tolerance of 8 covers their rounding elsewhere.
        for (const auto& [x, y] : {std::pair{20, 20}, {140, 100}, {180, 100}, {20, 220}, {300, 220}}) {
            // Skipping two whole pictures of HEIGHT rows lands in the third, so codecs that build
            // on earlier pictures are tested too.
            const byte_span pixel = AsBytes(pixels).subspan(((2 * HEIGHT + y) * WIDTH + x) * 3);
            const bool red = x < WIDTH / 2 && y < HEIGHT / 2;
            EXPECT_NEAR(pixel[0], red ? 255 : 0, 8) << x << ' ' << y;
            EXPECT_NEAR(pixel[2], red ? 0 : 255, 8) << x << ' ' << y;
        }
    }
}

// Deliberately, no sound is lost at low frame rates, and none drifts against the pictures.
TEST_F(Capture, SoundStaysInStepAtAnyFrameRateAndAcrossAPause)
{
    // The first rate gives about 735.7 samples a frame, so rounding each frame alone would drift;
    // the second makes one frame last two seconds.
    for (const double fps : {29.97, 0.5}) {
        SCOPED_TRACE(fps);
        Run(COM_Format("stopsound; capture_fps %f; capture_start step", fps));
        EXPECT_NEAR(host_framerate.value, 1 / fps, 1e-6);
        for (int frame = 0; frame < 12; frame++) {
            if (frame == 3)
                Run("play2 tone");
            // A card taken with the console down must add neither picture nor sound. Thirteen are
            // taken, and the length below allows for twelve.
            if (frame == 7) {
                screen.console_height = 1;
                TakeTestCard();
                screen.console_height = 0;
            }
            TakeTestCard();
        }
        Run("capture_stop");

        const recording sound = SoundOf("step.avi");
        EXPECT_NEAR(sound.left.size(), 12 / fps * RATE, 1);
        // The tone starts before the fourth card that counts, so three frames precede it: 6
        // seconds at 0.5 frames a second.
        EXPECT_NEAR(sound.OnsetSeconds(), 3 / fps, 0.001);
        // Some four samples, enough for the tone's own crossings of zero but not for a hole
        // between two frames.
        EXPECT_LT(sound.LongestGapSeconds(), 0.0002);
        EXPECT_NEAR(sound.Pitch(), 441, 1);
    }
}

// On purpose, `capture_stop` works with the console down, and a second `capture_start` finishes the open file;
// the open file would otherwise be left unfinished.
TEST_F(Capture, TheOpenFileIsFinishedByAnotherStartAndByAStopWithTheConsoleDown)
{
    Run("capture_start first");
    RunFrames(4);
    Run("capture_start second");
    // Four frames of 735 samples each make 2940.
    EXPECT_EQ(Probe(folder, "first.avi"), "rawvideo,30/1,4\npcm_s16le,0/0,2940\n");

    RunFrames(2);
    Run("toggleconsole");
    RunFrames(3);
    EXPECT_EQ(Run("capture_stop; capture_stop"), "Stopped capturing\nNot capturing\n");
    EXPECT_EQ(host_framerate.value, 0);
    // Three more frames ran under the console, yet only the two before it are in the file.
    EXPECT_TRUE(Contains(Probe(folder, "second.avi"), "rawvideo,30/1,2\n"));
}

TEST_F(Capture, WhatCannotWorkIsRefusedAtTheStart)
{
    // An existing file shows that a refusal comes before anything is overwritten, and it also
    // serves as the "folder" that cannot be opened.
    folder.Write("capture/kept.avi", "precious");
    const std::pair<const char*, const char*> cases[] = {
        {"capture_start ../../escape", "not a name inside the game folder"},
        {"capture_start kept.avi/below", "Error opening"},
        {"capture_codec NOPE; capture_start kept", "unknown compressor \"NOPE\""},
        // Deliberately refused: a rate that is not positive would give a frame time that is infinite or negative.
        {"capture_fps 0; capture_start kept", "capture_fps must be positive"},
        {"capture_fps -30; capture_start kept", "capture_fps must be positive"},
    };
    // Settings last from one case to the next: NOPE is still the codec when the rates are tried,
    // and the complaint about the rate must appear all the same.
    for (const auto& [commands, message] : cases) {
        EXPECT_TRUE(Contains(Run(commands), message));
        EXPECT_FALSE(Capture_IsOpen() || host_framerate.Enabled());
    }
    EXPECT_EQ(folder.Read("capture/kept.avi"), "precious");
}

TEST_F(Capture, CapturedemoRecordsTheDemoAndQuits)
{
    Run("disconnect; record short room");
    RunFrames(60);
    Run("stop");

    // The capture runs in a process of its own with its own folder, because the command ends the
    // program; the demo and its map are copied there.
    const test_folder other;
    other.AddSampleGame();
    other.Write("vexal.rc", "capture_codec MJPG; capture_fps 10; capturedemo short.dem\n");
    for (const char* name : {"short.dem", "maps/room.bsp"})
        other.Write(name, folder.Read(name));
    engine_process engine(other, {"-window", "-width", "320", "-height", "240"});
    EXPECT_EQ(engine.WaitForExit(), 0) << engine.Output() << engine.Errors();

    // Three seconds, less the sign-on and the time that the console takes to rise.
    const std::size_t frames = Decode(other, "short.avi", "-f rawvideo -pix_fmt gray").size() / (320 * 240);
    // The 60 recorded frames last three seconds, at most 30 pictures at 10 a second.
    EXPECT_NEAR(frames, 22, 8);
    // Four bytes hold a 16-bit sample for both channels, and 1102.5 samples a picture at 10 a
    // second make 11025 a second.
    EXPECT_NEAR(Decode(other, "short.avi", "-f s16le").size() / 4, frames * 1102.5, 1);
}

}  // namespace
