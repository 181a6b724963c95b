// Prints the table of docs/performance.md: benchmarks [--quick] [SUITE...]

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "bench/measure.h"
#include "bench/suites.h"

namespace {

// Runs the chosen suites, or all when none is named, each in a forked child and in the order of
// the table below, not that of the command line. The quick flag, the benchmark library and the
// output table are set up once in the parent, before the first fork, so that every child inherits
// them. A suite that fails is reported and the others still run, but the exit code then tells of
// the failure.
struct suite {
    std::string_view name;
    void (*measure)();
};

constexpr suite SUITES[] = {
    {"interpreter", MeasureInterpreter}, {"server", MeasureServer},           {"timedemo", MeasureTimedemo},
    {"particles", MeasureParticles},     {"entities", MeasureEntities},       {"mixer", MeasureMixer},
    {"dedicated", MeasureDedicated},     {"allocations", MeasureAllocations},
};

// Repetitions of the workloads that are compared take turns, so that a busy spell of the machine hits them alike.
void InitBenchmarkLibrary(char* program)
{
    // Initialize takes pointers to writable characters, so a string literal would not do. Our own
    // arguments are not passed on to the library.
    char interleaving[] = "--benchmark_enable_random_interleaving";
    char* words[] = {program, interleaving};
    int count = std::size(words);
    benchmark::Initialize(&count, words);
}

// Brings two kinds of failure together in one exit code: exceptions, and failed assertions, which
// GoogleTest records outside any test and which do not throw.
int RunSuite(const suite& chosen)
{
    try {
        chosen.measure();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return EXIT_FAILURE;
    }
    // The test fixtures report trouble in GoogleTest's way.
    const testing::TestResult& result = testing::UnitTest::GetInstance()->ad_hoc_test_result();
    for (int part = 0; part < result.total_part_count(); part++)
        std::fprintf(stderr, "%s\n", result.GetTestPartResult(part).message());
    return result.Failed() ? EXIT_FAILURE : EXIT_SUCCESS;
}

// The engine starts only once in a process.
bool RunInOwnProcess(const suite& chosen)
{
    // Text still in a buffer would be copied into the child and written twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    // The child must exit here, or it would return and go on with the parent's loop over the
    // suites.
    if (child == 0)
        std::exit(RunSuite(chosen));
    int status = 0;
    // A status of 0 means a normal exit with code 0. A child killed by a signal leaves another
    // value, and a failed fork gives -1, so both count as failures.
    return child > 0 && waitpid(child, &status, 0) == child && status == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string_view> names(argv + 1, argv + argc);
    // The flag has to leave the list before the check below, which would take it for an unknown
    // suite.
    quick_run = std::erase(names, "--quick") > 0;
    for (const std::string_view name : names) {
        // All names are checked before any suite runs, so a misspelt one costs no measuring time.
        if (std::ranges::count(SUITES, name, &suite::name) == 0) {
            std::fprintf(stderr, "Usage: benchmarks [--quick] [SUITE...]\nThe suites are:");
            for (const suite& known : SUITES)
                std::fprintf(stderr, " %s", known.name.data());
            std::fprintf(stderr, "\n");
            return EXIT_FAILURE;
        }
    }

    InitBenchmarkLibrary(argv[0]);
    StartTable();
    int exit_code = EXIT_SUCCESS;
    for (const suite& each : SUITES) {
        if ((names.empty() || std::ranges::count(names, each.name) > 0) && !RunInOwnProcess(each)) {
            std::fprintf(stderr, "The %s suite failed.\n", each.name.data());
            exit_code = EXIT_FAILURE;
        }
    }
    return exit_code;
}
