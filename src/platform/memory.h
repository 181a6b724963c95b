// Large blocks of memory whose untouched pages cost nothing.
#pragma once

#include "platform/types.h"

struct physical_memory {
    std::int64_t total;
    std::int64_t available;
};

physical_memory Sys_PhysicalMemory();

// Zero-filled, and kept until the process ends. Empty when it cannot be had.
std::span<byte> Sys_ReserveMemory(std::size_t size);

// Zeroes a range of such a block, giving whole pages back to the system where that pays.
void Sys_ZeroMemory(std::span<byte> range);
