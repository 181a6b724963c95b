// docs/reference.md names what a client's cmdlist and cvarlist print, no more and no less.
#include <map>
#include <set>
#include <sstream>

#include "tests/support/engine_test.h"

namespace {

using words = std::vector<std::string>;

words Split(const std::string& text, char separator)
{
    words pieces;
    std::istringstream stream(text);
    for (std::string piece; std::getline(stream, piece, separator);)
        pieces.push_back(piece);
    return pieces;
}

// The comma-separated items of a table cell, without their backticks.
words Items(const std::string& cell)
{
    words items = Split(cell, ',');
    for (std::string& item : items) {
        item.erase(item.find_last_not_of(" `") + 1);
        item.erase(0, item.find_first_not_of(" `"));
    }
    return items;
}

// The cells of every table row under a second-level heading.
std::vector<words> Rows(const std::string& heading)
{
    std::vector<words> rows;
    bool inside = false;
    for (const std::string& line : Split(ReadProjectFile("docs/reference.md"), '\n')) {
        if (line.starts_with("## "))
            inside = line == "## " + heading;
        else if (inside && line.starts_with("| `"))
            rows.push_back(Split(line.substr(1), '|'));
    }
    return rows;
}

class Reference : public engine_test {
protected:
    void SetUp() override { StartClient({"-simsound", "-ip", "127.0.0.1", "-port", std::to_string(FreeUdpPort())}); }
};

TEST_F(Reference, ListsEveryCommand)
{
    std::set<std::string> listed{"cd"};  // registered only where there is a drive or a disc image
    for (const std::string& line : Split(Run("cmdlist"), '\n')) {
        if (line.starts_with("   "))
            listed.insert(Items(line).at(0));
    }
    listed.erase("progress");  // the sample game's own

    for (const words& row : Rows("Commands")) {
        for (const std::string& name : Items(row.at(0)))
            EXPECT_TRUE(listed.erase(name)) << name << " is not a command, or has two rows";
    }
    EXPECT_EQ(listed, std::set<std::string>{}) << "these have no row";
}

TEST_F(Reference, ListsEveryVariableWithItsDefaultAndFlags)
{
    // By name, the lines of cvarlist: three flag columns, the name, and the value in quotes.
    constexpr std::size_t NAME_COLUMN = 4;
    std::map<std::string, std::string> listed;
    for (const std::string& line : Split(Run("cvarlist"), '\n')) {
        if (line.ends_with('"'))
            listed[Split(line.substr(NAME_COLUMN), ' ').at(0)] = line;
    }

    for (const words& row : Rows("Variables")) {
        const words names = Items(row.at(0)), defaults = Items(row.at(1));
        const std::string flags{Contains(row.at(2), "saved") ? '*' : ' ', Contains(row.at(2), "server") ? 'S' : ' '};
        for (std::size_t i = 0; i < names.size(); i++) {
            const std::string& value = defaults.at(defaults.size() == 1 ? 0 : i);
            std::string expected = flags + "  " + names[i] + " \"";
            if (value != "varies")
                expected += (value == "empty" ? "" : value) + '"';
            EXPECT_TRUE(Contains(listed[names[i]], expected));
            listed.erase(names[i]);
        }
    }
    for (const auto& [name, line] : listed)
        ADD_FAILURE() << name << " has no row";
}

}  // namespace
