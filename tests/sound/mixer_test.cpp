// Channels and the mixer, on the fake device.
#include "sound/mixer.h"

#include <algorithm>
#include <set>

#include "client/state.h"
#include "core/byte_reader.h"
#include "core/host_state.h"
#include "core/resources/model.h"
#include "sample/writers/map.h"
#include "sound/channels.h"
#include "sound/output.h"
#include "sound/wav.h"
#include "tests/sound/sound_test.h"

namespace {

using volumes = std::pair<int, int>;

class Channels : public sound_test {
protected:
    Channels()
    {
        StartSound();
        // hum loops, so it never runs out while the channels are counted; blip plays once and is
        // therefore always nearer to its end.
        hum = AddSound("hum.wav", WriteWav(Tone(441, 1, 22050), {.loop_start = 0}));
        blip = AddSound("blip.wav", WriteWav(Tone(441, 0.5, 22050)));
    }

    static int CountOf(int entity)
    {
        // A free channel has a null sfx and is left out, whatever entity it holds.
        return static_cast<int>(std::ranges::count_if(
            channels.Dynamic(), [&](const channel_t& channel) { return channel.sfx && channel.entity == entity; }));
    }

    sfx_t* hum;
    sfx_t* blip;
};

volumes VolumesOf(const channel_t& channel)
{
    return {channel.left_volume, channel.right_volume};
}

TEST_F(Channels, VolumesFollowDirectionAndDistance)
{
    // With attenuation 1 a sound fades to nothing at 1500 units: 750 ahead leaves 0.5 * 255, cut
    // to 127. Wholly to the left, 375 units give 0.75 * 2 * 255 = 382, so a side may exceed 255.
    // Attenuation 0 and the player's own sounds ignore distance, and a position that is not a
    // number is silent.
    const struct {
        int entity;
        vec3 origin;
        float attenuation;
        volumes expected;
    } cases[] = {
        {2, {750, 0, 0}, 1, {127, 127}}, {2, {0, -375, 0}, 1, {382, 0}},   {2, {0, 375, 0}, 2, {0, 255}},
        {2, {1500, 0, 0}, 1, {0, 0}},    {2, {9000, 0, 0}, 0, {255, 255}}, {PLAYER, {0, 9000, 0}, 1, {255, 255}},
        {2, {NAN, 0, 0}, 1, {0, 0}},
    };
    for (const auto& [entity, origin, attenuation, expected] : cases) {
        S_StopAllSounds(true);
        S_StartSound(entity, 0, hum, origin, 1, attenuation);
        EXPECT_EQ(VolumesOf(channels.Dynamic()[0]), expected) << origin.x << ' ' << origin.y;
        // A sound inaudible on both sides must not hold a channel, so the count is 1 or 0.
        EXPECT_EQ(CountOf(entity), expected != volumes{});
    }
}

TEST_F(Channels, ASoundReplacesItsEntityChannelOrElseTheOneClosestToItsEnd)
{
    // Channel 0 never replaces, so both starts stay; the second start on 3 replaces the first, and
    // -1 takes over a channel the entity already has, which leaves three.
    for (const int entity_channel : {0, 0, 3, 3, -1})
        S_StartSound(2, entity_channel, hum, {}, 1, 1);
    EXPECT_EQ(CountOf(2), 3);
    S_StopSound(2, 3);
    EXPECT_EQ(CountOf(2), 2);

    S_StopAllSounds(true);
    // click has two samples and is the closest to its end, yet other entities may not displace a
    // sound of the player.
    S_StartSound(PLAYER, 0, AddSound("click.wav", WriteWav({1, 1})), {}, 1, 1);
    S_StartSound(3, 0, blip, {}, 1, 1);
    // With click and blip this makes 129 starts for 128 channels, so the last hum needs an
    // occupied one and takes that of blip, which ends before any hum.
    for (int count = 0; count < 127; count++)
        S_StartSound(4, 0, hum, {}, 1, 1);
    EXPECT_EQ(CountOf(PLAYER), 1);
    EXPECT_EQ(CountOf(3), 0);
    EXPECT_EQ(CountOf(4), 127);
}

TEST_F(Channels, CopiesThatStartTogetherAreOffset)
{
    // Both spellings name the same sound, which gives three copies in one go. Starting at the same
    // sample, they would add up to a single louder sound.
    Run("play hum hum.wav; playvol hum 0.5");
    std::set<int> positions;
    for (const channel_t& channel : channels.Dynamic().first(3)) {
        EXPECT_LT(channel.position, 2205);
        positions.insert(channel.position);
    }
    EXPECT_EQ(positions.size(), 3u);
    // 0.5 * 255 is 127.5, cut to a whole number.
    EXPECT_EQ(channels.Dynamic()[2].master_volume, 127);
}

TEST_F(Channels, StaticSoundsMustLoopAreMergedAndRunOut)
{
    // The refused sound still uses up static channel 0, which is why the loop starts counting at 1
    // and the first hum is found at index 1.
    S_StaticSound(blip, {}, 100, 64);
    EXPECT_EQ(TakeOutput(), "Sound blip.wav not looped\n");
    for (int count = 1; count < 384; count++)
        S_StaticSound(hum, {count <= 3 ? 750.0f : 5000.0f, 0, 0}, 101, 64);
    S_StaticSound(hum, {}, 100, 64);
    EXPECT_EQ(TakeOutput(), "total_channels == MAX_CHANNELS\n");

    Run("snd_show 1");
    Update();
    EXPECT_EQ(TakeOutput(), "----(1)----\n");
    // The three near copies each get 101 * 0.5, cut to 50, and their sum is gathered in the first
    // of them. The others are out of range, so one channel is shown.
    EXPECT_EQ(VolumesOf(channels.Static()[1]), volumes(150, 150));
}

class Mixer : public sound_test {
protected:
    Mixer()
    {
        StartSound();
        // StartSound has already run an update, so the clock is put back for Paint to begin at the
        // start of the buffer.
        sound_clock.painted_time = 0;
    }

