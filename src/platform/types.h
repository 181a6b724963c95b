// The few names that every folder uses.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

using byte = std::uint8_t;
using byte_span = std::span<const byte>;

// Has the compiler check the arguments of a printf-style routine.
#define PRINTF_FORMAT(format_index, first_argument) __attribute__((format(printf, format_index, first_argument)))

inline byte_span AsBytes(std::string_view text)
{
    return {reinterpret_cast<const byte*>(text.data()), text.size()};
}

inline std::string_view AsText(byte_span bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
