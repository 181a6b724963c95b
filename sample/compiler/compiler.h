// The compiler of the game-logic language that docs/game-logic.md describes.
#pragma once

#include <stdexcept>

#include "sample/compiler/progs_image.h"

struct logic_source {
    std::string name;  // for messages and call stacks
    std::string text;
};

// Says "name:line: what is wrong".
struct compile_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The *.logic files that stand directly in the folders: folder by folder, each sorted by name.
std::vector<logic_source> ReadLogicSources(const std::vector<std::string>& folders);

// Compiles the sources as one program; FileBytes() of the result is the file.
progs_image CompileGameLogic(const std::vector<logic_source>& sources);