    // On the player, so at full volume on both sides.
    void Play(const std::vector<int>& samples, const wav_options& options = {}, float loudness = 256.5f / 255)
    {
        // A new name for each call gives every sound its own data, so writing samples into one
        // cannot change another.
        const std::string name = std::to_string(plays++) + ".wav";
        // The file only supplies the length and format. Its silence is then overwritten in the
        // loaded data, so the mixer sees exactly these integers, with no rounding from floats.
        sfx_t* sfx = AddSound(name, WriteWav(std::vector<float>(samples.size()), options));
        sfxdata_t& data = *S_LoadSound(*sfx);
        if (options.bits == 8)
            std::ranges::copy(samples, data.Samples<std::int8_t>().begin());
        else
            std::ranges::copy(samples, data.Samples<std::int16_t>().begin());
        // The default loudness becomes 256.5, cut to 256, which passes samples unchanged. The half
        // keeps a rounding error from making it 255.
        S_StartSound(PLAYER, 0, sfx, {}, loudness, 1);
    }

    // The left side of the next frames.
    static std::vector<int> Paint(int frames)
    {
        const int start = sound_clock.painted_time;
        // The argument is the time to paint up to, not a number of frames.
        S_PaintChannels(start + frames);
        std::vector<int> left;
        byte_reader buffer(sound_output->buffer);
        for (int time = start; time < start + frames; time++) {
            // A frame is two 16-bit samples, left first, and time wraps round the ring, so each
            // frame needs its own seek.
            buffer.Seek(time % sound_output->Frames() * 4);
            left.push_back(buffer.Int16());
        }
        return left;
    }

