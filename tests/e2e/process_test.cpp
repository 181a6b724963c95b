// The life of the real process: its console, its link to a parent, and the ways it ends.

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <optional>

#include "sample/writers/archives.h"
#include "tests/support/console_parent.h"
#include "tests/support/engine_process.h"
#include "tests/support/engine_test.h"

namespace {

const std::vector<std::string> DEDICATED = {"-dedicated", "-nolan"};

// Each test gets its own folder with the least that a dedicated server starts on: an empty WAD and
// a start script. Tests replace or remove these files before they start a process.
class Process : public testing::Test {
protected:
    Process()
    {
        folder.Write("gfx.wad", WriteWad2({}));
        // The commands given with + on the command line run at stuffcmds, before the echo, so a
        // test that has seen "ready" knows that they have been carried out.
        folder.Write("vexal.rc", "stuffcmds\necho ready\n");
    }

    test_folder folder;
};

// The test holds the master side as the keyboard, and the engine opens the other side by its path,
// so that its input is a real terminal and not a pipe. O_NOCTTY keeps it from becoming the test's
// own controlling terminal, and unlockpt must come before anyone opens the other side.
class pseudo_terminal {
public:
    pseudo_terminal() : keyboard(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) { unlockpt(keyboard); }
    ~pseudo_terminal() { close(keyboard); }

    process_options AsInput() const { return {.input_path = ptsname(keyboard)}; }
    void Type(std::string_view keys) const { ASSERT_EQ(write(keyboard, keys.data(), keys.size()), std::ssize(keys)); }

private:
    int keyboard;
};

// A field of /proc/ID/NAME, counted from 1.
long ProcessFigure(int id, const char* name, int field)
{
    std::ifstream figures("/proc/" + std::to_string(id) + '/' + name);
    std::string word;
    // Words are split at white space and the last one read is kept, so field 2 takes two reads. A
    // space in the process name within "stat" would shift every later field. If the file cannot be
    // opened, the word stays empty and stol throws.
    while (field-- > 0)
        figures >> word;
    return std::stol(word);
}

TEST_F(Process, ADedicatedServerRunsItsScriptAndTakesCommands)
{
    const test_folder elsewhere;
    // The process runs with another folder than the one that holds the game, so its data can only
    // be found through -basedir, here with a slash at its end.
    engine_process server(elsewhere, {"-dedicated", "-nolan", "-basedir", folder.Base() + '/', "+skill", "3"});
    server.WaitFor("========Vexal Initialized=========\n");
    server.WaitFor("ready");
    // The carriage return must not end up in the command, or the name would not match the
    // variable.
    EXPECT_EQ(server.Ask("skill\r"), "\"skill\" is \"3\"\n");
    // On purpose, a line past 255 characters is cut; it used to wrap and run its tail as another command.
    EXPECT_EQ(server.Ask("echo " + std::string(250, 'x') + ";echo tail"), std::string(250, 'x') + " \n");

    server.Type("quit");
    EXPECT_EQ(server.WaitForExit(), 0);
    EXPECT_FALSE(folder.Has("config.cfg"));
}

TEST_F(Process, WithoutInputItIdlesUntilASignalAsksItToQuit)
{
    for (const int signal_number : {SIGINT, SIGTERM}) {
        folder.Write("vexal.rc", "echo ready\nwait 20\n" + std::string(20, '\n') + "echo a second later\n");
        engine_process server(folder, DEDICATED, {.input_path = "/dev/null"});
        server.WaitFor("ready");
        // Fields 14 and 15 are the processor time spent in user and in kernel mode, both in clock
        // ticks.
        const auto busy_ticks = [&] {
            return ProcessFigure(server.Id(), "stat", 14) + ProcessFigure(server.Id(), "stat", 15);
        };
        const long before = busy_ticks();
        server.WaitFor("a second later");
        // At 100 ticks a second the bound is 10, so less than a tenth of a second of work is
        // allowed between the two echoes. A loop that polls without sleeping would exceed it.
        EXPECT_LT(busy_ticks() - before, sysconf(_SC_CLK_TCK) / 10);

        server.Signal(signal_number);
        EXPECT_EQ(server.WaitForExit(), 0);
    }
}

TEST_F(Process, TheUntouchedHeapCostsNoMemory)
{
    engine_process server(folder, {"-dedicated", "-nolan", "-heapsize", "2000000"});
    // The size is given in kilobytes: 2000000 / 1024 = 1953.125, printed with one decimal.
    server.WaitFor("1953.1 megabyte heap");
    server.WaitFor("ready");
    // Field 2 of statm counts resident pages. A heap that was cleared or otherwise touched at the
    // start would show up here with nearly two gigabytes.
    EXPECT_LT(ProcessFigure(server.Id(), "statm", 2) * getpagesize(), 200 * 1024 * 1024);
}

TEST_F(Process, AFatalErrorIsReportedEverywhereAndExitsWithOne)
{
    // 4194304 kilobytes are exactly 2^32 bytes, the first size that 32 bits cannot hold. The
    // -listen row conflicts because -dedicated is put in front of every row's arguments.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        // Deliberately refused with a message: a size that does not fit 32 bits used to wrap round to a tiny heap.
        {{"-heapsize", "4194304"}, "-heapsize 4194304 is out of range"},
        {{"-heapsize", "1024"}, "Only  1.0 megs of memory available, can't execute game"},
        {{"-listen"}, "Only one of -dedicated or -listen can be specified"},
        {{"-path", "none.pak"}, "Couldn't load packfile: none.pak"},
    };
    for (auto [arguments, message] : cases) {
        arguments.insert(arguments.begin(), DEDICATED.begin(), DEDICATED.end());
        engine_process server(folder, arguments);
        EXPECT_EQ(server.WaitForExit(20), 1) << "a pipe has nobody to press Enter";
        EXPECT_TRUE(Contains(server.Output(), std::string("*\nERROR: ") + message));
        EXPECT_TRUE(Contains(server.Errors(), message));
        EXPECT_TRUE(Contains(folder.Log(), message));
    }
}

