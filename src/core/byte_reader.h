// The checked reader through which the bytes of files and packets enter the engine.
#pragma once

#include <bit>
#include <stdexcept>

#include "core/math.h"
#include "platform/types.h"

// Says what is wrong with the data. Whoever knows the file's name catches it and reports both.
struct damaged_data : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws damaged_data.
[[noreturn]] void Damaged(const char* format, ...) PRINTF_FORMAT(1, 2);

// Reads little-endian values in order. Anything that would leave the data throws damaged_data.
class byte_reader {
public:
    explicit byte_reader(byte_span bytes) : data(bytes) {}

    std::int64_t Size() const { return std::ssize(data); }
    std::int64_t Position() const { return position; }
    std::int64_t Remaining() const { return Size() - position; }

    // A reader of its own over a range, counted from the start of this one's data.
    byte_reader Slice(std::int64_t offset, std::int64_t length) const
    {
        if (offset < 0 || length < 0 || offset > Size() || length > Size() - offset)
            Damaged("%lld bytes at %lld lie outside its %lld", static_cast<long long>(length),
                    static_cast<long long>(offset), static_cast<long long>(Size()));
        return byte_reader(data.subspan(offset, length));
    }

    void Seek(std::int64_t offset)
    {
        Slice(offset, 0);
        position = offset;
    }

    byte_span Bytes(std::int64_t length)
    {
        const byte_span bytes = Slice(position, length).data;
        position += length;
        return bytes;
    }

    void Skip(std::int64_t length) { Bytes(length); }

    byte Uint8() { return Bytes(1)[0]; }
    std::int8_t Int8() { return static_cast<std::int8_t>(Uint8()); }
    std::int16_t Int16() { return static_cast<std::int16_t>(Uint16()); }
    std::int32_t Int32() { return static_cast<std::int32_t>(Uint32()); }
    float Float() { return std::bit_cast<float>(Uint32()); }
    vec3 Vec3() { return {Float(), Float(), Float()}; }

    std::uint16_t Uint16()
    {
        const byte_span bytes = Bytes(2);
        return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    }

    std::uint32_t Uint32()
    {
        const byte_span bytes = Bytes(4);
        return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24;
    }

    // The text in a field of fixed size, up to its first NUL or the end of the field.
    std::string_view FixedString(int field_size)
    {
        const std::string_view field = AsText(Bytes(field_size));
        return field.substr(0, field.find('\0'));
    }

private:
    byte_span data;
    std::int64_t position = 0;
};
