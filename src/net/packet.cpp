// Building and checking the packets of the datagram driver.
#include "net/packet.h"

namespace {

// Builds and checks control packets in the shared net_message. Control_Begin leaves room for the
// opening word, callers add their fields, and sending fills the word in; Control_Read checks it
// and steps past it. Since both directions use the one buffer, a packet must be sent before
// another is read or begun.
constexpr int MAX_CONTROL_PACKET = 8192;

byte_span FinishedPacket()
{
    // Written last, when the length is known. A code and a one-byte field give 4 + 1 + 1 = 6, so
    // the word is 0x80000006.
    Packet_WriteWord({net_message.data, PACKET_WORD_SIZE}, PACKET_CONTROL | net_message.cursize);
    return net_message.Contents();
}

}  // namespace

std::uint32_t Packet_ReadWord(byte_span bytes)
{
    return std::uint32_t{bytes[0]} << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

void Packet_WriteWord(std::span<byte> bytes, std::uint32_t word)
{
    for (int index = 0; index < PACKET_WORD_SIZE; index++)
        bytes[index] = static_cast<byte>(word >> (24 - 8 * index));
}

control_result Control_Read(control_link& link)
{
    SZ_Clear(net_message);
    const int length = link.lan->read(link.socket, {net_message.data, MAX_CONTROL_PACKET}, link.peer);
    if (length < 0)
        return length == SOCKET_FAILED ? control_result::failed : control_result::nothing;

    // Set before the check, so that callers can see the size of a malformed packet too.
    net_message.cursize = length;
    if (length < PACKET_WORD_SIZE || Packet_ReadWord(net_message.Contents()) != (PACKET_CONTROL | length))
        return control_result::malformed;
    MSG_BeginReading();
    MSG_ReadLong();
    return control_result::valid;
}

void Control_Begin(control_code code)
{
    SZ_Clear(net_message);
    MSG_WriteLong(net_message, 0);
    MSG_WriteByte(net_message, code);
}

void Control_BeginGreeting(control_code code)
{
    Control_Begin(code);
    MSG_WriteString(net_message, NET_GAME_NAME);
    MSG_WriteByte(net_message, NET_PROTOCOL_VERSION);
}

void Control_Send(const control_link& link)
{
    link.lan->write(link.socket, FinishedPacket(), link.peer);
}

void Control_Broadcast(const control_link& link)
{
    link.lan->broadcast(link.socket, FinishedPacket());
}

net_address Control_OwnAddress(const control_link& link)
{
    net_address address = link.lan->get_socket_addr(link.socket);
    if (link.peer.via != IP_ANY)
        address.network = link.peer.via;
    return address;
}
