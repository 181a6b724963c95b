// Little-endian bytes, and putting them on disk: what every format writer is made of.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"

using file_bytes = std::vector<uint8_t>;

// Integers are cut to the width of their field, so signed and unsigned values both fit.
struct byte_writer {
    file_bytes bytes;

    int Size() const { return static_cast<int>(bytes.size()); }

    byte_writer& Byte(int64_t value);
    byte_writer& Int16(int64_t value);
    byte_writer& Int32(int64_t value);
    byte_writer& Count32(size_t count) { return Int32(static_cast<int64_t>(count)); }
    byte_writer& Float(float value);
    byte_writer& Vector(const vec3& value);
    // The characters alone, with no terminator.
    byte_writer& Text(std::string_view text);
    // Cut or padded with zeros to exactly `size` bytes.
    byte_writer& FixedText(std::string_view text, size_t size);
    byte_writer& Append(std::span<const uint8_t> more);
    byte_writer& Zeros(size_t count);
};

file_bytes TextBytes(std::string_view text);

// Overwrites a 32-bit field: an offset that was not known yet, or a test's deliberate damage.
void PatchInt32(file_bytes& bytes, size_t offset, int value);

// Creates the folders on the way. Throws std::runtime_error when the file cannot be written.
void SaveFile(const std::string& path, std::span<const uint8_t> bytes);
