// A base folder of a test's own, removed with its owner.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// The game folder that the engine writes to when no option names another.
constexpr const char* GAME_FOLDER = "vantorel";

class test_folder {
public:
    test_folder();
    test_folder(const test_folder&) = delete;
    test_folder& operator=(const test_folder&) = delete;
    ~test_folder();

    // Fills it with the generated sample game, without what a player has left there.
    void AddSampleGame() const;

    const std::string& Base() const { return base; }

    // Names are relative to the game folder; "../" reaches the base folder. Writing creates the folders on the way.
    std::string Path(std::string_view name) const;
    void Write(std::string_view name, std::string_view text) const;
    void Write(std::string_view name, byte_span data) const { Write(name, AsText(data)); }
    // A file that begins with these bytes and is then as long as size, without taking the disk space of its zeros.
    void WriteSparse(std::string_view name, std::int64_t size, std::string_view start = {}) const;
    void Remove(std::string_view name) const;
    bool Has(std::string_view name) const;

    // Empty when the file is missing.
    std::string Read(std::string_view name) const;

    // All that an engine working in this folder has logged so far, as client or as server.
    std::string Log() const;
    void ClearLog() const;

private:
    std::string base;
};

// A file of the project's own tree, such as "docs/reference.md".
std::string ProjectPath(std::string_view name);
std::string ReadProjectFile(std::string_view name);

// Runs a shell command to its end and returns what it printed on both outputs; a failure fails the test.
std::string RunTool(const std::string& command);

// A port that nothing on this machine is using, for one test's server.
int FreeUdpPort();
