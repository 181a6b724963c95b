// A base folder of a test's own, removed with its owner.

#include "tests/support/test_folder.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Keeps a temporary directory for one test and gives access to the files in it. Path places names
// under the game folder, and the reading, writing and removing members go through it, while the
// logs lie one level higher, in the base. The free functions at the end serve tests apart from
// that folder: project files, shell commands and UDP ports.
constexpr const char* CLIENT_LOG = "vantorel_client.log";
constexpr const char* SERVER_LOG = "vantorel_server.log";

// Below the range from which the system picks ports on its own, so that no other socket strays onto a test's.
constexpr int FIRST_TEST_PORT = 10000;
// Ports 10000 to 24999.
constexpr int TEST_PORT_COUNT = 15000;
constexpr int PORTS_PER_PROCESS = 4;

std::string ReadWhole(const fs::path& path)
{
    std::ostringstream text;
    // A file that cannot be opened inserts nothing, so the result is empty.
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

bool WasLeftByAPlayer(const fs::path& path)
{
    return path.filename() == "config.cfg" || path.extension() == ".sav" || path.extension() == ".log" ||
           path.filename().string().starts_with("vantorel_") || path.filename().string().starts_with("condump");
}

bool PortIsFree(int port)
{
    // With no address set, the probe binds on every local one, and fails if the port is taken.
    // Closing it leaves the port to the caller.
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(static_cast<std::uint16_t>(port))};
    const bool is_free = bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return is_free;
}

}  // namespace

test_folder::test_folder() : base(fs::temp_directory_path() / "vantorel-test-XXXXXX")
{
    // mkdtemp fills in the X's in place, so base holds the real name from here on.
    if (!mkdtemp(base.data()))
        throw std::runtime_error("cannot create " + base);
    // The empty name stands for the game folder itself.
    fs::create_directory(Path(""));

    // The engine changes between its two logs as a server comes and goes; as one file they keep their order.
    fs::create_symlink(CLIENT_LOG, fs::path(base) / SERVER_LOG);
}

test_folder::~test_folder()
{
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    fs::remove_all(base, ignored);
}

void test_folder::AddSampleGame() const
{
    for (const auto& entry : fs::recursive_directory_iterator(SAMPLE_GAME_FOLDER)) {
        if (!entry.is_regular_file() || WasLeftByAPlayer(entry.path()))
            continue;
        // The sample's own layout is kept below the base, not below the game folder.
        const fs::path copy = base / entry.path().lexically_relative(SAMPLE_GAME_FOLDER);
        fs::create_directories(copy.parent_path());
        // A file that the test wrote earlier wins over the sample's.
        fs::copy_file(entry.path(), copy, fs::copy_options::skip_existing);
    }
}

std::string test_folder::Path(std::string_view name) const
{
    // Normalising takes "../x" out of the game folder, to x in the base.
    return (fs::path(base) / GAME_FOLDER / name).lexically_normal();
}

void test_folder::Write(std::string_view name, std::string_view text) const
{
    fs::create_directories(fs::path(Path(name)).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk when this
    // returns.
    std::ofstream(Path(name), std::ios::binary) << text;
}

void test_folder::WriteSparse(std::string_view name, std::int64_t size, std::string_view start) const
{
    // Resizing pads the start with zeros; a size below its length would cut it.
    Write(name, start);
    fs::resize_file(Path(name), static_cast<std::uintmax_t>(size));
}

void test_folder::Remove(std::string_view name) const
{
    // Takes whole folders too, and a missing name is no error.
    fs::remove_all(Path(name));
}

bool test_folder::Has(std::string_view name) const
{
    return fs::exists(Path(name));
}

std::string test_folder::Read(std::string_view name) const
{
    return ReadWhole(Path(name));
}

std::string test_folder::Log() const
{
    return ReadWhole(fs::path(base) / CLIENT_LOG);
}

void test_folder::ClearLog() const
{
    // The server log's link stays, and leads to the next file made under the client's name.
    fs::remove(fs::path(base) / CLIENT_LOG);
}

std::string ProjectPath(std::string_view name)
{
    return fs::path(PROJECT_FOLDER) / name;
}

std::string ReadProjectFile(std::string_view name)
{
    return ReadWhole(ProjectPath(name));
}

std::string RunTool(const std::string& command)
{
    // The leading exec redirects the shell itself, so every command in a list is covered, and none
    // can wait for input.
    std::FILE* pipe = popen(("exec 2>&1 </dev/null; " + command).c_str(), "r");
    std::string output;
    // An int keeps EOF apart from the byte 255.
    for (int character; (character = std::fgetc(pipe)) != EOF;)
        output += static_cast<char>(character);
    EXPECT_EQ(pclose(pipe), 0) << command << '\n' << output;
    return output;
}

int FreeUdpPort()
{
    // Tests that run side by side start their search at different places.
    static int next = getpid() * PORTS_PER_PROCESS;
    for (;;) {
        // The counter moves on even after a hit, so a second call gives another port although the
        // first is not in use yet. Process 1000 starts at 4000, port 14000, and process 1001 at
        // 14004.
        if (const int port = FIRST_TEST_PORT + next++ % TEST_PORT_COUNT; PortIsFree(port))
            return port;
    }
}
