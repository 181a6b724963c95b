// Writing whole files so that a failure never costs the file that was there before.
#pragma once

#include <string>

#include "platform/files.h"

// Written beside its target and renamed over it by Commit; dropped when its owner goes without one. Its folders are
// created as needed. Writes may go unchecked, since Commit reports any that failed.
class replacement_file {
public:
    explicit replacement_file(const std::string& path);
    replacement_file(const replacement_file&) = delete;
    replacement_file& operator=(const replacement_file&) = delete;
    ~replacement_file();

    // False when it could not be opened.
    explicit operator bool() const { return static_cast<bool>(file); }

    void Write(byte_span data);
    void Printf(const char* format, ...) PRINTF_FORMAT(2, 3);
    [[nodiscard]] bool Commit();

private:
    std::string target;
    std::string draft;
    sys_file file;
};

// Where a recording goes. One that is cut short is still worth having, so it is written in its place, unless an earlier
// file stands there: then it is written beside that, and replaces it only when it is complete.
struct recording_paths {
    std::string target;
    std::string draft;

    // For a recording that has been closed without an error.
    [[nodiscard]] bool Commit() const;
};

recording_paths COM_RecordingPaths(const std::string& target);

// Creates every folder along the path; what follows the last slash is taken for a file's name.
void COM_CreatePath(const std::string& path);

[[nodiscard]] bool COM_WriteFilePath(const std::string& path, byte_span data);

// The same for a name in the game folder; false as well when the name is not safe.
[[nodiscard]] bool COM_WriteFile(std::string_view name, byte_span data);
