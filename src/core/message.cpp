// Byte buffers, and the encoding of the values that game messages are made of.

#include "core/message.h"

#include <algorithm>
#include <bit>

#include "core/error.h"
#include "core/hunk.h"

// Packs numbers, strings, coordinates and angles into byte buffers, lowest byte first, and takes
// them out of net_message again. Writers get their bytes from SZ_GetSpace, which may move a
// growable buffer to new storage. Readers share the cursor in msg_reader, which MSG_BeginReading
// has to reset for a new message. Values carry no type, so they must be read in the order and
// sizes in which they were written.
sizebuf net_message;
message_reader msg_reader;

namespace {

constexpr int MIN_BUFFER_SIZE = 1024;

// A buffer grows by this much beyond what was asked, so that it grows rarely.
constexpr int GROWTH_SLACK = 8192;

// No message this long can be sent, so a buffer that would pass it has lost its reader.
constexpr int MAX_GROWN_SIZE = 1024 * 1024;

constexpr int MAX_STRING_SIZE = 2048;
constexpr float COORD_STEPS_PER_UNIT = 8;
constexpr float ANGLE_STEPS_PER_DEGREE = 256.0f / 360;
constexpr float DEGREES_PER_ANGLE_STEP = 360.0f / 256;

void MakeRoom(sizebuf& buffer, int length)
{
    if (!buffer.allowoverflow)
        Sys_Error("SZ_GetSpace: overflow without allowoverflow set");
    // Growth serves writes that add up. A single write larger than the present capacity is fatal
    // even when the buffer may grow.
    if (length > buffer.maxsize)
        Sys_Error("SZ_GetSpace: %i is > full buffer size", length);

    const int capacity = buffer.maxsize + length + GROWTH_SLACK;
    if (capacity > MAX_GROWN_SIZE) {
        // Emptying is enough to let the caller go on: length was checked against maxsize above, so
        // the write now fits at the start.
        buffer.cursize = 0;
        buffer.overflowed = true;
        return;
    }
    std::vector<byte> storage(capacity);
    // The copy comes before the assignment to grown, since data may already point into grown from
    // an earlier growth. Pointers from earlier SZ_GetSpace calls are stale afterwards.
    std::copy_n(buffer.data, buffer.cursize, storage.begin());
    buffer.grown = std::move(storage);
    buffer.data = buffer.grown.data();
    buffer.maxsize = capacity;
}

template <int SIZE>
void WriteLittleEndian(sizebuf& buffer, int value)
{
    byte* space = SZ_GetSpace(buffer, SIZE);
    // Higher bytes are dropped without a check: -2 written in two bytes is FE FF, and 65534 gives
    // the same.
    for (int i = 0; i < SIZE; i++)
        space[i] = static_cast<byte>(value >> 8 * i);
}

bool CanRead(int size)
{
    // A failed read leaves the position alone but marks the whole message, and later successful
    // reads do not clear bad_read.
    const bool can_read = size <= net_message.cursize - msg_reader.position;
    msg_reader.bad_read |= !can_read;
    return can_read;
}

template <typename Integer>
int ReadLittleEndian()
{
    if (!CanRead(sizeof(Integer)))
        return -1;
    std::uint32_t bits = 0;
    for (unsigned i = 0; i < sizeof(Integer); i++)
        bits |= std::uint32_t{net_message.data[msg_reader.position++]} << 8 * i;
    // The cast gives the bits their sign: FE FF is -2 as a 16-bit signed value. A real -1 looks
    // like a failed read, so only bad_read tells them apart.
    return static_cast<Integer>(bits);
}

}  // namespace

void SZ_Alloc(sizebuf& buffer, int size)
{
    buffer.maxsize = std::max(size, MIN_BUFFER_SIZE);
    buffer.data = Hunk_AllocArray<byte>(buffer.maxsize, "sizebuf").data();
    buffer.cursize = 0;
}

void SZ_Clear(sizebuf& buffer)
{
    buffer.cursize = 0;
    buffer.overflowed = false;
}

byte* SZ_GetSpace(sizebuf& buffer, int length)
{
    if (length > buffer.Room())
        MakeRoom(buffer, length);
    byte* space = buffer.data + buffer.cursize;
    // The space counts as used before it is filled, so the caller must write all of it.
    buffer.cursize += length;
    return space;
}

