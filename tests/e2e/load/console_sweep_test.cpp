// Every console command with every kind of argument, and every variable with every kind of value.

#include <optional>
#include <set>

#include "net/net.h"
#include "tests/e2e/load/rig.h"
#include "tests/support/protocol_client.h"

namespace {

constexpr int MOST_WORDS = 100;
constexpr int MOST_KILOBYTES = 800000;
constexpr std::size_t LONGEST_LINE = 1000;
const std::string LONG_TEXT(LONGEST_LINE, 'x');
const std::string HUGE_NUMBER(38, '9');  // just within a float

// Each call of these takes seconds, so they get fewer, and only at full size.
const std::set<std::string> SLOW_COMMANDS{"connect", "matrix_effect", "timerefresh"};

struct variable {
    std::string name;
    std::string value;
};

// The command with that many copies of the word, each cut so that they fit on a line.
std::string Call(const std::string& command, const std::string& word, int count)
{
    std::string line = command;
    for (int copy = 0; copy < count; copy++)
        line += ' ' + word.substr(0, LONGEST_LINE / count - 1);
    return line + '\n';
}

// Commands look at their arguments only when the count is right, and some only after the name of a variable or an item.
std::string Calls(const std::string& command, const std::string& word)
{
    std::string lines = Call(command, word, 1) + Call(command, word, 3) + Call(command + " temp1", word, 1);
    if (FullLoad()) {
        for (const int count : {2, 4, 8})
            lines += Call(command, word, count);
        lines += Call(command + " temp1", word, 2) + Call(command + " h", word, 1) + Call(command + " h", word, 2);
    }
    return lines;
}

class LoadConsole : public testing::Test {
protected:
    void SetUp() override
    {
        if (!EnterOwnNetwork())
            GTEST_SKIP() << "this machine allows no network namespaces";
        odd_words = {"0", "-1", "2147483647", HUGE_NUMBER, LONG_TEXT};
        if (FullLoad())
            odd_words.insert(odd_words.end(),
                             {"-2147483648", '-' + HUGE_NUMBER, "100000", "0.0001", "%s%n%s%n", "\"\""});
    }

    void TearDown() override
    {
        if (engine && engine->IsRunning())
            engine->Quit();
        EXPECT_EQ(outside.Touched(), "");
    }

    void Start(std::vector<std::string> start_arguments, std::string set_up_commands = "")
    {
        set_up = std::move(set_up_commands);
        folder.Write("maps/cell.bsp", BuildMap(SmallHall()).bsp);
        arguments = std::move(start_arguments);
        engine.emplace(folder, arguments, OnEveryAddress());
    }

    // The commands run in the state that `set_up` makes; a game that is still running is not started again. A failure
    // starts the engine anew, so that one run finds them all.
    void Try(const std::string& commands)
    {
        try {
            const std::string output = engine->Run((in_game ? "" : set_up) + commands + "status");
            in_game = set_up.starts_with("map") && Contains(output, "players: 1 active");
            if (const int kilobytes = ResidentKilobytes(engine->Id()); kilobytes > MOST_KILOBYTES)
                throw std::runtime_error(std::to_string(kilobytes) + " KB are in use after:\n" + commands);
        } catch (const std::runtime_error& failure) {
            ADD_FAILURE() << failure.what();
            in_game = false;
            engine.emplace(folder, arguments, OnEveryAddress());
        }
        EXPECT_EQ(outside.Touched(), "") << commands;
    }

    std::vector<std::string> Commands()
    {
        std::vector<std::string> names;
        for (const std::string& line : Lines(engine->Run("cmdlist"))) {
            if (line.starts_with("   ") && line != "   quit" && !SLOW_COMMANDS.contains(line.substr(3)))
                names.push_back(line.substr(3));
        }
        EXPECT_GT(names.size(), 90u);
        return names;
    }

    std::vector<variable> Variables()
    {
        std::vector<variable> variables;
        for (const std::string& line : Lines(engine->Run("cvarlist"))) {
            if (const std::size_t quote = line.find(" \""); quote != line.npos)
                variables.push_back({line.substr(4, quote - 4), line.substr(quote + 1)});
        }
        EXPECT_GT(variables.size(), 50u);
        return variables;
    }

