// Game-logic files for tests, compiled from source text (docs/game-logic.md).
#pragma once

#include "sample/compiler/compiler.h"

// The source after the engine's declarations. Server hooks that it does not define do nothing.
progs_image CompileTestLogic(std::string_view source);

// The bytes of the same, to be written as progs.dat or one of its companions.
std::vector<byte> TestLogicFile(std::string_view source);