void SZ_Write(sizebuf& buffer, byte_span data)
{
    std::copy(data.begin(), data.end(), SZ_GetSpace(buffer, static_cast<int>(data.size())));
}

void MSG_WriteChar(sizebuf& buffer, int value)
{
    WriteLittleEndian<1>(buffer, value);
}

void MSG_WriteByte(sizebuf& buffer, int value)
{
    WriteLittleEndian<1>(buffer, value);
}

void MSG_WriteShort(sizebuf& buffer, int value)
{
    WriteLittleEndian<2>(buffer, value);
}

void MSG_WriteLong(sizebuf& buffer, int value)
{
    WriteLittleEndian<4>(buffer, value);
}

void MSG_WriteFloat(sizebuf& buffer, float value)
{
    MSG_WriteLong(buffer, std::bit_cast<std::int32_t>(value));
}

void MSG_WriteString(sizebuf& buffer, std::string_view text)
{
    // A reader that fills its buffer stops short of the NUL, and takes what is left for the next values.
    text = text.substr(0, MAX_STRING_SIZE - 2);
    byte* space = SZ_GetSpace(buffer, static_cast<int>(text.size()) + 1);
    *std::copy(text.begin(), text.end(), space) = 0;
}

void MSG_WriteCoord(sizebuf& buffer, float value)
{
    // 100.3 is 802.4 eighths, sent as 802 and read back as 100.25. Two signed bytes cover -4096 up
    // to just under 4096, and values beyond that wrap.
    MSG_WriteShort(buffer, Truncate(value * COORD_STEPS_PER_UNIT));
}

void MSG_WriteAngle(sizebuf& buffer, float degrees)
{
    // Rounds to the nearest step, away from zero at a half. 270 degrees is step 192, which
    // MSG_ReadAngle takes as -64 and returns as -90, the same direction.
    MSG_WriteByte(buffer, Truncate(degrees * ANGLE_STEPS_PER_DEGREE + (degrees >= 0 ? 0.5 : -0.5)));
}

void MSG_WritePosition(sizebuf& buffer, const vec3& position)
{
    for (const float coordinate : {position.x, position.y, position.z})
        MSG_WriteCoord(buffer, coordinate);
}

void MSG_WriteAngles(sizebuf& buffer, const vec3& angles)
{
    for (const float degrees : {angles.x, angles.y, angles.z})
        MSG_WriteAngle(buffer, degrees);
}

void MSG_BeginReading()
{
    msg_reader = {};
}

int MSG_ReadChar()
{
    return ReadLittleEndian<std::int8_t>();
}

int MSG_ReadByte()
{
    return ReadLittleEndian<std::uint8_t>();
}

int MSG_ReadShort()
{
    return ReadLittleEndian<std::int16_t>();
}

int MSG_ReadLong()
{
    return ReadLittleEndian<std::int32_t>();
}

float MSG_ReadFloat()
{
    // Checked first because the -1 of a failed MSG_ReadLong would be NaN when its bits are taken
    // as a float.
    return CanRead(sizeof(float)) ? std::bit_cast<float>(MSG_ReadLong()) : -1;
}

float MSG_ReadCoord()
{
    return static_cast<float>(MSG_ReadShort()) / COORD_STEPS_PER_UNIT;
}

float MSG_ReadAngle()
{
    return static_cast<float>(MSG_ReadChar()) * DEGREES_PER_ANGLE_STEP;
}

vec3 MSG_ReadPosition()
{
    // Braces guarantee evaluation from left to right, so x is read first. Arguments of an ordinary
    // call would have no such order.
    return {MSG_ReadCoord(), MSG_ReadCoord(), MSG_ReadCoord()};
}

vec3 MSG_ReadAngles()
{
    return {MSG_ReadAngle(), MSG_ReadAngle(), MSG_ReadAngle()};
}

const char* MSG_ReadString()
{
    static char text[MAX_STRING_SIZE];
    int length = 0;
    // Leaves one place for the terminator.
    while (length < MAX_STRING_SIZE - 1) {
        const int character = MSG_ReadChar();
        if (character == 0 || character == -1)  // a byte of 255 ends the text as the end of the message does
            break;
        text[length++] = static_cast<char>(character);
    }
    text[length] = '\0';
    return text;
}
