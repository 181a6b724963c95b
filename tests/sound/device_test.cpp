// What reaches the sound device: effects through either output, module music and CD tracks.
#include "core/command.h"
#include "core/text.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "sample/writers/tracker.h"
#include "sound/cd_audio.h"
#include "sound/output.h"
#include "tests/sound/sound_test.h"

namespace {

using Device = sound_test;

// 40 whole waves, at the rate of the ring.
file_bytes LoopingTone()
{
    // 0.04 s at 11025 Hz is 441 samples, which 40 periods of 11.025 samples fill exactly, so the
    // jump from the last sample back to sample 0 makes no step in the wave.
    return WriteWav(Tone(1000, 0.04, 11025, 0.25f), {.rate = 11025, .loop_start = 0});
}

TEST_F(Device, ALoopOnTheLeftKeepsItsPitchHasNoGapAndFadesWithDistance)
{
    EXPECT_TRUE(Contains(StartSound({}), "DirectSound initialized\nSound sampling rate: 11025\n"));
    sfx_t* tone = AddSound("tone.wav", LoopingTone());
    // -180 of the 300 units point along the right axis, a share of -0.6, so the left side gets 1 +
    // 0.6 and the right 1 - 0.6.
    S_StartSound(2, 1, tone, {240, -180, 0}, 1, 1);

    // Longer than the ring. At 300 units 0.8 is left, which the direction divides 1.6 to 0.4.
    const recording near = RecordAfresh(1.6);
    EXPECT_NEAR(near.Pitch(), 1000, 2);
    EXPECT_LT(near.LongestGapSeconds(), 0.0002);
    EXPECT_NEAR(near.LeftLevel(1000), 0.25 * 0.8 * 1.6, 0.015);
    EXPECT_NEAR(near.RightLevel(1000), 0.25 * 0.8 * 0.4, 0.005);

    // The same direction at 1200 units leaves 0.2. Entity and channel are the same too, so this
    // start replaces the near tone instead of adding to it.
    S_StartSound(2, 1, tone, {960, -720, 0}, 1, 1);
    EXPECT_NEAR(RecordAfresh(0.2).LeftLevel(1000), 0.25 * 0.2 * 1.6, 0.005);
    Run("stopsound");
    EXPECT_EQ(RecordAfresh(0.1).Peak(), 0);
}

TEST_F(Device, FilesThatSoxWroteKeepTheirPitch)
{
    StartSound({});
    // Writing a file makes sure that the folder exists before sox, which creates none, writes into
    // it.
    folder.Write("sound/placeholder", "");
    const std::pair<const char*, int> files[] = {
        {"-r 44100 -b 16", 440}, {"-r 8000 -b 8", 300}, {"-r 48000 -b 16", 700}};
    for (const auto& [format, hertz] : files) {
        RunTool(COM_Format("sox -n -c 1 %s %s/%d.wav synth 3 sine %d vol 0.2", format, folder.Path("sound").c_str(),
                           hertz, hertz));
        // Each sine lasts 3 seconds, so without stopsound the previous one would still sound under
        // the next.
        Run(COM_Format("stopsound; play %d", hertz));
        EXPECT_NEAR(RecordAfresh(0.3).Pitch(), hertz, hertz * 0.01) << format;
    }
}

TEST_F(Device, ThePrimaryBufferRunsAtTheRateOfTheEffects)
{
    // Record turns seconds into bytes with this rate and hands it to the recording, so a value
    // other than the device's would scale the measured pitch.
    device_rate = 11025;
    EXPECT_TRUE(Contains(StartSound({"-primarysound"}), "Using primary sound buffer\n"));
    AddSound("tone.wav", LoopingTone());
    Run("play tone");
    EXPECT_NEAR(RecordAfresh(0.3).Pitch(), 1000, 5);
}

TEST_F(Device, QueuedBlocksPlayAtTheChosenRateAndStopWhileBlocked)
{
    EXPECT_TRUE(
        Contains(StartSound({"-wavonly", "-sndspeed", "22050"}), "Wave sound initialized\nSound sampling rate: 22050"));
    // That is 2048 frames at most, checked after StartSound has already run one S_Update with its
    // own _snd_mixahead.
    EXPECT_LE(Sys_QueuedAudioFrames(audio_stream::effects), 8 * 256);
    AddSound("tone.wav", WriteWav(Tone(1000, 0.04, 22050), {.loop_start = 0}));
    Run("play tone");
    EXPECT_NEAR(RecordAfresh(0.5).Pitch(), 1000, 2);

    // Blocks nest: after two of them a single unblock leaves the output silent.
    S_BlockSound();
    S_BlockSound();
    S_UnblockSound();
    EXPECT_EQ(RecordAfresh(0.1).Peak(), 0);

    Run("developer 1");
    // This matches the remaining block, so the tone returns. The device went on playing silence
    // meanwhile, which leaves the mixer behind it, and that is the overrun reported.
    S_UnblockSound();
    EXPECT_GT(Record(0.3).Peak(), 0.4);
    EXPECT_TRUE(Contains(TakeOutput(), "Sound overrun\n"));
}

TEST_F(Device, WithoutOneTheEngineSaysSoAndGoesOn)
{
    // StartSound sets this variable without overwriting, so a path set beforehand stays in force.
    setenv("SDL_DISKAUDIOFILE", "/no/such/folder/device.raw", true);
    const std::string printed = StartSound({});
    EXPECT_TRUE(Contains(printed, "DirectSound failed to init\nwaveOutOpen failed\nWave sound failed to init\n"));
    // The exact match means that one of the four commands prints the line and the other three
    // print nothing.
    EXPECT_EQ(Run("play tone; playmod tune; stopsound; soundinfo"), "sound system not started\n");
}

TEST_F(Device, SoundMovesToAnotherWhenItGoesAway)
{
    // /dev/full can be opened but refuses every write, so the start succeeds and the device is
    // lost only once it plays.
    setenv("SDL_DISKAUDIOFILE", "/dev/full", true);
    StartSound({});
    AddSound("tone.wav", LoopingTone());
    Run("play tone");
    while (!Sys_AudioDeviceLost())
        Sys_Sleep();

    // No Update ran while waiting, so the engine first acts on the loss in the Update below, when
    // the path is writable again and is the one Record reads.
    setenv("SDL_DISKAUDIOFILE", (folder.Base() + "/device.raw").c_str(), true);
    Update();
    // The tone is not started a second time, so hearing it shows that a playing channel survives
    // the change of device.
    EXPECT_NEAR(RecordAfresh(0.3).Pitch(), 1000, 2);
}

// The two modules differ by an octave, so the pitch alone tells which one plays: low.mod is asked
// for by name and high.mod is the fall-back.
class Music : public sound_test {
protected:
    // The instrument's wave is 32 samples long, so 8363 samples a second give about 261.3 Hz.
    // Twelve semitones more double that.
    static constexpr double LOW = 8363.0 / 32;
    static constexpr double HIGH = 2 * LOW;

