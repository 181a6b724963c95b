// The layout that texture and model scripts share: named blocks of words between "{" and "}".
#pragma once

#include <optional>
#include <string>

class script_reader {
public:
    // Reads scripts/NAME, preferring the copy under the folder that -game names.
    explicit script_reader(const char* name);

    // False when there is no such file.
    explicit operator bool() const { return text.has_value(); }
    const std::string& PreferredPath() const { return preferred_path; }

    // Goes into the next block and gives its name; nothing at the end of the file.
    std::optional<std::string> NextBlock();

    // The block's next word, in lower case; nothing at its end.
    std::optional<std::string> NextKeyword();

    // Empty at the end of the file.
    std::string Word();

    // 0, leaving the word unread, when that is not a number.
    float Number();

private:
    std::string preferred_path;
    std::optional<std::string> text;
    std::size_t position = 0;
};
