// Byte buffers, and the encoding of the values that game messages are made of.
#pragma once

#include <vector>

#include "core/math.h"
#include "platform/types.h"

// A buffer over storage that its owner provides.
struct sizebuf {
    bool allowoverflow = false;  // a write that does not fit makes it grow; otherwise that is fatal
    bool overflowed = false;     // it could grow no further and was emptied
    byte* data = nullptr;
    int maxsize = 0;
    int cursize = 0;
    std::vector<byte> grown;  // replaces the owner's storage once the buffer has outgrown that

    byte_span Contents() const { return {data, static_cast<std::size_t>(cursize)}; }
    int Room() const { return maxsize - cursize; }
};

// A buffer that carries its storage with it.
template <int SIZE>
struct fixed_sizebuf : sizebuf {
    fixed_sizebuf() : sizebuf{.data = storage, .maxsize = SIZE} {}
    fixed_sizebuf(const fixed_sizebuf&) = delete;
    fixed_sizebuf& operator=(const fixed_sizebuf&) = delete;

private:
    byte storage[SIZE];
};

// Gives the buffer at least 1024 bytes of the hunk.
void SZ_Alloc(sizebuf& buffer, int size);
void SZ_Clear(sizebuf& buffer);
byte* SZ_GetSpace(sizebuf& buffer, int length);
void SZ_Write(sizebuf& buffer, byte_span data);

void MSG_WriteChar(sizebuf& buffer, int value);
void MSG_WriteByte(sizebuf& buffer, int value);
void MSG_WriteShort(sizebuf& buffer, int value);
void MSG_WriteLong(sizebuf& buffer, int value);
void MSG_WriteFloat(sizebuf& buffer, float value);
void MSG_WriteString(sizebuf& buffer, std::string_view text);   // cut to the 2046 characters that read back
void MSG_WriteCoord(sizebuf& buffer, float value);              // 16 bits, in eighths of a unit
void MSG_WriteAngle(sizebuf& buffer, float degrees);            // 8 bits, in 256ths of a turn
void MSG_WritePosition(sizebuf& buffer, const vec3& position);  // three coordinates
void MSG_WriteAngles(sizebuf& buffer, const vec3& angles);

// The message being parsed. The network layer gives it storage; it or the demo player fills it.
extern sizebuf net_message;

// The readers take values from net_message. Past its end they give -1 and set bad_read.
struct message_reader {
    int position = 0;
    bool bad_read = false;
};
extern message_reader msg_reader;

void MSG_BeginReading();
int MSG_ReadChar();
int MSG_ReadByte();
int MSG_ReadShort();
int MSG_ReadLong();
float MSG_ReadFloat();
float MSG_ReadCoord();
float MSG_ReadAngle();
vec3 MSG_ReadPosition();
vec3 MSG_ReadAngles();

// At most 2047 characters, valid until the next call.
const char* MSG_ReadString();
