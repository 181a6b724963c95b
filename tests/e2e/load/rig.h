// What the load and fault tests share: their size, a network of their own, and an engine that takes orders.
#pragma once

#include <string>
#include <vector>

#include "sample/writers/map.h"
#include "tests/support/engine_process.h"
#include "tests/support/engine_test.h"

// True when VANTOREL_FULL_LOAD is set in the environment.
bool FullLoad();
int LoadSize(int everyday, int full);

// Moves the test, and all that it starts afterwards, to a network that holds only this machine and carries broadcasts.
// False where the system allows that to nobody.
bool EnterOwnNetwork();

// For an engine in that network: it binds to every address.
process_options OnEveryAddress();

std::vector<std::string> Lines(const std::string& text);

// A level that loads and draws in no time.
map_source SmallHall(const face_textures& faces = {});

int ResidentKilobytes(int process);

// Console commands that let so many frames pass.
std::string Frames(int count);

// Console commands that start the map and last until the local player stands in it.
std::string EnterMapCommands(const std::string& name);

// The real executable with the sample game's data, as a client in a small window or with -dedicated. It runs as fast as
// it can, and takes console commands from the test.
class steered_engine : public engine_process {
public:
    steered_engine(const test_folder& folder, const std::vector<std::string>& arguments,
                   const process_options& options = {});

    // Runs the commands, waits for their end and for the text, and returns what was printed meanwhile. Whatever they
    // append to the command buffer runs before the next order. Throws when the engine dies or hangs.
    std::string Run(const std::string& commands, std::string_view awaited = "");

    // The two halves of that.
    void Send(const std::string& commands);
    std::string Await(std::string_view awaited);

    // Ends it in good order, which is when the sanitizers look for leaks.
    void Quit();

private:
    const test_folder& folder;
    bool dedicated;
    int orders = 0;
    std::string last_commands;
};

// Reports what any process does to the files of a folder.
class folder_watch {
public:
    folder_watch(const std::string& path, unsigned inotify_events);
    folder_watch(const folder_watch&) = delete;
    ~folder_watch();

    // The names of the files concerned since the last look, one a line.
    std::string TakeNames() const;

    // Has the system kill the process within the very call that causes the next event.
    void KillOnEvent(int process) const;

private:
    int descriptor;
};

// A folder beside the game folders, with a file of every kind that the engine reads.
class forbidden_folder {
public:
    explicit forbidden_folder(const test_folder& folder);

    // Names by which a careless engine would reach those files, lacking only the extension.
    const std::vector<std::string>& Names() const { return names; }

    // What has been opened, made or removed there since the last look.
    std::string Touched() const { return watch.TakeNames(); }

private:
    std::vector<std::string> names;
    folder_watch watch;
};
