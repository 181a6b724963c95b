// Feeds every fuzz target its seeds, whole and cut short, and the inputs that once showed a fault.

#include "platform/files.h"
#include "tests/fuzz/confinement.h"
#include "tests/fuzz/fuzz_target.h"

// Runs the registered fuzz targets as ordinary tests, one instance for each, named after the
// target. An instance starts its target once and hands it all the inputs through the same engine,
// so a run must leave that engine fit for the next. A separate test checks the confinement itself.
void PrintTo(const fuzz_target& target, std::ostream* out)
{
    *out << target.name;
}

namespace {

class Fuzz : public engine_test, public testing::WithParamInterface<fuzz_target> {};

TEST_P(Fuzz, SeedsAndFindingsDoNoHarm)
{
    const fuzz_target& target = GetParam();
    AllowFilesUnder(folder.Base());
    const std::vector<file_bytes> seeds = target.start(*this);
    ASSERT_FALSE(seeds.empty());
    for (const byte_span seed : seeds) {
        target.run(*this, seed);
        target.run(*this, seed.first(seed.size() / 2));
    }

    const std::string findings = std::string("tests/fuzz/findings/") + target.name + '/';
    for (const std::string& name : Sys_ListFolder(ProjectPath(findings), "*")) {
        SCOPED_TRACE(name);
        target.run(*this, AsBytes(ReadProjectFile(findings + name)));
    }
}

TEST(Confinement, APathOutsideTheFolderIsAFindingAndIsNotOpened)
{
    const test_folder folder;
    const auto write_both = [&folder] {
        AllowFilesUnder(folder.Path(""));
        for (const char* name : {"inside", "../outside"})
            Sys_FileOpenWrite(folder.Path("") + name);
    };
    // The statement runs in a child process, which dies at the second name; the file it made
    // before stays on the disk, where the parent can look for it.
    EXPECT_DEATH(write_both(), "has left its folder");
    EXPECT_TRUE(folder.Has("inside"));
    EXPECT_FALSE(folder.Has("../outside"));
}

// GoogleTest asks for the targets when it is initialized in main, by which time the static
// `registered` constants have been set.
INSTANTIATE_TEST_SUITE_P(Replay, Fuzz, testing::ValuesIn(FuzzTargets()),
                         [](const auto& instance) { return instance.param.name; });

}  // namespace
