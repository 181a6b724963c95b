// Little-endian bytes, and putting them on disk.

#include "sample/writers/bytes.h"

#include <bit>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

// Appends values to a growing vector, lowest byte first, and saves such vectors to disk. Wider
// integers are split into narrower ones down to a single byte, and floats pass through as their
// 32-bit pattern. Appending calls return the writer itself, so that a record can be written as one
// chain.
byte_writer& byte_writer::Byte(int64_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    return *this;
}

byte_writer& byte_writer::Int16(int64_t value)
{
    return Byte(value).Byte(value >> 8);
}

byte_writer& byte_writer::Int32(int64_t value)
{
    return Int16(value).Int16(value >> 16);
}

byte_writer& byte_writer::Float(float value)
{
    return Int32(std::bit_cast<int32_t>(value));
}

byte_writer& byte_writer::Vector(const vec3& value)
{
    return Float(value.x).Float(value.y).Float(value.z);
}

byte_writer& byte_writer::Text(std::string_view text)
{
    for (char c : text)
        Byte(c);
    return *this;
}

byte_writer& byte_writer::FixedText(std::string_view text, size_t size)
{
    // Cutting first keeps the subtraction below from wrapping around when the text is longer than
    // the field.
    text = text.substr(0, size);
    return Text(text).Zeros(size - text.size());
}

byte_writer& byte_writer::Append(std::span<const uint8_t> more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

byte_writer& byte_writer::Zeros(size_t count)
{
    bytes.resize(bytes.size() + count);
    return *this;
}

file_bytes TextBytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

void PatchInt32(file_bytes& bytes, size_t offset, int value)
{
    // `at` throws std::out_of_range when the field runs past the end.
    for (size_t i = 0; i < sizeof(int32_t); i++)
        bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

void SaveFile(const std::string& path, std::span<const uint8_t> bytes)
{
    std::filesystem::create_directories(std::filesystem::absolute(path).parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot create " + path);
    // fwrite returns 0 for an empty block, which would look like a failure.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file) == 1;
    // Closing comes first in the condition, so the file is closed even after a failed write;
    // buffered bytes may also fail only here.
    if (std::fclose(file) != 0 || !written)
        throw std::runtime_error("cannot write " + path);
}
