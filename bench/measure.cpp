// Taking figures, and printing them as rows of a Markdown table.

#include "bench/measure.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

// Registers workloads with Google Benchmark under their index as a name, sorts the reported
// repetitions back by that name, and reduces each list to its median. The table goes to a private
// copy of standard output, while stdout itself is sent to /dev/null. StartTable has to run before
// the first PrintRow, which writes to the stream that it opens.
bool quick_run = false;

namespace {

constexpr int REPETITIONS = 15;
constexpr double SECONDS_PER_REPETITION = 0.03;

std::FILE* table = nullptr;

// Collects the repetitions of benchmarks that are named by their numbers.
class collecting_reporter : public benchmark::BenchmarkReporter {
public:
    explicit collecting_reporter(std::size_t count) : seconds(count) {}

    // Returning false would tell the library not to run the benchmarks.
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // With repetitions the library also reports aggregates such as the mean, which must
            // not mix with the single figures.
            if (run.run_type == Run::RT_Iteration)
                seconds[std::stoul(run.run_name.function_name)].push_back(run.GetAdjustedRealTime());
        }
    }

    std::vector<std::vector<double>> seconds;
};

// The lambda keeps a reference to the round, so the workload must outlive the run. MedianSeconds
// sees to that by running and clearing before it returns.
void Register(std::size_t number, const workload& round)
{
    auto* registered = benchmark::RegisterBenchmark(std::to_string(number).c_str(), [&round](benchmark::State& state) {
        while (state.KeepRunning())
            state.SetIterationTime(round());
    });
    // Manual time makes the library go by the seconds that the round returns, not by its own
    // clock, so preparation stays out. The unit makes the reported times seconds too.
    registered->UseManualTime()->Unit(benchmark::kSecond);
    if (quick_run)
        registered->Iterations(1);
    else
        registered->Repetitions(REPETITIONS)->MinTime(SECONDS_PER_REPETITION);
}

}  // namespace

double SecondsOn(clockid_t clock)
{
    timespec now{};
    if (clock_gettime(clock, &now) != 0)
        throw std::runtime_error("cannot read a clock");
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::vector<double> MedianSeconds(const std::vector<workload>& workloads)
{
    for (std::size_t number = 0; number < workloads.size(); number++)
        Register(number, workloads[number]);
    collecting_reporter reporter(workloads.size());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Otherwise the next call would run these again, with references to workloads that are gone.
    benchmark::ClearRegisteredBenchmarks();

    std::vector<double> medians(workloads.size());
    std::ranges::transform(reporter.seconds, medians.begin(), Median);
    return medians;
}

double Median(std::vector<double> values)
{
    std::ranges::sort(values);
    // Of 15 values this takes index 7, the middle one; of an even number, the upper of the middle
    // two. An empty list makes at() throw.
    return values.at(values.size() / 2);
}

void StartTable()
{
    // The copy is made first, because freopen closes the original descriptor.
    table = fdopen(dup(STDOUT_FILENO), "w");
    if (!table || !std::freopen("/dev/null", "w", stdout))
        throw std::runtime_error("cannot write the table");
    std::fprintf(table, "| what | to reach | measured | result |\n|---|---|---|---|\n");
}

void PrintRow(const table_row& row)
{
    const char* verdict = quick_run ? "not judged" : row.met ? "met" : "**missed**";
    std::fprintf(table, "| %s | %s | %s | %s |\n", row.what.c_str(), row.target.c_str(), row.measured.c_str(), verdict);
    // Rows already printed survive if the suite crashes later.
    std::fflush(table);
}
