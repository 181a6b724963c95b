// The loopback driver: a pair of connections, each appending its messages to the other's queue.
#include "net/loopback.h"

#include <algorithm>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/resources/upcalls.h"
#include "core/text.h"
#include "core/upcalls.h"
#include "net/driver.h"
#include "net/server_list.h"
#include "net/settings.h"
#include "net/upcalls.h"

namespace {

// Joins a client and a server in the same program without sockets. Loop_Connect sets up the one
// pair kept in ends, and Loop_CheckNewConnections hands the server its end once. A send appends a
// record to the peer's receive_data: the kind, a 16-bit length, a zero byte and the message,
// padded to a multiple of LOOP_HEAD_SIZE. Loop_GetMessage takes the record at the front, and
// reading a reliable one lets its sender send again.
struct loopback_pair {
    vsocket* client = nullptr;
    vsocket* server = nullptr;
    bool pending = false;  // the server has yet to be told of the connection
};

loopback_pair ends;

int Loop_AlignLength(int length)
{
    // Rounds up to a multiple of LOOP_HEAD_SIZE, which must be a power of two for the mask to
    // work. With a head of 4, a length of 14 becomes 17, and clearing the low two bits gives 16.
    return (length + LOOP_HEAD_SIZE - 1) & ~(LOOP_HEAD_SIZE - 1);
}

void Reset(vsocket& end)
{
    end.receive_length = 0;
    end.send_length = 0;
    end.can_send = true;
    end.failed = false;
}

// An end that is left from an earlier connection is used again.
bool Prepare(vsocket*& end, const char* address)
{
    if (!end)
        end = NET_NewVSocket();
    if (!end) {
        Con_Printf("Loop_Connect: no vsocket available\n");
        return false;
    }
    COM_StrCopy(end->address, address);
    Reset(*end);
    return true;
}

bool Enqueue(vsocket& receiver, byte kind, const sizebuf& message, int queue_limit)
{
    const int size = Loop_AlignLength(LOOP_HEAD_SIZE + message.cursize);
    // The limit is on the whole queue after the addition, and a refused message leaves the queue
    // untouched.
    if (receiver.receive_length + size > queue_limit)
        return false;

    sizebuf record{.data = &receiver.receive_data[receiver.receive_length], .maxsize = size};
    MSG_WriteByte(record, kind);
    MSG_WriteShort(record, message.cursize);
    MSG_WriteByte(record, 0);
    SZ_Write(record, message.Contents());
    receiver.receive_length += size;
    return true;
}

}  // namespace

bool Loop_Init()
{
    return !dedicated_mode;
}

void Loop_Listen(bool) {}

void Loop_Shutdown() {}

void Loop_SearchForHosts(bool)
{
    if (!SV_IsActive())
        return;

    server_list.count = 1;
    server_list_entry_t& entry = server_list.entries[0];
    entry = {.users = net_activeconnections, .max_users = SV_MaxClients(), .driver = net_driver_level};
    COM_StrCopy(entry.name, NET_HostIsUnnamed() ? LOOP_HOST_NAME : hostname.string);
    COM_StrCopy(entry.map, SV_MapName());
    COM_StrCopy(entry.connect_name, LOOP_HOST_NAME);
}

vsocket* Loop_Connect(const char* host)
{
    if (std::string_view(host) != LOOP_HOST_NAME)
        return nullptr;
    if (!Prepare(ends.client, "localhost") || !Prepare(ends.server, "LOCAL"))
        return nullptr;

    ends.client->peer = ends.server;
    ends.server->peer = ends.client;
    ends.pending = true;
    return ends.client;
}

vsocket* Loop_CheckNewConnections()
{
    if (!ends.pending)
        return nullptr;
    ends.pending = false;
    // Whatever was queued between connecting and this call is thrown away on both ends.
    Reset(*ends.client);
    Reset(*ends.server);
    return ends.server;
}

int Loop_GetMessage(vsocket& connection)
{
    if (connection.receive_length == 0)
        return NET_NOTHING;

    const std::span<byte> queue = connection.receive_data.first(connection.receive_length);
    byte_reader record(queue);
    const int kind = record.Uint8();
    const int length = record.Uint16();
    record.Seek(LOOP_HEAD_SIZE);
    SZ_Clear(net_message);
    SZ_Write(net_message, record.Bytes(length));

    const int size = Loop_AlignLength(LOOP_HEAD_SIZE + length);
    // The message is already in net_message, so its record can be overwritten. One of 10 bytes
    // takes 16 with head and padding, and the rest of the queue moves down by that much.
    std::copy(queue.begin() + size, queue.end(), queue.begin());
    connection.receive_length -= size;

    // Reading stands in for an acknowledgement. The peer may have closed already, since its last
    // messages can still be read.
    if (kind == NET_RELIABLE && connection.peer)
        connection.peer->can_send = true;
    return kind;
}

int Loop_SendMessage(vsocket& connection, const sizebuf& message)
{
    if (!connection.peer)
        return NET_FAILED;
    if (!Enqueue(*connection.peer, NET_RELIABLE, message, LOOP_QUEUE_SIZE)) {
        Con_Printf("Loop_SendMessage: overflow\n");
        connection.failed = true;
        return NET_FAILED;
    }
    connection.can_send = false;
    return NET_SENT;
}

int Loop_SendUnreliable(vsocket& connection, const sizebuf& message)
{
    if (!connection.peer)
        return NET_FAILED;
    // An unreliable message that does not fit is dropped and the connection goes on, while a
    // reliable one marks it as failed.
    return Enqueue(*connection.peer, NET_UNRELIABLE, message, LOOP_LARGEST_RECORD) ? NET_SENT : NET_NOTHING;
}

bool Loop_CanSend(vsocket& connection)
{
    return connection.peer && connection.can_send;
}

bool Loop_CanSendUnreliable(vsocket&)
{
    return true;
}

void Loop_Close(vsocket& connection)
{
    // The other end has no peer from now on, so its sends fail.
    if (connection.peer)
        connection.peer->peer = nullptr;
    Reset(connection);
    (&connection == ends.client ? ends.client : ends.server) = nullptr;
    // Otherwise Loop_CheckNewConnections would reset an end that is null.
    ends.pending = false;
}
