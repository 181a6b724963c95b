// Game-logic files for tests, compiled from source text.
#include "tests/support/game_logic.h"

#include "server/vm/values.h"

progs_image CompileTestLogic(std::string_view source)
{
    std::vector<logic_source> sources = ReadLogicSources({PROJECT_FOLDER "/sample/game/rules/engine"});
    sources.push_back({"test.logic", std::string(source)});
    // Compiled last, so that UnusedHook is the image's last function, whose index is taken below.
    sources.push_back({"hooks.logic", "void UnusedHook() {}"});
    progs_image image = CompileGameLogic(sources);

    const int unused_hook = static_cast<int>(image.functions.size()) - 1;
    // offsetof counts bytes and the globals are words, hence the division. A word that is already
    // nonzero keeps the function that the source defined for it.
    for (int word = offsetof(progs_globals_t, frame_start_fn) / WORD_SIZE; word < FIXED_GLOBAL_WORDS; ++word)
        if (image.globals[word] == 0)
            image.globals[word] = unused_hook;
    return image;
}

std::vector<byte> TestLogicFile(std::string_view source)
{
    return CompileTestLogic(source).FileBytes();
}
