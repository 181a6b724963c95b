// The life of the process: command line, heap, main loop, and the two ways out.
#pragma once

#include <string>
#include <vector>

// Takes the arguments after the program's name. Returns only after a fatal error, with the exit code.
int WinMain(const std::vector<std::string>& arguments);
