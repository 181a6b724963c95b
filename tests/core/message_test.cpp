// Byte buffers and the encoding of message values.

#include "core/message.h"

#include "tests/support/engine_test.h"

namespace {

using bytes = std::vector<byte>;

bytes BytesOf(const sizebuf& buffer)
{
    return {buffer.Contents().begin(), buffer.Contents().end()};
}

// net_message points into the caller's vector, so that vector must outlive the reads and Receive
// must run again after it is refilled.
void Receive(bytes& message)
{
    net_message = {.data = message.data(), .cursize = static_cast<int>(message.size())};
    MSG_BeginReading();
}

TEST(Message, ValuesAreLittleEndianAndReadBack)
{
    fixed_sizebuf<64> buffer;
    MSG_WriteChar(buffer, -2);
    MSG_WriteShort(buffer, -2);
    MSG_WriteLong(buffer, 0x01020304);
    MSG_WriteFloat(buffer, 1);
    MSG_WriteString(buffer, "a");
    MSG_WritePosition(buffer, {1.99f, -1.99f, 4096});
    bytes message = BytesOf(buffer);
    // Positions travel as 16-bit eighths, cut towards zero: 1.99 * 8 = 15.92 gives 15, read back
    // as 1.875. 4096 * 8 = 32768 wraps to the bytes 0, 128, which read back as -4096.
    EXPECT_EQ(message, (bytes{254, 254, 255, 4, 3, 2, 1, 0, 0, 0x80, 0x3f, 'a', 0, 15, 0, 241, 255, 0, 128}));

    Receive(message);
    EXPECT_EQ(MSG_ReadChar(), -2);
    EXPECT_EQ(MSG_ReadShort(), -2);
    EXPECT_EQ(MSG_ReadLong(), 0x01020304);
    EXPECT_EQ(MSG_ReadFloat(), 1);
    EXPECT_STREQ(MSG_ReadString(), "a");
    EXPECT_EQ(MSG_ReadPosition(), (vec3{1.875f, -1.875f, -4096}));
    EXPECT_FALSE(msg_reader.bad_read);
}

TEST(Message, AnglesRoundToTheNearestStep)
{
    // A step is 360 / 256 degrees: 359 is 255.3 steps and gives 255, while 359.5 is 255.6, rounds
    // to 256 and wraps to 0.
    for (auto [degrees, encoded] : {std::pair{90.0f, 64}, {-90.0f, 192}, {359.0f, 255}, {359.5f, 0}, {NAN, 0}}) {
        fixed_sizebuf<1> buffer;
        MSG_WriteAngle(buffer, degrees);
        EXPECT_EQ(buffer.data[0], encoded) << degrees;
    }
}

TEST(Message, ReadingPastTheEndIsFlaggedAndConsumesNothing)
{
    bytes message{192, 1};
    Receive(message);
    EXPECT_EQ(MSG_ReadFloat(), -1);
    EXPECT_TRUE(msg_reader.bad_read);
    // The failed float left both bytes unread, so 192 is still next: as a signed byte it is -64,
    // or -90 degrees.
    EXPECT_EQ(MSG_ReadAngle(), -90);

    message.assign(3000, 'x');
    Receive(message);
    EXPECT_EQ(MSG_ReadString(), std::string(2047, 'x'));
}

TEST(Message, OnlyABufferThatMayOverflowGrows)
{
    // Four letters and the terminator fill the five bytes exactly, so one more byte is already too
    // many.
    fixed_sizebuf<5> buffer;
    MSG_WriteString(buffer, "abcd");
    EXPECT_EQ(BytesOf(buffer), (bytes{'a', 'b', 'c', 'd', 0}));
    EXPECT_EQ(ErrorOf([&] { MSG_WriteByte(buffer, 1); }), "SZ_GetSpace: overflow without allowoverflow set");

    buffer.allowoverflow = true;
    MSG_WriteByte(buffer, 1);
    EXPECT_EQ(BytesOf(buffer), (bytes{'a', 'b', 'c', 'd', 0, 1}));
    EXPECT_FALSE(buffer.overflowed);

    // These are 4,000,000 bytes, well past the cap.
    for (int i = 0; i < 1000000; i++)
        MSG_WriteLong(buffer, i);
    // On purpose, a growing buffer stops at 1 MB: without a cap it would take all memory.
    EXPECT_TRUE(buffer.overflowed) << "a buffer that nobody empties must not grow for ever";
}

}  // namespace
