// The layout that texture and model scripts share: named blocks of words between "{" and "}".
#include "core/resources/script_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/filesystem.h"
#include "core/text.h"

// A script too large to read is left out after its message, as a missing one is.
script_reader::script_reader(const char* name)
    : preferred_path(COM_Format("%s/scripts/%s", com_gamename.c_str(), name)),
      text(COM_ReadTextFile(preferred_path, MAX_GAME_FILE_SIZE))
{
    if (!text || text->empty())
        text = COM_ReadTextFile(COM_Format("scripts/%s", name), MAX_GAME_FILE_SIZE);
}

std::optional<std::string> script_reader::NextBlock()
{
    std::string name;
    for (std::string word = Word(); word != "{"; word = Word()) {
        if (word.empty())
            return std::nullopt;
        name = word;
    }
    return name;
}

std::optional<std::string> script_reader::NextKeyword()
{
    const std::string word = Word();
    if (word.empty() || word == "}")
        return std::nullopt;
    return COM_Lowercase(word);
}

std::string script_reader::Word()
{
    constexpr const char* BLANKS = " \t\r\n\f\v";
    const std::size_t start = std::min(text->find_first_not_of(BLANKS, position), text->size());
    position = std::min(text->find_first_of(BLANKS, start), text->size());
    return text->substr(start, position - start);
}

float script_reader::Number()
{
    char* end = nullptr;
    const float value = std::strtof(text->c_str() + position, &end);
    if (!std::isfinite(value))
        return 0;
    position = end - text->c_str();
    return value;
}
