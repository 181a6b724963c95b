// The host: starts every subsystem in order, runs one frame of each, and stops them.
#pragma once

#include <string>

#include "core/host_state.h"
#include "core/upcalls.h"

struct host_parameters_t {
    std::string base_folder;
    std::span<byte> heap;  // zero-filled
};

// The smallest heap block, in bytes, on which the game variant starts.
int Host_MinimumHeap();

// The command line must have been given to COM_InitArgv.
void Host_Init(const host_parameters_t& parameters);

void Host_Frame(float elapsed_seconds);
void Host_Shutdown();

// Prints when the program was built.
void Host_PrintBuildStamp();
