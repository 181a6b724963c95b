// A dedicated server on a small map, under game logic that the test writes.
#pragma once

#include "sample/writers/map.h"
#include "server/vm/edict.h"
#include "tests/support/engine_test.h"
#include "tests/support/game_logic.h"

// Statements, and what running them prints.
struct logic_case {
    std::string statements;
    std::string printed;
};

class machine_test : public engine_test {
protected:
    // The map is a hall from -512 to 512 with its floor at 0, and a pillar from x = 100 to 120 and y = -50 to 50.
    machine_test();

    // Both spawn the map afresh and return what that printed. The source can use Show and ShowVector, which print a
    // value and a blank. It need not define worldspawn.
    std::string Start(const std::string& source);
    std::string Start(const progs_image& image);

    static progs_image Compile(const std::string& source);

    // Runs a function of progs.dat and returns what it printed, an error included.
    std::string Call(const std::string& function);

    // The same for statements, on a fresh level.
    std::string Outcome(const std::string& statements);

    void ExpectOutcomes(const std::vector<logic_case>& cases);

    // Each must end the game, with that text among what it prints.
    void ExpectErrors(const std::vector<logic_case>& cases);

    // The first entity of the class; null when there is none.
    static edict_t* Find(std::string_view classname);

    void AddModel(const std::string& name, float half_size = 8);

    map_source map;
    std::string declarations;  // comes before the statements of Outcome

private:
    bool started = false;
};

// Bytes as numbers, to compare with a list.
std::vector<int> Numbers(byte_span bytes);
