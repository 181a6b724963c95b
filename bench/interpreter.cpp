// The game-logic machine against Lua, on the same three programs.

#include "server/vm/interpreter.h"

#include "bench/level.h"
#include "bench/measure.h"
#include "bench/suites.h"
#include "core/text.h"
#include "server/vm/progset.h"

namespace {

// Runs the same programs in the engine's interpreter and in a separate Lua process, and compares
// the median times. Both runners check the program's result against the table before they return
// any seconds, so a wrong answer cannot pass as a fast one. The level is started and MakeEntities
// is run once beforehand, outside the timing.
struct program {
    const char* function;
    const char* description;
    float result;
};

constexpr program PROGRAMS[] = {
    {"Arithmetic", "an arithmetic loop", 1999992},
    {"Calls", "recursive calls", 196418},
    {"Fields", "entity field updates", 500},
};

void CheckResult(const program& run, float result)
{
    // Exact comparison works here: the expected results are whole numbers below 2^24, which a
    // float holds without rounding.
    if (result != run.result)
        throw std::runtime_error(COM_Format("%s gave %f in place of %f", run.function, result, run.result));
}

double RunAsGameLogic(const program& run)
{
    const function_t function = bench_level::Function(run.function);
    const double seconds = CpuSeconds([&] { PR_ExecuteProgram(function); });
    // The return word holds the float's bits, so it is reinterpreted and not converted as a number
    // would be.
    CheckResult(run, std::bit_cast<float>(pr_globals->call_words[RETURN_WORD]));
    return seconds;
}

double RunAsLua(const program& run)
{
    const std::string printed = RunTool("lua5.4 '" + ProjectPath("bench/programs.lua") + "' " + run.function);
    float result = 0;
    double seconds = 0;
    // The seconds are those the script prints, not the life of the process. Output that does not
    // begin with a number leaves the result at 0, which no program expects, so the check throws.
    std::sscanf(printed.c_str(), "%f %lf", &result, &seconds);
    CheckResult(run, result);
    return seconds;
}

}  // namespace

void MeasureInterpreter()
{
    bench_level level;
    level.StartLevel(ReadProjectFile("bench/programs.logic"));
    PR_ExecuteProgram(bench_level::Function("MakeEntities"));

    for (const program& run : PROGRAMS) {
        const auto seconds = MedianSeconds({[&] { return RunAsGameLogic(run); }, [&] { return RunAsLua(run); }});
        // The order is that of the workloads above. With 10 ms against 15 the row says 1.50 times
        // as fast.
        const double ours = seconds[0], lua = seconds[1];
        PrintRow(
            {.what = COM_Format("Interpreter against Lua 5.4: %s", run.description),
             .target = "no slower; aim for twice as fast",
             .measured = COM_Format("%.2f times as fast (%.1f ms against %.1f)", lua / ours, ours * 1e3, lua * 1e3),
             .met = ours <= lua});
    }
}
