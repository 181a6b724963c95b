// The life of the process: command line, heap, main loop, and the two ways out.

#include "host/program.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "client/client.h"
#include "core/arguments.h"
#include "core/console.h"
#include "core/error.h"
#include "core/random.h"
#include "core/text.h"
#include "host/host.h"
#include "platform/clock.h"
#include "platform/console_link.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "platform/window.h"
#include "render/video.h"
#include "server/server.h"
#include "sound/sound.h"

namespace {

// Runs the process from the command line to its exit code. WinMain stores the arguments, then Run
// sets up the platform, reserves the heap, starts the host and loops over frames without
// returning. A wanted end goes through Sys_Quit, which closes connections and exits with success;
// an exception that leaves Run is reported by WinMain, which shuts down and returns failure.
// Between frames a dedicated server sleeps until its next tick, while a client waits only when its
// window is out of use.
constexpr std::int64_t KILOBYTE = 1024;
constexpr std::int64_t SMALLEST_AUTOMATIC_HEAP = 64 * KILOBYTE * KILOBYTE;
constexpr std::int64_t LARGEST_AUTOMATIC_HEAP = KILOBYTE * KILOBYTE * KILOBYTE;

constexpr int UNSEEN_WAIT_MILLISECONDS = 50;
constexpr int BACKGROUND_WAIT_MILLISECONDS = 20;

// The longest sleep between two looks at whether to go on waiting.
constexpr double LONGEST_NAP = 0.05;

// The console is read only between ticks, so a mistyped sys_ticrate could never be put right.
constexpr float LONGEST_TICK = 1;

constexpr double SECONDS_TO_READ_AN_ERROR = 60;
constexpr const char* ERROR_FRAME = "***********************************\n";

// -minmemory wins over -heapsize, and without either the size follows the machine's memory.
std::int64_t HeapSize()
{
    if (COM_CheckParm("-minmemory"))
        return Host_MinimumHeap();

    if (const char* option = COM_ParmValue("-heapsize")) {
        // The option is in KB, so 65536 gives 67108864 bytes. The 64-bit product lets the check
        // below see sizes beyond INT32_MAX instead of overflowing.
        const std::int64_t size = Truncate(COM_Atof(option)) * KILOBYTE;
        if (size < 1 || size > INT32_MAX)
            Sys_Error("-heapsize %s is out of range: it takes 1 to %i KB", option, INT32_MAX / int{KILOBYTE});
        return size;
    }

    const physical_memory memory = Sys_PhysicalMemory();
    // Takes the free memory or half of the total, whichever is more: 30 MB free of 100 MB gives 50
    // MB, raised to the minimum of 64 MB.
    return std::clamp(std::max(memory.available, memory.total / 2), SMALLEST_AUTOMATIC_HEAP, LARGEST_AUTOMATIC_HEAP);
}

host_parameters_t MakeHostParameters()
{
    host_parameters_t parameters{.base_folder = Sys_CurrentFolder(), .heap = Sys_ReserveMemory(HeapSize())};
    if (parameters.base_folder.empty())
        Sys_Error("Couldn't determine current directory");
    if (parameters.heap.empty())
        Sys_Error("Not enough memory free; check disk space\n");
    return parameters;
}

// Lets the callers convert an option without a null check; a missing one counts as 0.
const char* OptionOrZero(const char* option)
{
    const char* value = COM_ParmValue(option);
    return value ? value : "0";
}

void Sys_Init()
{
    Sys_CatchQuitSignals();
    // The clock must be set up before Run takes its first reading for the frame loop.
    Sys_InitTime(COM_Atof(OptionOrZero("-starttime")));
    COM_SeedRandom(static_cast<unsigned>(std::time(nullptr)));

    if (dedicated_mode) {
        Terminal_Open();
        ConShare_Init({.shared_file = COM_Atoi(OptionOrZero("-HFILE")),
                       .request_ready = COM_Atoi(OptionOrZero("-HPARENT")),
                       .request_done = COM_Atoi(OptionOrZero("-HCHILD"))});
    } else {
        Sys_ShowStartupDialog();
    }
}

void WaitForTick(double last_frame)
{
    while (!Sys_QuitRequested()) {
        // The variable is read anew on each round and quitting is checked between naps, so a wait
        // of 0.2 seconds is slept in pieces of at most 0.05.
        const double remaining = std::min(sys_ticrate.value, LONGEST_TICK) - (Sys_Seconds() - last_frame);
        if (remaining <= 0)
            return;
        Sys_Sleep(std::min(remaining, LONGEST_NAP));
    }
}

void WaitWhileInactive()
{
    // A minimized window, or a paused game in the background, also skips drawing; a running game
    // in the background is still drawn, after a shorter wait. In front there is no wait here, and
    // the host's frame filter limits the rate.
    if (app_minimized || (cl.paused && !app_active)) {
        Sys_WaitForEvent(UNSEEN_WAIT_MILLISECONDS);
        skip_screen_update = true;
    } else if (!app_active) {
        Sys_WaitForEvent(BACKGROUND_WAIT_MILLISECONDS);
    }
}

[[noreturn]] void Run()
{
    Sys_Init();
    S_BlockSound();  // until the window becomes active
    Sys_Printf("Host_Init\n");
    Host_Init(MakeHostParameters());

    // A dedicated server's first tick, which runs its start-up script, is due at once.
    for (double last_frame = Sys_Seconds() - (dedicated_mode ? sys_ticrate.value : 0);;) {
        if (dedicated_mode)
            WaitForTick(last_frame);
        else
            WaitWhileInactive();
        // Sits between the wait and the frame because WaitForTick returns early when a quit is
        // requested.
        if (Sys_QuitRequested())
            Sys_Quit();

        const double now = Sys_Seconds();
        Host_Frame(static_cast<float>(now - last_frame));
        // Takes the time at which this frame began, not its end, so the time spent inside it
        // counts towards the next interval.
        last_frame = now;
    }
}

void WaitForEnter()
{
    // Without a limit, a server that nobody watches would hang on its error message. A line, a
    // quit request or a terminal that is not interactive ends the wait sooner.
    const double deadline = Sys_Seconds() + SECONDS_TO_READ_AN_ERROR;
    while (Terminal_IsInteractive() && !Sys_ConsoleInput() && !Sys_QuitRequested() && Sys_Seconds() < deadline)
        Sys_Sleep(LONGEST_NAP);
}

void ReportFatalError(const char* caption, const char* text)
{
    // Logged and written to stderr first, so that the text is kept even if nobody answers the
    // prompt or the box below.
    Con_DebugLog(text);
    std::fprintf(stderr, "%s: %s%s", caption, text, std::string_view(text).ends_with('\n') ? "" : "\n");

    if (dedicated_mode) {
        Terminal_Write(COM_Format("\n%sERROR: %s\nPress Enter to exit\n%s", ERROR_FRAME, text, ERROR_FRAME));
        WaitForEnter();
    } else {
        VID_ReleaseInput();
        Sys_ShowErrorBox(caption, text);
    }
}

}  // namespace

