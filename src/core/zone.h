// The zone: a small first-fit heap inside the hunk, for short texts that come and go.
#pragma once

#include "platform/types.h"

// Formats the memory as an empty zone and allocates from it from now on.
void Z_ClearZone(std::span<byte> memory);

// Zeroed memory, aligned to 8 bytes. Running out is fatal.
void* Z_Malloc(int size);

// Memory that is not cleared, or null when no free block is large enough. The tag must not be 0.
void* Z_TagMalloc(int size, int tag);

void Z_Free(const void* memory);

// A NUL-terminated copy in the zone.
char* COM_CopyString(std::string_view text);

// Whether a few blocks of that size in all could be had; says so on the console when not. Scripts, and through them
// a server, decide how much text the zone must hold, so the commands that store text ask first.
bool Z_HasRoom(std::size_t size);
