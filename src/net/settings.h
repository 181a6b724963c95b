// The network's options, variables and commands. Private to this folder.
#pragma once

#include "core/cvar.h"

// Seconds of silence that end a datagram connection.
extern cvar net_messagetimeout;

// Reads the port and listening options and registers the variables and commands.
void NET_InitSettings();

// While `hostname` has its default, names the server after the machine.
void NET_AdoptMachineName(std::string_view machine_name);

bool NET_HostIsUnnamed();
