// Keeps a fuzzed engine from the world outside. The programs of this folder are linked so that the engine's calls for
// files, sleep and quitting arrive in confinement.cpp: a path outside the allowed folders is a finding and is never
// opened, nothing waits for the disk or the clock, and no other program or module is started.
#pragma once

#include <string>

// Until the first call, every path is allowed.
void AllowFilesUnder(const std::string& folder);

// Thrown in place of ending the process.
struct quit_request {};
