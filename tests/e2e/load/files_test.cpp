// Writing files on a failing disk or while being killed, and file names from a hostile server.

#include <linux/capability.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "core/text.h"
#include "tests/e2e/load/rig.h"
#include "tests/support/level_test.h"

namespace {

using namespace std::string_literals;

constexpr const char* EARLIER_TEXT = "// the earlier file\n";

struct file_job {
    const char* title;
    std::string commands;
    const char* earlier_file;
    std::vector<std::string> failures;  // either will do
    const char* success = nullptr;
    const char* new_file = nullptr;  // where the job does not replace the earlier one
};

const std::string QUIT = "toggleconsole; quit";

// Each of these deliberately writes beside the earlier file and renames, and reports a failure as one:
// a failed write used to cost the earlier file or, for some, end the program.
const file_job JOBS[] = {
    {"Save", "save one", "one.sav", {"Cant close save file", "ERROR: couldn't open"}, "done."},
    {"Config", QUIT, "config.cfg", {"Couldn't write config.cfg"}},
    {"Demo", "record one hall\n" + Frames(40) + "stop", "one.dem", {"ERROR: couldn't"}, "Completed demo"},
    {"Video",
     "capture_start one\n" + Frames(3) + "capture_stop",
     "capture/one.avi",
     {"Couldn't finish writing", "Error opening"}},
    {"Screenshot", "screenshot", "shots/vantorel_000.tga", {"Couldn't create"}, "Wrote", "shots/vantorel_001.tga"},
};

class LoadFiles : public testing::TestWithParam<file_job> {
protected:
    LoadFiles()
    {
        // Or else an engine that is started by root could write anywhere.
        prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE);
        WriteTestLevel(folder, "hall", SmallHall());
        folder.Write(job.earlier_file, EARLIER_TEXT);
        engine.emplace(folder, std::vector{"-nolan"s, "-nosound"s});
        engine->Run("scr_conspeed 100000\n" + EnterMapCommands("hall"));
    }

    ~LoadFiles() override
    {
        chmod(JobFolder().c_str(), S_IRWXU);
        EXPECT_TRUE(folder.Read(job.earlier_file) == EARLIER_TEXT);
        EXPECT_FALSE(job.new_file && folder.Has(job.new_file));
    }

    std::string JobFolder() const { return folder.Path(job.earlier_file + "/.."s); }

    void ExpectReportedFailure()
    {
        engine->Send(job.commands);
        if (job.commands == QUIT)
            EXPECT_EQ(engine->WaitForExit(), 0) << engine->Errors();
        else
            engine->Await("");
        const std::string output = folder.Log();
        EXPECT_TRUE(Contains(output, job.failures.front()) || Contains(output, job.failures.back())) << output;
        EXPECT_FALSE(job.success && Contains(output, job.success));
    }

    const file_job& job = GetParam();
    test_folder folder;
    std::optional<steered_engine> engine;
};

TEST_P(LoadFiles, AFullDiskIsReportedAndCostsNoEarlierFile)
{
    // Enough for the log of one order, and for none of the files.
    constexpr rlimit ROOM{800, 800};
    folder.ClearLog();
    ASSERT_EQ(prlimit(engine->Id(), RLIMIT_FSIZE, &ROOM, nullptr), 0);
    ExpectReportedFailure();
}

TEST_P(LoadFiles, AnUnwritableFolderIsReportedAndCostsNoEarlierFile)
{
    chmod(JobFolder().c_str(), S_IRUSR | S_IXUSR);
    ExpectReportedFailure();
}

TEST_P(LoadFiles, AKillDuringTheFirstWriteCostsNoEarlierFile)
{
    const folder_watch writes(JobFolder(), IN_MODIFY);
    writes.KillOnEvent(engine->Id());
    engine->Send(job.commands);
    EXPECT_EQ(engine->WaitForExit(), 128 + SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(LoadJobs, LoadFiles, testing::ValuesIn(JOBS),
                         [](const auto& instance) { return instance.param.title; });

// NAME stands for the file's. Those that need a level come first, since the last ones end it.
constexpr const char* FILE_COMMANDS[] = {
    "exec NAME.cfg",
    "exec NAME",
    "menu NAME",
    "printtxt NAME",
    "save NAME",
    "capture_dir NAME; screenshot",
    "capture_start NAME; wait; capture_stop",
    "play NAME",
    "playvol NAME 1",
    "loadsky NAME",
    "loadenv NAME.raw",
    "loadhud NAME.dat",
    "viewmodel NAME.mdl",
    "menu_image NAME.tga; menu_mode 1; wait",
    "gl_decalfolder NAME",
    "load NAME",
    "changelevel NAME",
    "map NAME",
    "record NAME; stop",
    "record NAME NAME; stop",
    "playdemo NAME",
    "playdemo NAME.dz",
    "timedemo NAME",
    "capturedemo NAME",
};

// Game logic by which the server stuffs them all, with every name, into the first client that plays.
std::string HostileRules(const std::vector<std::string>& names)
{
    std::string rules = "void PlayerPostThink() { if (self.frags) return; self.frags = 1;\n";
    const auto stuff = [&rules](const std::string& line) {
        rules += "ClientCommand(self, \"";
        for (const char character : line)
            rules += character == '\\' ? "\\\\"s : character == '\n' ? "\\n"s : std::string{character};
        rules += "\\n\");\n";
    };
    stuff(EnterMapCommands("hall"));
    for (const char* command : FILE_COMMANDS) {
        for (const std::string& name : names) {
            std::string line = command;
            for (std::size_t place; (place = line.find("NAME")) != line.npos;)
                line.replace(place, 4, name);
            stuff(line);
        }
    }
    stuff("echo all stuffed");
    return rules + "}";
}

// Deliberately, names that a server stuffs stay inside the game folders, also for `printtxt`, zones, skies
// and captures, which used to take any path.
TEST(LoadHostileServer, ReachesNothingOutsideTheGameFolders)
{
    const std::string port = std::to_string(FreeUdpPort());
    test_folder server_folder, folder;
    const forbidden_folder outside(folder);
    WriteTestLevel(server_folder, "hall", SmallHall(), HostileRules(outside.Names()));
    WriteTestLevel(folder, "hall", SmallHall());

    steered_engine server(server_folder, {"-dedicated", "-port", port});
    server.Run("map hall");
    steered_engine player(folder, {"-port", port});
    const folder_watch base(folder.Base(), IN_CREATE);
    const std::string output = player.Run("connect 127.0.0.1", "all stuffed");

    EXPECT_TRUE(Contains(output, "Relative pathnames are not allowed"));
    EXPECT_FALSE(Contains(output, "Unknown command"));
    EXPECT_FALSE(Contains(output, "the secret"));
    EXPECT_EQ(outside.Touched(), "");
    EXPECT_EQ(base.TakeNames(), "vantorel_client.log\n");
    player.Quit();
}

}  // namespace