int WinMain(const std::vector<std::string>& arguments)
{
    // The empty word stands in the place of the program's name, which main leaves out, so that the
    // options start at index 1.
    std::vector<std::string> words{""};
    words.insert(words.end(), arguments.begin(), arguments.end());
    COM_InitArgv(words);
    // Needs the arguments stored above, and must be set before Run, which chooses between terminal
    // and window by it.
    dedicated_mode = COM_CheckParm("-dedicated");

    try {
        Run();
    } catch (const std::exception& error) {
        ReportFatalError("Vexal Error", error.what());
    }
    // Has its own handler, so that a failure while shutting down is reported as a second error
    // after the first.
    try {
        Host_Shutdown();
    } catch (const std::exception& error) {
        ReportFatalError("Double Vexal Error", error.what());
    }
    ConShare_Shutdown();
    return EXIT_FAILURE;
}

void Sys_Quit()
{
    // However the quit came, the other end of every connection is told.
    try {
        CL_Disconnect();
        Host_ShutdownServer();
    } catch (const frame_abort&) {
        // The error has ended the game, which is all that was wanted.
    }
    Host_Shutdown();
    ConShare_Shutdown();
    // std::exit does not unwind the stack, so what must be closed has to be closed explicitly
    // before it.
    std::exit(EXIT_SUCCESS);
}
