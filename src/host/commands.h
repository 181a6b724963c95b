// The host's console commands: games and connections, players, sign-on, saved games and generated scripts.
#pragma once

void Host_InitCommands();
