// Compiles the bodies of functions.
#pragma once

#include "sample/compiler/program.h"

// Reads from the body's opening brace, and completes the function's record.
void CompileFunctionBody(program& code, int function);
