// The three error levels. All of them unwind, so whatever must be released is held by an owner.
#pragma once

#include <stdexcept>

#include "core/upcalls.h"
#include "platform/types.h"

// Thrown by Sys_Error. The program entry reports it, shuts the host down and exits with code 1.
struct fatal_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Thrown by Host_Error and Host_EndGame once they have ended the game. The host frame catches it and goes on.
struct frame_abort : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Sys_Error(const char* format, ...) PRINTF_FORMAT(1, 2);