    int plays = 0;
};

TEST_F(Mixer, LoopsRestartAndOtherSoundsEndWithinABlockAlsoAcrossTheBuffersEnd)
{
    // Three frames remain before the end of the ring, so the fourth of the seven is written at its
    // start.
    sound_clock.painted_time = sound_output->Frames() - 3;
    Play({1, 2, 3, 4}, {.loop_start = 2});
    Play({100, 200, 300});
    // The loop gives 1 2 3 4 and then repeats 3 4; the other sound adds 100, 200 and 300 to the
    // first three and nothing after.
    EXPECT_EQ(Paint(7), (std::vector{101, 202, 303, 4, 3, 4, 3}));
    EXPECT_EQ(channels.Dynamic()[1].sfx, nullptr);

    const std::vector<int> later = Paint(5000);
    for (int index = 0; index < std::ssize(later); index++)
        ASSERT_EQ(later[index], index % 2 ? 3 : 4) << index;
}

TEST_F(Mixer, TheClockStartsAgainAtOneBufferAfterAWrapPastTwoToTheThirty)
{
    const int frames = sound_output->Frames();
    const struct {
        // One frame past 2^30, the wrap resets the clock and stops the sounds. At 2^30 exactly it
        // is only counted, 7 becoming 8.
        int painted;
        int painted_after;
        int wraps_after;
        bool still_playing;
    } cases[] = {
        {(1 << 30) + 1, frames, 0, false},
        {1 << 30, 1 << 30, 8, true},
    };
    for (const auto& [painted, painted_after, wraps_after, still_playing] : cases) {
        Play({1, 2, 3});
        // A last position above the present one is what makes S_GetSoundtime see a wrap.
        sound_clock = {.painted_time = painted, .wraps = 7, .last_position = 1};  // the fake device stays at 0
        S_GetSoundtime();
        EXPECT_EQ(sound_clock.painted_time, painted_after) << painted;
        EXPECT_EQ(sound_clock.wraps, wraps_after) << painted;
        EXPECT_EQ(channels.Dynamic()[0].sfx != nullptr, still_playing) << painted;
        S_StopAllSounds(true);
    }
}

TEST_F(Mixer, ScalesByTheVolumesAndClampsTheSum)
{
    Play({30000, -30000, 1000});
    Play({30000, -30000, 1000}, {}, 128.5f / 255);
    // The second copy plays at 128/256, so the sums are 45000 and -45000, which are clamped, and
    // 1000 + 500.
    EXPECT_EQ(Paint(3), (std::vector{32767, -32768, 1500}));

    Run("volume 0.5");
    Play({100, -128}, {.bits = 8}, 1);  // 8-bit samples get the volume in steps of 8, so 248
    // 100 * 248 * 0.5 is 12400, and -128 * 248 * 0.5 is -15872.
    EXPECT_EQ(Paint(2), (std::vector{12400, -15872}));

    // Deliberately, the sums cannot overflow, whatever the volumes.
    Run("volume 99999999");
    Play({32767, -32768}, {}, 1e30f);
    EXPECT_EQ(Paint(2), (std::vector{32767, -32768}));
}

TEST_F(Mixer, AnEightBitMonoOutputIsUnsigned)
{
    sound_output->sample_bits = 8;
    sound_output->channels = 1;
    Play({0x1000, -0x1000});
    S_PaintChannels(3);
    // The high byte of each sample is offset by 0x80: 0x10 becomes 0x90, -0x10 becomes 0x70, and
    // the silent third frame is 0x80.
    EXPECT_EQ(AsText(sound_output->buffer.first(3)), "\x90\x70\x80");
}

TEST_F(Mixer, AnEvictedSoundIsLoadedAgainEvenWhenItsFileHasShrunk)
{
    Play(std::vector(50000, 7));
    Paint(100);
    Cache_Flush_f();
    folder.Write("sound/0.wav", WriteWav(std::vector(102, 1.0f)));
    // Playing resumes at sample 100 of a file that now has 102, so two full-scale samples are left
    // and then silence, not a read past the end.
    EXPECT_EQ(Paint(3), (std::vector{32767, 32767, 0}));
}

// A pool at the origin, and far from it a dry room behind a wall.
class SoundInAMap : public engine_test {
protected:
    SoundInAMap()
    {
        map_source map;
        map.Room({-200, -200, -100}, {200, 200, 100}).Room({600, -200, -100}, {900, 200, 100});
        map.Liquid({-200, -200, -100}, {200, 200, -50}).Entity("info_player_start", {0, 0, 0});
        folder.Write("maps/pool.bsp", BuildMap(map).bsp);
        folder.Write("sound/ambience/water1.wav", WriteWav(Tone(441, 1, 22050), {.loop_start = 0}));
        StartClient({"-simsound"});
        EnterMap("pool");
        // Clears what entering the map started, so that the sound under test gets the first
        // dynamic channel.
        S_StopAllSounds(true);
    }
};

TEST_F(SoundInAMap, AWallDoublesTheDistance)
{
    const auto heard_from = [](const vec3& origin) {
        // The listener has to be placed first, since S_StartSound computes the volumes at once.
        S_Update({}, {}, RIGHT, {});
        S_StartSound(99, 1, S_PrecacheSound("ambience/water1.wav"), origin, 1, 1);
        return channels.Dynamic()[0].left_volume;
    };
    EXPECT_EQ(heard_from({150, 0, 0}), 229);
    // 750 units count as 1500 through the wall, where nothing is left. In the same room 150 units
    // leave 0.9 * 255, cut to 229.
    EXPECT_EQ(heard_from({750, 0, 0}), 0);
    Run("sound_block 0");
    EXPECT_EQ(heard_from({750, 0, 0}), 127);
}

// On purpose, ambient volume also rises above 100 frames a second, where each frame's step would round down to nothing.
TEST_F(SoundInAMap, AmbienceFadesAtItsRateWhateverTheFrameRate)
{
    // At 256 frames a second a rate of 100 a second is about 0.39 a frame, less than one whole
    // step.
    host_state.frame_interval = 1.0 / 256;
    const auto volume_after = [](int frames, const vec3& place) {
        while (frames--)
            S_Update(place, {}, RIGHT, {});
        return channels.all[0].left_volume;
    };
    // 64 frames are a quarter of a second, hence 25. Later, half a second in the dry room takes 50
    // from 76 and leaves 26.
    EXPECT_EQ(volume_after(64, {}), 25);
    EXPECT_EQ(volume_after(256, {}), 76) << "0.3 of 255";
    EXPECT_EQ(volume_after(128, {750, 0, 0}), 26);
    Run("ambient_level 0.03");
    EXPECT_EQ(volume_after(128, {}), 0) << "a level below 8 is silence";
}

}  // namespace
