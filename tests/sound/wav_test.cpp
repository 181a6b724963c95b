// Loading WAV files.
#include "sound/wav.h"

#include "tests/sound/sound_test.h"

namespace {

// Checks how WAV files are converted, reported and refused when they are loaded as sounds. The
// builders nest chunks into a file image, Load writes it under a numbered name and loads it, and
// the tests compare samples, loop starts or console text. Numbering starts at 0 in each test, so
// expected messages name files by their order of loading.
class Wav : public sound_test {
protected:
    Wav() { StartSound(); }

    sfxdata_t* Load(const file_bytes& wav)
    {
        const std::string name = std::to_string(loads++) + ".wav";
        folder.Write("sound/" + name, wav);
        // With precaching off, S_PrecacheSound only registers the name, so the load and its
        // messages come from S_LoadSound. Run also drops earlier output, which leaves just this
        // load's messages for the next TakeOutput.
        Run("precache 0");
        return S_LoadSound(*S_PrecacheSound(name.c_str()));
    }

    int loads = 0;
};

file_bytes Chunk(std::string_view name, const file_bytes& data)
{
    // The count leaves out the padding byte that keeps the next chunk at an even offset: three
    // bytes of data count as 3 but take up 4.
    return byte_writer().Text(name).Count32(data.size()).Append(data).Zeros(data.size() % 2).bytes;
}

file_bytes Format(int rate, int bits, int channels = 1, int tag = 1)
{
    // The six zeros fill the byte rate and block alignment fields.
    return Chunk("fmt ", byte_writer().Int16(tag).Int16(channels).Int32(rate).Zeros(6).Int16(bits).bytes);
}

file_bytes Cue(int sample)
{
    // One cue point, whose last field is the sample offset; the 20 zeros fill the fields before
    // it.
    return Chunk("cue ", byte_writer().Int32(1).Zeros(20).Int32(sample).bytes);
}

file_bytes Mark(int length)
{
    // The eight zeros fill the ltxt entry's own size and cue identifier, which come before the
    // length.
    return Chunk("LIST", byte_writer().Text("adtlltxt").Zeros(8).Int32(length).Text("mark").bytes);
}

file_bytes Joined(std::initializer_list<file_bytes> parts)
{
    byte_writer joined;
    for (const file_bytes& part : parts)
        joined.Append(part);
    return joined.bytes;
}

file_bytes Riff(std::initializer_list<file_bytes> chunks)
{
    return Chunk("RIFF", byte_writer().Text("WAVE").Append(Joined(chunks)).bytes);
}

// Sample has to be the width at which the sound was stored, which loadas8bit can make differ from
// the file's.
template <typename Sample>
std::vector<int> SamplesOf(sfxdata_t* data)
{
    const std::span<Sample> samples = data->Samples<Sample>();
    return {samples.begin(), samples.end()};
}

// Read as 8-bit, these are six unsigned samples around 128; read as 16-bit, three little-endian
// ones: 0x4000, 0x8180 and 0xc8ff.
const file_bytes SIX_BYTES = Chunk("data", {0, 64, 128, 129, 255, 200});

TEST_F(Wav, IsConvertedToTheOutputRateAndSignedSamples)
{
    sfxdata_t* data = Load(Riff({Chunk("odd ", {1}), Format(22050, 8), SIX_BYTES}));
    EXPECT_EQ(SamplesOf<std::int8_t>(data), (std::vector{-128, -64, 0, 1, 127, 72}));
    EXPECT_EQ(data->loop_start, NO_LOOP);

    // Halving the rate to 22050 keeps samples 0, 2 and 4, and moves the loop start from 4 to 2.
    data = Load(Riff({Format(44100, 8), SIX_BYTES, Cue(4)}));
    EXPECT_EQ(SamplesOf<std::int8_t>(data), (std::vector{-128, 0, 127}));
    EXPECT_EQ(data->loop_start, 2);

    // The mark ends the sound at 1 + 1 = 2, so the third sample is dropped. Doubling the rate then
    // repeats the other two and moves the loop start from 1 to 2.
    data = Load(Riff({Format(11025, 16), Cue(1), Mark(1), SIX_BYTES}));
    EXPECT_EQ(SamplesOf<std::int16_t>(data), (std::vector{0x4000, 0x4000, -0x7e80, -0x7e80}));
    EXPECT_EQ(data->loop_start, 2);

    // The high byte of each 16-bit sample is kept: 0x8180 becomes 0x81, which is -127.
    Run("loadas8bit 1");
    EXPECT_EQ(SamplesOf<std::int8_t>(Load(Riff({Format(22050, 16), SIX_BYTES}))), (std::vector{64, -127, -56}));
    EXPECT_EQ(Run("soundlist"),
              " ( 8b)      6 : 0.wav\nL( 8b)      3 : 1.wav\nL(16b)      8 : 2.wav\n ( 8b)      3 : 3.wav\n"
              "Total resident: 20\n");
}

TEST_F(Wav, TheRiffChunkMayFollowOtherChunks)
{
    const file_bytes wave = Riff({Format(22050, 8), SIX_BYTES});
    file_bytes long_riff = wave;
    long_riff[4] += 100;  // a RIFF length past the end of the file is common, and harmless
    const std::pair<file_bytes, const char*> cases[] = {
        {Joined({Chunk("JUNK", {1, 2, 3, 4}), wave}), "after a chunk"},
        {Joined({Chunk("odd ", {1, 2, 3}), Chunk("LIST", {}), wave}), "after an odd-sized chunk and an empty one"},
        {long_riff, "with a RIFF chunk that claims more than the file"},
    };
    for (const auto& [file, description] : cases) {
        const sfxdata_t* data = Load(file);
        ASSERT_NE(data, nullptr) << description;
        EXPECT_EQ(data->length, 6) << description;
    }
    EXPECT_EQ(TakeOutput(), "");
}

TEST_F(Wav, OnlyAMissingFileIsReportedAsNotLoaded)
{
    Run("precache 0");
    EXPECT_EQ(S_LoadSound(*S_PrecacheSound("absent.wav")), nullptr);
    EXPECT_EQ(TakeOutput(), "Couldn't load sound/absent.wav\n");

    EXPECT_EQ(Load(Riff({SIX_BYTES})), nullptr);
    EXPECT_EQ(TakeOutput(), "sound/0.wav cannot be played: Missing fmt chunk\n");
}

TEST_F(Wav, WhatIsNoMonoWaveFileAtAllIsToldOnlyToADeveloper)
{
    const file_bytes junk = Chunk("JUNK", {1, 2});
    const file_bytes not_wave = Chunk("RIFF", byte_writer().Text("AVI ").bytes);
    const file_bytes stereo = Riff({Format(22050, 8, 2), SIX_BYTES});
    for (const file_bytes& file : {file_bytes{}, junk, not_wave, stereo})
        EXPECT_EQ(Load(file), nullptr);
    EXPECT_EQ(TakeOutput(), "");

    Run("developer 1");
    const std::pair<file_bytes, std::string> cases[] = {
        {{}, "sound/4.wav cannot be played: Missing RIFF/WAVE chunks\n"},
        {junk, "sound/5.wav cannot be played: Missing RIFF/WAVE chunks\n"},
        {not_wave, "sound/6.wav cannot be played: Missing RIFF/WAVE chunks\n"},
        {stereo, "7.wav is a stereo sample\n"},
    };
    for (const auto& [file, message] : cases) {
        EXPECT_EQ(Load(file), nullptr);
        EXPECT_EQ(TakeOutput(), message);
    }
}

TEST_F(Wav, ADamagedFileIsReportedAndRefused)
{
    const file_bytes format = Format(22050, 8);
    file_bytes cut = Riff({format, SIX_BYTES});
    // The byte removed is the last sample, so the data chunk claims six bytes where five are left.
    cut.pop_back();
    // Cue 2 plus length 5 is 7, past the six samples; with INT32_MAX the sum does not even fit in
    // 32 bits. At 1 Hz, 200000 samples would grow to 200000 * 22050 = 4410000000, which does not
    // fit either.
    const std::pair<file_bytes, const char*> cases[] = {
        {Riff({SIX_BYTES}), "Missing fmt chunk\n"},
        {Riff({format}), "Missing data chunk\n"},
        {Riff({Format(22050, 8, 1, 3), SIX_BYTES}), "Microsoft PCM format only\n"},
        // Deliberately, a bad loop length refuses that sound with the same text; it used to be fatal, and a server
        // chooses what is loaded.
        {Riff({format, SIX_BYTES, Cue(2), Mark(5)}), "Sound 3.wav has a bad loop length"},
        {Riff({format, SIX_BYTES, Cue(2), Mark(INT32_MAX)}), "bad loop length"},
        {Riff({format, SIX_BYTES, Cue(6)}), "loop starts past its end"},
        {Riff({format, SIX_BYTES, Cue(-2)}), "loop starts past its end"},
        {Riff({Format(0, 8), SIX_BYTES}), "rate of 0"},
        {Riff({Format(22050, 24), SIX_BYTES}), "24 bits"},
        {Riff({Chunk("fmt ", {1, 0}), SIX_BYTES}), "lie outside"},
        {Riff({format, Chunk("data", {})}), "no sound"},
        {Riff({Format(1, 8), Chunk("data", file_bytes(200000))}), "too long"},
        {cut, "past the end of the file"},
    };
    for (const auto& [file, message] : cases) {
        EXPECT_EQ(Load(file), nullptr) << message;
        const std::string printed = TakeOutput();
        EXPECT_TRUE(Contains(printed, message)) << printed;
        EXPECT_TRUE(printed.starts_with("sound/") && printed.ends_with("\n")) << printed;
        EXPECT_FALSE(Contains(printed, "Couldn't load")) << printed;
    }
}

// On purpose, an over-long name and a name past the table's 4096 are refused; either used to end the program.
TEST_F(Wav, NamesThatTheTableCannotTakeAreRefused)
{
    Run("precache 0");
    EXPECT_EQ(S_PrecacheSound(std::string(255, 'x').c_str()), nullptr);
    sfx_t* first = S_PrecacheSound("first");
    // The numbers 3 to 4095 give 4093 names, which with "first" and the two ambient sounds fill
    // all 4096 places.
    for (int number = 3; number < 4096; number++)  // the two ambient sounds are known already
        ASSERT_NE(S_PrecacheSound(std::to_string(number).c_str()), nullptr);
    TakeOutput();

    S_LocalSound("more");
    EXPECT_EQ(TakeOutput(), "S_FindName: out of sfx_t\nS_LocalSound: can't cache more\n");
    // A name that is already in the full table is still found.
    EXPECT_EQ(S_PrecacheSound("first"), first);
}

}  // namespace
