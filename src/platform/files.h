// Files and folders of the operating system. A path that does not exist as written is tried again ignoring letter case.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

// An open file, closed with its owner. One that could not be opened tests false.
class sys_file {
public:
    sys_file() = default;
    explicit sys_file(std::FILE* opened) : stream(opened) {}

    explicit operator bool() const { return stream != nullptr; }

    // The number of bytes read, which is short at the end of the file.
    std::size_t Read(std::span<byte> into);
    bool Write(byte_span data);
    bool Seek(std::int64_t position);
    std::int64_t Position() const;
    std::int64_t Length() const;

    // Hands what was written to the system.
    bool Flush();

    // Returns once what was written has reached the disk.
    bool Sync();

    // False when this or any earlier write failed.
    bool Close();

private:
    struct closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, closer> stream;
};

// Opens regular files only, so that a folder or a pipe of that name counts as missing.
sys_file Sys_FileOpenRead(const std::string& path);

// Creates or empties the file.
sys_file Sys_FileOpenWrite(const std::string& path);

// Creates the file when it is missing.
sys_file Sys_FileOpenAppend(const std::string& path);

// True when the file can be opened for reading.
bool Sys_FileExists(const std::string& path);

// Replaces the target in one step.
bool Sys_RenameFile(const std::string& from, const std::string& to);
bool Sys_RemoveFile(const std::string& path);

// Creates one folder level; false when it exists already or cannot be made.
bool Sys_MakeDir(const std::string& path);

// The names in a folder that match a pattern with * and ?, ignoring case, sorted ignoring case. Names that begin with
// a dot are left out.
std::vector<std::string> Sys_ListFolder(const std::string& folder, const char* pattern);

// The path as it is spelled on disk, as far as it exists.
std::string Sys_ResolvePath(const std::string& path);

// Empty when it cannot be determined.
std::string Sys_CurrentFolder();