    // At full size each kind of argument is followed by frames; else each command is.
    void SweepCommands()
    {
        const std::string wind_up = Frames(1) + "capture_stop; clear\n";  // a full console is slow to draw
        for (const std::string& command : Commands()) {
            std::vector<std::string> rounds{command + '\n' + Call(command, "1", MOST_WORDS)};
            for (const std::string& word : odd_words)
                rounds.push_back(Calls(command, word));
            for (const std::string& name : outside.Names())
                rounds.front() += Call(command, name, 1) + (FullLoad() ? Call(command, name, 2) : "");

            // With a demo to capture, that command would quit as it should.
            if (command == "capturedemo")
                RunTool("cd " + folder.Path("") + " && rm -f -- *.dem .dem [0-9]*");

            std::string together;
            for (std::string& round : rounds) {
                if (command == "condebug")
                    round += round;  // which leaves the log on
                if (FullLoad())
                    Try(round + wind_up);
                together += round;
            }
            if (!FullLoad())
                Try(together + wind_up);
        }
        if (!FullLoad())
            return;
        for (const std::string& command : SLOW_COMMANDS) {
            Try(command + '\n');
            for (const std::string& word : odd_words)
                Try(Call(command, word, command == "connect" ? 1 : 8));
        }
    }

    // At full size one variable has the odd value at a time; else they take it in batches.
    void SweepVariables()
    {
        const std::vector<variable> variables = Variables();
        const std::size_t batch = LoadSize(16, 1);
        odd_words.push_back(outside.Names().front());
        for (std::size_t first = 0; first < variables.size(); first += batch) {
            std::string commands;
            std::string restore;
            const auto chosen = std::span(variables).subspan(first, std::min(batch, variables.size() - first));
            for (const std::string& word : odd_words) {
                for (const variable& one : chosen)
                    commands += Call(one.name, word, 1);
                commands += Frames(1);
            }
            for (const variable& one : chosen)
                restore += one.name + ' ' + one.value + '\n';
            in_game = false;  // the last values may have stopped its clock or killed its player
            Try(commands + restore);
        }
    }

    // Some variables matter only together with others, or while a level loads. Long texts for all would fill the zone.
    void LoadLevelsWithAllVariablesOdd()
    {
        const std::vector<variable> variables = Variables();
        odd_words.emplace_back("1");
        for (const std::string& word : odd_words) {
            std::string commands;
            for (const variable& one : variables) {
                if (one.name != "sys_ticrate")
                    commands += one.name + ' ' + word.substr(0, HUGE_NUMBER.size() + 1) + '\n';
            }
            Try(commands + EnterMapCommands(FullLoad() ? "start" : "cell") + "+attack; +forward\n" +
                Frames(LoadSize(4, 40)));
        }
    }

    test_folder folder;
    const forbidden_folder outside{folder};
    std::vector<std::string> odd_words;
    std::vector<std::string> arguments;
    std::string set_up;
    bool in_game = false;
    std::optional<steered_engine> engine;
};

TEST_F(LoadConsole, CommandsOfAClientWithoutAMap)
{
    Start({}, "disconnect\n");
    SweepCommands();
}

TEST_F(LoadConsole, CommandsOfAClientInAMap)
{
    Start({}, EnterMapCommands("cell"));
    SweepCommands();
}

TEST_F(LoadConsole, CommandsOfAServerWithoutAMap)
{
    Start({"-dedicated"}, "map nowhere\n");
    SweepCommands();
}

TEST_F(LoadConsole, CommandsOfAServerInAMap)
{
    Start({"-dedicated"}, EnterMapCommands("cell"));
    SweepCommands();
}

// A client's own buffer drops most of what the tests above would have it forward.
TEST_F(LoadConsole, CommandsThatAClientSendsToAServer)
{
    Start({"-dedicated", "1"});
    engine->Run("listen 1; deathmatch 0; map cell");
    protocol_client client(NET_STANDARD_PORT);
    ASSERT_TRUE(client.Join("ann"));
    for (const std::string& command : Commands()) {
        std::string calls = command + '\n' + Call(command, "1", MOST_WORDS);
        for (const std::string& word : odd_words)
            calls += Calls(command, word);
        for (const std::string& call : Lines(calls))
            client.SendUnreliable(AsBytes(char{clc_stringcmd} + call + '\0'));
        client.WaitDatagrams(2);
        ASSERT_FALSE(HasFailure()) << command << engine->Errors();
    }
}

TEST_F(LoadConsole, VariablesOfAClient)
{
    Start({}, EnterMapCommands(FullLoad() ? "start" : "cell") + "+attack; +forward; +left\n");
    SweepVariables();
}

TEST_F(LoadConsole, VariablesOfAClientAllAtOnce)
{
    Start({});
    LoadLevelsWithAllVariablesOdd();
}

TEST_F(LoadConsole, VariablesOfAServer)
{
    Start({"-dedicated"}, "map start\n");
    SweepVariables();
    LoadLevelsWithAllVariablesOdd();
}

}  // namespace