TEST_F(Process, OnATerminalAFatalErrorWaitsForEnter)
{
    const pseudo_terminal terminal;
    {
        engine_process server(folder, DEDICATED, terminal.AsInput());
        // The byte 0x7f is the delete key and takes back the x, which leaves "echo typed". The
        // literal is split because d is a hexadecimal digit and would otherwise be read as part of
        // the escape.
        terminal.Type("echo typex\x7f"
                      "d\rquit\r");
        server.WaitFor("typed \n");
        EXPECT_EQ(server.WaitForExit(), 0);
    }
    folder.Remove("gfx.wad");
    engine_process server(folder, DEDICATED, terminal.AsInput());
    server.WaitFor("Press Enter to exit");
    // -1 means that the process is still running when the time is up, so it really waits for the
    // key.
    EXPECT_EQ(server.WaitForExit(0.3), -1);
    terminal.Type("\r");
    EXPECT_EQ(server.WaitForExit(20), 1);
}

TEST_F(Process, AParentDrivesTheConsoleThroughTheLink)
{
    using enum console_parent::request;
    console_parent parent;
    engine_process server(folder, parent.Arguments());
    server.WaitFor("ready");

    const auto height = [&] { return parent.Request({GET_HEIGHT}) == 1 ? parent.Argument() : -1; };
    EXPECT_EQ(height(), 25);
    EXPECT_EQ(parent.Request({SET_HEIGHT, 5000}), 1);
    // A height beyond the limit is accepted and cut to 500, not refused.
    EXPECT_EQ(height(), 500);
    EXPECT_EQ(parent.Request({READ, 0, 499}), 0) << "more than the block holds";
    EXPECT_EQ(parent.Request({SET_HEIGHT, 3}), 1);

    std::strcpy(parent.Text(), "skill\n");
    EXPECT_EQ(parent.Request({TYPE}), 1);
    server.WaitFor("\"skill\" is \"1\"\n");
    EXPECT_EQ(parent.Request({READ, 0, 1}), 1);
    // Rows come back padded to 80 columns and without line ends: 5 + 75 for the command, 14 + 66
    // for its answer.
    EXPECT_EQ(parent.Text(), "skill" + std::string(75, ' ') + "\"skill\" is \"1\"" + std::string(66, ' '));

    // A range whose first row lies after its last is refused, while an unknown request comes back
    // with its own number.
    EXPECT_EQ(parent.Request({READ, 2, 1}), 0);
    EXPECT_EQ(parent.Request({99}), 99);
    std::strcpy(parent.Text(), "quit\n");
    parent.Request({TYPE});
    EXPECT_EQ(server.WaitForExit(), 0);
}

