// The real executable as a dedicated server of the sample game: its start, its memory and its idling.

#include <fstream>

#include "bench/measure.h"
#include "bench/suites.h"
#include "core/text.h"
#include "platform/clock.h"
#include "tests/support/engine_process.h"

namespace {

// Launches the server as a child process and judges it from outside, by wall clock, by its
// processor clock and by what the kernel says of its memory. The constructor of the server object
// returns only once the map runs, so timing the constructor times the start. Starts are measured
// with one server after another on the same port; one more server then idles and is asked for its
// load and its peak memory.
constexpr int STARTS = 9;
constexpr double IDLE_SECONDS = 4;
constexpr double QUICK_IDLE_SECONDS = 0.1;

constexpr double LONGEST_START_SECONDS = 0.1;
constexpr double MOST_MEGABYTES = 32;
constexpr double LARGEST_IDLE_SHARE = 0.02;

class sample_server : public engine_process {
public:
    // Returns when the map runs. It looks far more often than WaitFor would.
    sample_server(const test_folder& game, int port)
        : engine_process(game, {"-dedicated", "16", "-port", std::to_string(port), "+map", "start", "+status"})
    {
        const double deadline = Sys_Seconds() + PATIENCE_SECONDS;
        // The status command follows the map command on the command line, so its "players:" is
        // taken as the sign that the map is up.
        while (Output().find("players:") == std::string::npos) {
            // A server that has died will print no more, so there is no point in waiting for the
            // deadline.
            if (!IsRunning() || Sys_Seconds() > deadline)
                throw std::runtime_error("the server did not start:\n" + Output() + Errors());
            Sys_Sleep();
        }
    }

    // The kernel keeps VmHWM as the highest resident size so far, in kilobytes: 20480 gives 20 MB.
    // If the file cannot be read or the number does not parse, the stream fails, the loop ends and
    // the method throws.
    double PeakMegabytes() const
    {
        std::ifstream status(COM_Format("/proc/%i/status", Id()));
        double kilobytes = 0;
        for (std::string word; status >> word;) {
            if (word == "VmHWM:" && status >> kilobytes)
                return kilobytes / 1024;
        }
        throw std::runtime_error("cannot read the server's memory use");
    }

    double CpuSecondsSoFar() const
    {
        clockid_t clock{};
        // This returns an error number rather than setting errno. The clock counts all threads of
        // the server, and the process must still exist when it is read.
        if (clock_getcpuclockid(Id(), &clock) != 0)
            throw std::runtime_error("cannot read the server's clock");
        return SecondsOn(clock);
    }

    // Using 0.05 seconds of processor over 4 seconds gives 0.0125, or 1.25%. Several busy threads
    // could bring it above 1.
    double ShareOfACore(double seconds) const
    {
        const double start = CpuSecondsSoFar();
        Sys_Sleep(seconds);
        return (CpuSecondsSoFar() - start) / seconds;
    }
};

void PrintStartRow(const test_folder& game, int port)
{
    std::vector<double> seconds, cpu_seconds;
    for (int run = 0; run < (quick_run ? 1 : STARTS); run++) {
        const double start = Sys_Seconds();
        // It lives until the end of the round, so the next server asks for the port only when this
        // object is gone.
        const sample_server server(game, port);
        seconds.push_back(Sys_Seconds() - start);
        cpu_seconds.push_back(server.CpuSecondsSoFar());
    }
    PrintRow(
        {.what = "Dedicated server, from start to a running sample map",
         .target = "100 ms",
         .measured = COM_Format("%.0f ms (%.0f ms of processor)", Median(seconds) * 1e3, Median(cpu_seconds) * 1e3),
         .met = Median(seconds) <= LONGEST_START_SECONDS});
}

}  // namespace

void MeasureDedicated()
{
    const test_folder game;
    game.AddSampleGame();
    const int port = FreeUdpPort();
    PrintStartRow(game, port);

    const sample_server server(game, port);
    const double idle_share = server.ShareOfACore(quick_run ? QUICK_IDLE_SECONDS : IDLE_SECONDS);
    // Read after the idle spell, so that the peak covers both the start and the idling.
    const double megabytes = server.PeakMegabytes();
    PrintRow({.what = "Its resident memory, at the peak",
              .target = "32 MB",
              .measured = COM_Format("%.1f MB", megabytes),
              .met = megabytes <= MOST_MEGABYTES});
    PrintRow({.what = "Its use of a core when idle",
              .target = "2%",
              .measured = COM_Format("%.2f%%", idle_share * 100),
              .met = idle_share <= LARGEST_IDLE_SHARE});
}
