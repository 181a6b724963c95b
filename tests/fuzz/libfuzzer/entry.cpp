// libFuzzer's way into the target that FUZZ_TARGET names; without one, the targets are listed. FUZZ_FOLDER is where
// libFuzzer may write, and its subfolder corpus gets the seeds. The engine changes the working folder, so every path
// must be absolute.

#include <cstdlib>

#include "core/console.h"
#include "core/file_writer.h"
#include "core/random.h"
#include "core/text.h"
#include "tests/fuzz/confinement.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

const fuzz_target& ChosenTarget()
{
    const char* name = std::getenv("FUZZ_TARGET");
    for (const fuzz_target& target : FuzzTargets()) {
        if (!name)
            std::puts(target.name);
        else if (std::string_view(name) == target.name)
            return target;
    }
    std::exit(name ? EXIT_FAILURE : EXIT_SUCCESS);
}

void WriteSeeds(const std::vector<file_bytes>& seeds, const char* folder)
{
    for (std::size_t i = 0; i < seeds.size(); i++) {
        if (!COM_WriteFilePath(COM_Format("%s/corpus/seed-%zu", folder, i), seeds[i]))
            std::exit(EXIT_FAILURE);
    }
}

const fuzz_target* target;
test_engine* engine;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    target = &ChosenTarget();
    engine = new test_engine;
    AllowFilesUnder(engine->folder.Base());
    const std::vector<file_bytes> seeds = target->start(*engine);
    if (const char* folder = std::getenv("FUZZ_FOLDER")) {
        AllowFilesUnder(folder);
        WriteSeeds(seeds, folder);
    }
    con.debug_log = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const byte* data, std::size_t size)
{
    COM_SeedRandom(1);
    target->run(*engine, {data, size});
    return 0;
}