TEST_F(Process, AClientSavesItsSettingsUnlessItsStartFailed)
{
    folder.Remove("gfx.wad");  // a client needs the sample's, not the empty one
    folder.AddSampleGame();
    folder.Write("vexal.rc", "exec config.cfg\nstuffcmds\necho ready\n");
    folder.Write("config.cfg", "bind x \"echo kept\"\n");
    {
        engine_process client(folder, {"-window", "-nolan", "+set", "mine", "7"});
        client.WaitFor("ready");
        client.Signal(SIGTERM);
        EXPECT_EQ(client.WaitForExit(), 0);
    }
    const std::string config = folder.Read("config.cfg");
    // The bindings are written first, then the variables made with set. Only the beginning is
    // compared, as the rest holds the engine's other settings.
    EXPECT_TRUE(config.starts_with("bind x \"echo kept\"\nset mine \"7\"\n")) << config;

    // On purpose, a client whose start failed writes no config.cfg; it used to overwrite the player's settings
    // with defaults.
    folder.Write("gfx/palette.lmp", "too short");
    engine_process client(folder, {"-window", "-nolan"});
    EXPECT_EQ(client.WaitForExit(), 1);
    EXPECT_TRUE(Contains(client.Errors(), "Couldn't load gfx/palette.lmp"));
    EXPECT_EQ(folder.Read("config.cfg"), config);
}

// Deliberately, a game without the models that a client loads in advance, or with damaged ones, still starts a client;
// that used to end the program. So do the scripts, images and sounds that it reads as it starts, when they are too
// large to read.
TEST_F(Process, AClientStartsWithoutTheModelsThatItLoadsInAdvance)
{
    enum class fault { missing, of_another_version, too_large };
    // The length is given because the text holds zero bytes: without it the view would end after
    // five of the eight. The version follows the four letters as a little-endian 7.
    constexpr std::string_view OF_ANOTHER_VERSION("KOPO\x07\0\0\0", 8);
    constexpr std::int64_t TERABYTE = std::int64_t{1} << 40;
    const std::pair<const char*, fault> CASES[] = {
        {"progs/bolt.mdl", fault::missing},
        {"progs/bolt.mdl", fault::of_another_version},
        {"textures/grass.mdl", fault::of_another_version},
        {"progs/bad.mdl", fault::of_another_version},  // the console background's grass
        {"scripts/textures.txt", fault::too_large},
        {"scripts/crosshair.txt", fault::too_large},
        {"scripts/skybox.txt", fault::too_large},
        {"scripts/startup.txt", fault::too_large},
        {"gfx/env/dawnrt.tga", fault::too_large},  // a face of the sky box that the script names
        {"sound/weapons/ric1.wav", fault::too_large},
    };
    folder.Remove("gfx.wad");
    folder.AddSampleGame();
    folder.Write("scripts/textures.txt", "conback { grass progs/bad.mdl 1 }\n");
    for (const auto& [file, kind] : CASES) {
        // The rows share one folder, so each puts back what it changed. No value means that the
        // file did not exist and has to be removed again.
        const std::optional<std::string> original = folder.Has(file) ? std::optional(folder.Read(file)) : std::nullopt;
        if (kind == fault::of_another_version)
            folder.Write(file, OF_ANOTHER_VERSION);
        else if (kind == fault::too_large)
            folder.WriteSparse(file, TERABYTE);
        else
            folder.Remove(file);
        folder.ClearLog();
        engine_process client(folder, {"-window", "-nolan"});
        client.WaitFor("ready");
        client.Signal(SIGTERM);
        EXPECT_EQ(client.WaitForExit(), 0) << file;
        const std::string output = client.Output();
        const std::string refusal =
            std::string(file) + (kind == fault::too_large ? " is too large: 1099511627776 bytes, where 2147483647 fit"
                                                          : " has wrong version number (7 should be 6)");
        const std::size_t said = output.find(refusal);
        // A missing file must not bring up the version message either, which is what the refusal
        // holds for that kind.
        EXPECT_EQ(said != std::string::npos, kind != fault::missing) << file;
        // Said once, though the console background and the scenery both ask for the grass.
        if (kind == fault::of_another_version) {
            EXPECT_TRUE(said == std::string::npos || output.find(refusal, said + 1) == std::string::npos) << output;
        }
        if (original)
            folder.Write(file, *original);
        else
            folder.Remove(file);
    }
}

}  // namespace
