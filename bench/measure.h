// Taking figures, and printing them as rows of a Markdown table.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

// Everything is run once and briefly, only to see that it runs.
extern bool quick_run;

double SecondsOn(clockid_t clock);

// The processor time that the action takes, in all threads: the software driver draws in threads of its own.
template <typename Action>
double CpuSeconds(Action action)
{
    const double start = SecondsOn(CLOCK_PROCESS_CPUTIME_ID);
    action();
    return SecondsOn(CLOCK_PROCESS_CPUTIME_ID) - start;
}

// Does one round of work and returns the seconds that count, which leave out its preparation.
using workload = std::function<double()>;

// Has Google Benchmark repeat the workloads, and returns the median seconds for a round of each.
std::vector<double> MedianSeconds(const std::vector<workload>& workloads);

double Median(std::vector<double> values);

struct table_row {
    std::string what;
    std::string target;
    std::string measured;
    bool met;
};

// Prints the heading, and from then on keeps everything but the table off standard output.
void StartTable();

void PrintRow(const table_row& row);