    Music()
    {
        // The title holds conversion signs because it must be printed as plain text, never used as
        // a format.
        AddModule("low.mod", "100% low %s", 12);
        AddModule("high.mod", "high", 24);
        StartSound({});
        Run("smodname high.mod");
    }

    // One note on the left, for a quarter of a second.
    void AddModule(const std::string& name, const char* title, int semitone)
    {
        // One wave in 32 samples. An amplitude of 100 stays within the signed 8-bit samples of a
        // module.
        const std::vector<float> wave = Tone(1, 1, 32, 100);
        // The second row ends the pattern, so the module is soon over and a recording of 0.3 s
        // already spans a restart.
        const tracker_module module{.title = title,
                                    .instruments = {{.samples = {wave.begin(), wave.end()}, .looping = true}},
                                    .rows = {{{{1, semitone}}}, {{{.effect = TRACKER_END_PATTERN}}}}};
        folder.Write("soundtrack/" + name, WriteTrackerModule(module));
    }

    double PitchHeard() { return RecordAfresh(0.3).Pitch(); }
};

TEST_F(Music, IsHeardWithTheEffectsAndRestartsAsItself)
{
    EXPECT_TRUE(Run("playmod low.mod").ends_with("/soundtrack/low.mod\n100% low %s"));
    AddSound("tone.wav", LoopingTone());
    // Deliberately, a module restarts as itself, not as whatever word was typed last.
    Run("play tone; echo high.mod");
    const recording both = RecordAfresh(0.5);
    EXPECT_GT(both.LeftLevel(LOW), 0.05);
    // Half a second holds at least one restart, and one that went to high.mod would be heard here.
    EXPECT_LT(both.LeftLevel(HIGH), 0.02);
    EXPECT_GT(both.LeftLevel(1000), 0.2);

    Run("stopsound; setmodvolume 0.5");
    const recording softer = RecordAfresh(0.5);
    // With the tone gone only the module is left, so stopsound does not stop music.
    EXPECT_NEAR(softer.Pitch(), LOW, 3);
    EXPECT_LT(softer.Peak(), both.LeftLevel(LOW) * 0.9);
    // A volume of 2 is held to 1.
    EXPECT_TRUE(Contains(Run("setmodvolume 2; smodvolume"), "\"1"));
}

// On purpose, restarting a module as itself leaves `resetmod` going to `smodname` and `stopmod` staying off.
TEST_F(Music, ResetGoesToTheFallBackAndStopStaysOff)
{
    Run("playmod low.mod; resetmod");
    EXPECT_NEAR(PitchHeard(), HIGH, 5);
    Run("stopmod; echo low.mod");
    EXPECT_EQ(RecordAfresh(0.1).Peak(), 0);
    Run("playmod missing.mod");
    // After stopmod, a module that cannot be found does not bring in the fall-back, unlike in the
    // next test, where nothing was stopped before.
    EXPECT_EQ(Record(0.2).Peak(), 0);
}

TEST_F(Music, AMissingDamagedOrOutlyingModuleGivesWayToTheFallBack)
{
    folder.Write("soundtrack/bad.mod", folder.Read("soundtrack/low.mod").substr(0, 1200));
    // This copy is a sound module, so only its place can be the reason to refuse it. From
    // soundtrack, two steps up lead to the folder it is written in.
    folder.Write("../outside.mod", folder.Read("soundtrack/low.mod"));
    EXPECT_TRUE(Run("playmod missing.mod").ends_with("missing.mod\nhigh"));
    EXPECT_TRUE(Run("playmod ../../outside.mod").ends_with("outside.mod\nhigh"));
    const std::string printed = Run("playmod bad.mod");
    EXPECT_TRUE(Contains(printed, "Couldn't load"));
    EXPECT_TRUE(printed.ends_with("high"));
}

// Deliberately, a module that has become too large to read by the time it starts again is said once and played no more,
// though it is its own fall-back; it used to end the program.
TEST_F(Music, AModuleTooLargeToReadAgainIsSaidOnceAndStops)
{
    Run("smodname low.mod; playmod low.mod");
    // The file claims 2^40 bytes without filling the disk. It is replaced while the module plays,
    // so the start succeeded and the next read is the one that fails.
    folder.WriteSparse("soundtrack/low.mod", std::int64_t{1} << 40);
    // Drops what playmod printed, so that the text examined below comes from the restart alone.
    TakeOutput();
    RecordAfresh(1);
    const std::string printed = TakeOutput();
    const std::string refusal = "soundtrack/low.mod is too large: 1099511627776 bytes, where 2147483647 fit\n";
    const std::size_t said = printed.find(refusal);
    EXPECT_NE(said, std::string::npos) << printed;
    // The search goes on one character after the first hit. The restart and the fall-back both
    // lead to this file, yet one refusal must do.
    EXPECT_EQ(printed.find(refusal, said + 1), std::string::npos) << printed;
    EXPECT_EQ(RecordAfresh(0.2).Peak(), 0);
}

// A data track, then 0.4 s at 500 Hz and 4 s at 800 Hz.
class Cd : public sound_test {
protected:
    // Skipping in SetUp keeps the test body from running on a machine where the image cannot be
    // used.
    void SetUp() override
    {
        byte_writer image;
        // One second of a CD is 75 sectors of 2352 bytes, so the audio begins at 00:01:00.
        image.Zeros(75 * 2352);
        for (const auto& [hertz, seconds] : {std::pair{500, 0.4}, {800, 4}}) {
            for (const float sample : Tone(hertz, seconds, 44100))
                image.Int16(Truncate(sample * 32767)).Int16(0);
        }
        folder.Write("../cdaudio.bin", image.bytes);
        // The last field of a time counts sectors: 00:01:30 is 1 + 30/75 = 1.4 s, just where the
        // 0.4 s of track 2 end.
        folder.Write("../cdaudio.cue", "FILE \"cdaudio.bin\" BINARY\n"
                                       "  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
                                       "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n"
                                       "  TRACK 03 AUDIO\n    INDEX 01 00:01:30\n");
        // Must come before StartSound, which passes it to _snd_mixahead. RecordAfresh then skips
        // only 0.25 s, which matters for a track of 0.4 s.
        mixed_ahead_seconds = 0.1;
        if (StartSound({}).find("CD Audio Initialized\n") == std::string::npos ||
            !Run("cd info").starts_with("3 tracks"))
            GTEST_SKIP() << "built without libcdio, or this machine has a drive of its own";
        Update();
    }
};

TEST_F(Cd, ALoopingTrackLoopsAndAnotherEnds)
{
    Run("cd loop 2");
    // One second of a 0.4 s track crosses its end at least twice, and its 200 whole waves join
    // without a step.
    const recording looped = RecordAfresh(1);
    EXPECT_NEAR(looped.LeftLevel(500), 0.5, 0.01);
    // Deliberately, a track started as looping loops.
    EXPECT_LT(looped.LongestGapSeconds(), 0.0002);
    EXPECT_EQ(looped.RightLevel(500), 0);
    EXPECT_EQ(Run("cd info"), "3 tracks\nCurrently looping track 2\nVolume is 1.000000\n");

    Run("cd stop; cd play 2");
    // Recorded at once, since RecordAfresh would throw away the start of so short a track. 0.8 s
    // also takes the track past its end.
    EXPECT_GT(Record(0.8).Peak(), 0.49);
    EXPECT_EQ(RecordAfresh(0.1).Peak(), 0);
    // On purpose, a track that has ended no longer counts as playing.
    EXPECT_EQ(Run("cd info"), "3 tracks\nVolume is 1.000000\n");
}

TEST_F(Cd, PausesForTheCommandAndForAnyChangeOfTheMusicVolume)
{
    // Track 1 now leads to 3 and track 2 to itself, so only the first is listed. The loop asks for
    // data track 1 and gets the 800 Hz of track 3; capitals make no difference.
    Run("cd remap 3 2; CD LOOP 1");
    EXPECT_EQ(Run("cd remap"), "  1 -> 3\n");
    EXPECT_NEAR(RecordAfresh(0.2).Pitch(), 800, 1);

    // Changes of bgmvolume act as a switch: the first pauses, the second resumes at full level,
    // not at 0.3, and the variable ends up at 1.
    for (const auto& [pause, resume] : {std::pair{"cd pause", "cd resume"}, {"bgmvolume 0.5", "bgmvolume 0.3"}}) {
        Run(pause);
        EXPECT_EQ(RecordAfresh(0.1).Peak(), 0) << pause;
        EXPECT_TRUE(Contains(Run("cd info"), "Paused looping track 3\n"));
        Run(resume);
        EXPECT_GT(RecordAfresh(0.1).Peak(), 0.49) << resume;
    }
    EXPECT_EQ(bgmvolume.value, 1);
}

TEST_F(Cd, RefusesWhatItCannotPlay)
{
    const std::string idle = "3 tracks\nVolume is 1.000000\n";
    EXPECT_EQ(Run("cd play 1"), "CDAudio: track 1 is not audio\n");
    // Each entry must end the loop of track 3 and print nothing, or the exact comparison fails.
    // 258 is 256 + 2, so a number cut to a byte would play track 2.
    for (const char* stop :
         {"cd play 0", "cd play 4", "cd play 258", "cd off; cd play 3; cd on", "cd remap 1 1 1; cd reset"})
        EXPECT_EQ(Run(COM_Format("cd loop 3; %s; cd info", stop)), idle) << stop;

    // Ejecting makes play report an empty player until the close below.
    EXPECT_EQ(Run("cd loop 3; cd eject; cd play 3"), "No CD in player.\n");
    EXPECT_TRUE(Contains(Run("cd close; cd play 3; cd info"), "Currently playing track 3\n"));
    EXPECT_TRUE(Contains(Run("cd"), "Usage: cd <on|off|"));
}

TEST_F(Device, WithoutADriveThereIsNoCdCommand)
{
    const std::string printed = StartSound();
    if (printed.find("CD Audio Initialized") != std::string::npos)
        GTEST_SKIP() << "this machine has a drive";
    EXPECT_TRUE(Contains(printed, "CDAudio_Init: MCI_OPEN failed (1)\n"));
    // Called directly because there is no command to go through; it has to return quietly without
    // a drive.
    CDAudio_Play(2, true);
    EXPECT_FALSE(Cmd_Exists("cd"));
}

}  // namespace
