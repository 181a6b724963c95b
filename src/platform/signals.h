// The request to quit that comes from outside the program: SIGINT or SIGTERM.
#pragma once

// After this the first signal only raises the request; a second one ends the process.
void Sys_CatchQuitSignals();

bool Sys_QuitRequested();
