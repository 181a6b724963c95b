// The fixture of the sound tests.
#include "tests/sound/sound_test.h"

#include "client/state.h"
#include "core/arguments.h"
#include "core/host_state.h"
#include "core/text.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "sound/cd_audio.h"
#include "tests/support/engine_process.h"

namespace {

constexpr const char* DEVICE_FILE = "../device.raw";
constexpr int FRAME_SIZE = 4;

}  // namespace

sound_test::~sound_test()
{
    // The reverse of the order in StartSound, where the CD starts after the sound system.
    CDAudio_Shutdown();
    S_Shutdown();
}

std::string sound_test::StartSound(std::vector<std::string> options)
{
    setenv("SDL_AUDIODRIVER", "disk", true);
    // Not overwriting lets a test choose another path before it calls StartSound.
    setenv("SDL_DISKAUDIOFILE", (folder.Base() + "/device.raw").c_str(), false);
    StartCore();
    // The first argument stands for the program name, so the real options must begin at the
    // second.
    options.insert(options.begin(), "");
    COM_InitArgv(options);
    dedicated_mode = false;
    cl.viewentity = PLAYER;

    S_BlockSound();
    S_Init();
    CDAudio_Init();
    S_UnblockSound();
    // Taken before the settings below, so that callers get only what the start printed.
    const std::string printed = TakeOutput();

    // Far ahead, so that a busy machine leaves no gaps.
    Run(COM_Format("volume 1; _snd_mixahead %f", mixed_ahead_seconds));
    S_Update({}, {}, RIGHT, {});
    return printed;
}

sfx_t* sound_test::AddSound(const std::string& name, const file_bytes& wav)
{
    folder.Write("sound/" + name, wav);
    return S_PrecacheSound(name.c_str());
}

void sound_test::Update()
{
    S_Update({}, {}, RIGHT, {});
    CDAudio_Update();
}

recording sound_test::Record(double seconds)
{
    const auto written = [this] { return Sys_FileOpenRead(folder.Path(DEVICE_FILE)).Length(); };
    // The device may be caught in the middle of a frame. Rounding down to 4 bytes keeps left and
    // right from changing places.
    const std::int64_t start = written() / FRAME_SIZE * FRAME_SIZE;
    const std::int64_t size = std::lround(seconds * device_rate) * FRAME_SIZE;
    for (const double deadline = Sys_Seconds() + PATIENCE_SECONDS; written() < start + size; Sys_Sleep(0.002)) {
        if (Sys_Seconds() > deadline)
            throw std::logic_error("the device does not play");
        // Mixing goes on only through these updates, so waiting without them would run the device
        // dry.
        Update();
    }
    return {folder.Read(DEVICE_FILE).substr(start, size), device_rate};
}

recording sound_test::RecordAfresh(double seconds)
{
    constexpr double DEVICE_LATENCY_SECONDS = 0.15;
    // Throws away what was mixed or handed to the device before the call, so the second recording
    // holds only the effect of the latest commands.
    Record(mixed_ahead_seconds + DEVICE_LATENCY_SECONDS);
    return Record(seconds);
}
