// A small player of its own that speaks the game's protocol over real UDP.

#include "tests/support/protocol_client.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/message.h"
#include "net/packet.h"
#include "platform/clock.h"
#include "tests/support/engine_process.h"

namespace {

// One word holds flags and length, the next the sequence number. Control packets have only the
// first.
constexpr int HEADER_SIZE = 2 * PACKET_WORD_SIZE;
constexpr double RESEND_SECONDS = 1;

void AppendBigEndian(std::vector<byte>& bytes, std::uint32_t word)
{
    // Shifting gives network order whatever the host's own: 0x0000010C becomes the bytes 00 00 01
    // 0C.
    for (const int shift : {24, 16, 8, 0})
        bytes.push_back(static_cast<byte>(word >> shift));
}

std::uint32_t BigEndian(byte_reader& in)
{
    // Packet headers are in network order, unlike the message bodies that the same reader takes
    // in, so the bytes are swapped.
    return __builtin_bswap32(in.Uint32());
}

std::string Text(byte_reader& in)
{
    std::string text;
    while (const byte character = in.Uint8())
        text += static_cast<char>(character);
    return text;
}

float Coord(byte_reader& in)
{
    // Coordinates are sent in eighths of a unit: 200 is 25.
    return in.Int16() / 8.0f;
}

float Angle(byte_reader& in)
{
    // The byte is signed, so 64 gives 90 degrees and 192, read as -64, gives -90.
    return in.Int8() * (360.0f / 256);
}

void ParseNames(byte_reader& in, std::vector<std::string>& names)
{
    // The lists start with an empty name at index 0, so the first name read gets number 1, as the
    // protocol counts them. The empty string that ends a list is consumed but not stored.
    for (std::string name; !(name = Text(in)).empty();)
        names.push_back(name);
}

level_view ParseServerInfo(byte_reader& in)
{
    // Starting from a fresh view drops the last level's sign-on stage, entities, baselines and
    // counts. The number of players fixes which slots later messages may name; at() throws for
    // others.
    level_view level;
    level.protocol = in.Int32();
    level.players.resize(in.Uint8());
    level.game_type = in.Uint8();
    level.title = Text(in);
    ParseNames(in, level.models);
    ParseNames(in, level.sounds);
    return level;
}

seen_entity ParseState(byte_reader& in)
{
    // Braced initializers run from left to right, so these reads follow the order on the wire.
    seen_entity entity{.model = in.Uint8(), .frame = in.Uint8(), .colormap = in.Uint8(), .skin = in.Uint8()};
    for (int axis = 0; axis < 3; axis++) {
        entity.origin[axis] = Coord(in);
        entity.angles[axis] = Angle(in);
    }
    return entity;
}

void ParseUpdate(int flags, byte_reader& in, level_view& level)
{
    // The command byte holds the lowest flags, and up to two more bytes extend them. They must be
    // complete before the number is read, since UPD_LONGENTITY decides its size.
    if (flags & UPD_MOREBITS)
        flags |= in.Uint8() << 8;
    if (flags & UPD_EXTEND1)
        flags |= in.Uint8() << 16;
    const int number = flags & UPD_LONGENTITY ? in.Int16() : in.Uint8();
    const auto baseline = level.baselines.find(number);
    // An update holds only what differs from the entity's baseline, not from the previous
    // datagram, so the values start there, or at the defaults if there is none.
    seen_entity& entity = level.entities[number] = baseline == level.baselines.end() ? seen_entity{} : baseline->second;
    entity.flags = flags;

    // The entries stand in the order of the wire, not of the flags' values. Moving one would give
    // its byte to another field.
    for (const auto& [flag, value] : {std::pair{UPD_MODEL, &entity.model},
                                      {UPD_FRAME, &entity.frame},
                                      {UPD_COLORMAP, &entity.colormap},
                                      {UPD_SKIN, &entity.skin},
                                      {UPD_EFFECTS, &entity.effects}}) {
        if (flags & flag)
            *value = in.Uint8();
    }
    // Origin and angle alternate by axis: x, pitch, y, yaw, z, roll.
    for (int axis = 0; axis < 3; axis++) {
        if (flags & UPD_ORIGIN_FLAGS[axis])
            entity.origin[axis] = Coord(in);
        if (flags & UPD_ANGLE_FLAGS[axis])
            entity.angles[axis] = Angle(in);
    }
    for (const auto& [flag, value] : {std::pair{UPD_ALPHA, &entity.alpha},
                                      {UPD_SCALE, &entity.scale},
                                      {UPD_GLOWSIZE, &entity.glow_size},
                                      {UPD_GLOWRED, &entity.glow_color.x},
                                      {UPD_GLOWGREEN, &entity.glow_color.y},
                                      {UPD_GLOWBLUE, &entity.glow_color.z}}) {
        if (flags & flag)
            *value = in.Float();
    }
    // The frame's high byte comes after everything else. Frame 300 arrives as 44 earlier and 1
    // here: 44 + 256. Without UPD_FRAME the low byte is the baseline's.
    if (flags & UPD_FRAME2)
        entity.frame = (entity.frame & 0xff) | in.Uint8() << 8;
}

void ParseClientData(byte_reader& in, level_view& level)
{
    const int flags = level.status_flags = in.Uint16();
    // Reads a byte only if its flag is set, and gives 0 otherwise. Calls whose result is dropped
    // are still needed to move the reader past the byte.
    const auto optional = [&](int flag) { return flags & flag ? in.Uint8() : 0; };
    optional(CDB_VIEWHEIGHT);
    optional(CDB_IDEALPITCH);
    for (int axis = 0; axis < 3; axis++) {
        optional(CDB_PUNCH_FLAGS[axis]);
        // The cast restores the sign: byte 236 is -20 steps. Without it, moving backwards would
        // read as a high forward speed.
        level.velocity[axis] = static_cast<std::int8_t>(optional(CDB_VELOCITY_FLAGS[axis])) * CLIENT_VELOCITY_STEP;
    }
    level.items = in.Int32();
    level.stats[STAT_WEAPONFRAME] = optional(CDB_WEAPONFRAME);
    level.stats[STAT_ARMOR] = optional(CDB_ARMOR);
    level.stats[STAT_WEAPON] = optional(CDB_WEAPON);
    level.stats[STAT_HEALTH] = in.Int16();
    for (const int stat : {STAT_AMMO, STAT_SHELLS, STAT_NAILS, STAT_ROCKETS, STAT_CELLS, STAT_ACTIVEWEAPON})
        level.stats[stat] = in.Uint8();
}

void ParseSound(int command, byte_reader& in, level_view& level)
{
    // Each bit of the mask adds one optional byte, and two bytes of entity and channel follow: a
    // mask with two bits set skips 4. A point sound has neither and begins with the sound's
    // number.
    if (command == svc_sound)
        in.Skip(std::popcount(in.Uint8()) + 2);
    level.sounds_heard.push_back(level.sounds.at(in.Uint8()));
    // Three coordinates of two bytes.
    in.Skip(6);
}

void SkipTempEntity(byte_reader& in)
{
    // Lengths without the kind byte. A beam's 14 are two bytes of entity and two positions of 6;
    // kinds not listed carry a single position.
    static const std::map<int, int> LONGER_PAYLOADS{
        {TE_BOLT, 14},   {TE_BOLT2, 14},    {TE_BOLT3, 14},     {TE_BEAM, 14},         {TE_STARBEAM, 14},
        {TE_SNOW, 14},   {TE_RAIN, 14},     {TE_EXPLOSION2, 8}, {TE_RAILTRAIL, 18},    {TE_CUSTOMFX, 24},
        {TE_TRAILS, 18}, {TE_STATICFX, 18}, {TE_MODELBEAM, 15}, {TE_PARTICLEBLAST, 20}};
    const int kind = in.Uint8();
    in.Skip(LONGER_PAYLOADS.contains(kind) ? LONGER_PAYLOADS.at(kind) : 6);
    if (kind == TE_MODELBEAM)
        Text(in);
}

// The messages whose content no test has needed. In a layout, a digit stands for so many bytes and 's' for a string.
void SkipCommand(int command, byte_reader& in)
{
    // A digit covers at most 9 bytes, so longer runs are split: the 13 bytes of svc_spawnstatic
    // are 4 and 9.
    static const std::map<int, std::string_view> LAYOUTS{{svc_nop, ""},
                                                         {svc_setangle, "3"},
                                                         {svc_stopsound, "2"},
                                                         {svc_particle, "65"},
                                                         {svc_damage, "26"},
                                                         {svc_spawnstatic, "49"},
                                                         {svc_killedmonster, ""},
                                                         {svc_foundsecret, ""},
                                                         {svc_spawnstaticsound, "63"},
                                                         {svc_intermission, ""},
                                                         {svc_finale, "s"},
                                                         {svc_cdtrack, "2"},
                                                         {svc_sellscreen, ""},
                                                         {svc_cutscene, "s"},
                                                         {svc_skybox, "s"},
                                                         {svc_changefov, "1"},
                                                         {svc_showlmp, "ss4"},
                                                         {svc_hidelmp, "s"},
                                                         {svc_showlmpalign, "1ss4"},
                                                         {svc_showlmpext, "1ss47"},
                                                         {svc_movelmp, "s5"},
                                                         {svc_updatelmp, "ss"},
                                                         {svc_spawnstaticalpha, "491"}};
    // Messages carry no length, so after an unknown one the start of the next could not be found.
    if (!LAYOUTS.contains(command))
        Damaged("the server sent the unknown message %i", command);
    for (const char part : LAYOUTS.at(command)) {
        if (part == 's')
            Text(in);
        else
            in.Skip(part - '0');
    }
}

}  // namespace

protocol_client::protocol_client(int server_port, std::function<void()> on_wait)
    : pass_time(on_wait ? std::move(on_wait) : [] { Sys_Sleep(); }),
      socket(sys_sockets.open(address_family::internet)),
      server{address_family::internet, static_cast<std::uint16_t>(server_port), IP_LOOPBACK}
{
    // Port 0 has the system pick a free port, so several clients can run side by side.
    EXPECT_TRUE(sys_sockets.bind(socket, {address_family::internet, 0, IP_LOOPBACK}));
}

// The goodbye spares the server its wait for this client when it shuts down.
protocol_client::~protocol_client()
{
    // Without an accepted connection the server has no player to remove.
    if (connection == state::accepted)
        SendUnreliable(std::vector<byte>{clc_disconnect});
    sys_sockets.close(socket);
}

bool protocol_client::Connect()
{
    const std::string greeting = char{REQUEST_CONNECT} + std::string(NET_GAME_NAME) + '\0' + char{NET_PROTOCOL_VERSION};
    std::vector<byte> request;
    // The length includes this word itself.
    AppendBigEndian(request, PACKET_CONTROL | static_cast<std::uint32_t>(PACKET_WORD_SIZE + greeting.size()));
    request.insert(request.end(), greeting.begin(), greeting.end());

    double next_request = 0;
    // UDP may lose the request or its answer, so it is repeated every second until the state
    // changes. The first goes out at the first check, as next_request starts at 0. A refusal ends
    // the wait as well, without failing the test.
    WaitUntil([&] {
        if (connection == state::asking && Sys_Seconds() >= next_request) {
            sys_sockets.send(socket, request, server);
            next_request = Sys_Seconds() + RESEND_SECONDS;
        }
        return connection != state::asking;
    });
    return connection == state::accepted;
}

bool protocol_client::Join(std::string_view player_name)
{
    // Set before connecting, because AnswerSignon sends it during the wait. With signs_on off,
    // that wait cannot succeed by answering.
    name = player_name;
    return Connect() && WaitUntil([this] { return level.signon == SIGNON_COMPLETE; });
}

void protocol_client::Command(std::string_view text)
{
    const std::string message = char{clc_stringcmd} + std::string(text) + '\0';
    SendReliable({message.begin(), message.end()});
}

void protocol_client::SendReliable(std::vector<byte> message)
{
    // Messages leave in order, one at a time. If none was pending, Poll sends this one at once;
    // otherwise it waits for the acknowledgement of those ahead.
    outbox.push_back(std::move(message));
    Poll();
}

void protocol_client::SendUnreliable(byte_span message)
{
    // Unreliable packets count their own sequence, apart from the reliable ones, and are not
    // repeated.
    SendPacket(PACKET_UNRELIABLE, unreliable_sequence++, message);
}

void protocol_client::SendPacket(std::uint32_t flags, std::uint32_t sequence, byte_span payload)
{
    std::vector<byte> packet;
    AppendBigEndian(packet, flags | static_cast<std::uint32_t>(HEADER_SIZE + payload.size()));
    AppendBigEndian(packet, sequence);
    packet.insert(packet.end(), payload.begin(), payload.end());
    sys_sockets.send(socket, packet, server);
}

void protocol_client::SendMove()
{
    // The server chooses the angle format by the text it stuffs. That text is kept for the
    // client's lifetime, so the choice outlasts a change of level.
    const bool float_angles = stuffed.find("impaim 1") != std::string::npos;
    // With float angles the move takes 1 + 4 + 12 + 6 + 1 + 1 = 25 bytes, so 32 are enough.
    fixed_sizebuf<32> message;
    MSG_WriteByte(message, clc_move);
    MSG_WriteFloat(message, level.time);
    for (int axis = 0; axis < 3; axis++)
        (float_angles ? MSG_WriteFloat : MSG_WriteAngle)(message, move.view_angles[axis]);
    for (const float speed : {move.forward_move, move.side_move, move.up_move})
        MSG_WriteShort(message, Truncate(speed));
    MSG_WriteByte(message, buttons);
    // Resetting the impulse here keeps the next move from repeating it.
    MSG_WriteByte(message, std::exchange(impulse, 0));
    SendUnreliable(message.Contents());
}

void protocol_client::Poll()
{
    const int datagrams_before = datagram_count;
    // The spare byte lets a datagram one byte too long arrive whole and show in largest_datagram.
    std::array<byte, HEADER_SIZE + MAX_DATAGRAM + 1> packet;
    net_address sender;
    for (int size; (size = sys_sockets.receive(socket, packet, sender)) > 0;) {
        // Accepting changes server.port, so later packets from the port first asked are dropped.
        if (sender.port == server.port)
            Receive(byte_span(packet).first(size));
    }

    // An acknowledgement sets resend_time to 0, so the next message can leave in the same Poll
    // that read it. Otherwise the front one is repeated after a second.
    if (!outbox.empty() && Sys_Seconds() >= resend_time) {
        SendPacket(PACKET_DATA | PACKET_END_OF_MESSAGE, send_sequence, outbox.front());
        resend_time = Sys_Seconds() + RESEND_SECONDS;
    }
    // One move answers all datagrams of this Poll, however many came.
    if (datagram_count != datagrams_before && level.signon == SIGNON_COMPLETE)
        SendMove();
}

void protocol_client::ReceiveControl(byte_reader in)
{
    if (in.Uint8() == REPLY_ACCEPT) {
        // The server continues on a port of its own for this client, and everything sent from now
        // on goes there.
        server.port = static_cast<std::uint16_t>(in.Int32());
        connection = state::accepted;
    } else {
        // Any other reply is taken as a refusal, followed by its reason.
        printed += Text(in);
        connection = state::refused;
    }
}

void protocol_client::Receive(byte_span packet)
{
    byte_reader in(packet);
    const std::uint32_t flags = BigEndian(in);
    // The length in the header counts the header too, so it must equal the size received.
    EXPECT_EQ(flags & PACKET_LENGTH_MASK, packet.size());
    // A repeated request can bring a second reply. Once the state has left asking, it is ignored
    // below.
    if ((flags & PACKET_CONTROL) && connection == state::asking)
        return ReceiveControl(in);
    if ((flags & PACKET_CONTROL) || connection != state::accepted)
        return;

    const std::uint32_t sequence = BigEndian(in);
    const byte_span payload = in.Bytes(in.Remaining());
    // A datagram of one byte is parsed at any stage: it is a command without content, such as
    // svc_disconnect, and refers to nothing in the level.
    if (flags & PACKET_UNRELIABLE) {
        largest_datagram = std::max(largest_datagram, payload.size());
        // One from the level before may trail behind the new server information.
        if (level.signon >= SIGNON_GAME_STATE || payload.size() == 1)
            Parse(payload);
        // Counts skipped datagrams too, so WaitDatagrams also works during the sign-on.
        datagram_count++;
    } else if (flags & PACKET_ACKNOWLEDGEMENT) {
        // A late acknowledgement of an earlier message must not remove the one now in front.
        if (sequence == send_sequence && !outbox.empty()) {
            outbox.pop_front();
            send_sequence++;
            resend_time = 0;
        }
    } else if (acknowledges) {
        // Acknowledged before the check for repeats: a repeat means that the server missed the
        // last acknowledgement, and it would go on resending without another. The content is taken
        // in only once.
        SendPacket(PACKET_ACKNOWLEDGEMENT, sequence, {});
        if (sequence != receive_sequence)
            return;
        receive_sequence++;
        fragments.insert(fragments.end(), payload.begin(), payload.end());
        // A message may span several packets and is parsed when the last arrives. The exchange
        // empties the buffer for the next one, while the temporary lives until Parse returns.
        if (flags & PACKET_END_OF_MESSAGE)
            Parse(std::exchange(fragments, {}));
    }
}

void protocol_client::Parse(byte_span message)
{
    for (byte_reader in(message); in.Remaining() > 0;) {
        const int command = in.Uint8();
        // With this bit set, the byte is no command but the low flags of an entity update. The
        // first update completes the sign-on, which Join waits for.
        if (command & UPD_SIGNAL) {
            ParseUpdate(command, in, level);
            level.signon = SIGNON_COMPLETE;
        } else {
            ParseCommand(command, in);
            // Counted after parsing because svc_serverinfo replaces the whole level; counted
            // earlier, its own entry would be lost.
            level.message_counts[command]++;
        }
    }
}

void protocol_client::ParseCommand(int command, byte_reader& in)
{
    const auto index = [&in] { return in.Uint8(); };
    // A plain assignment would read the value before the index.
    const auto store = [](auto& place, auto read) { place = read(); };
    const auto text = [&in] { return Text(in); };

    switch (command) {
    case svc_disconnect: disconnected = true; break;
    case svc_serverinfo: level = ParseServerInfo(in); break;
    case svc_version: level.protocol = in.Int32(); break;
    case svc_setview: level.view_entity = in.Int16(); break;
    case svc_setpause: level.paused = in.Uint8(); break;
    case svc_print:
    case svc_centerprint: printed += Text(in); break;
    case svc_stufftext:
    case svc_rexec: stuffed += Text(in); break;
    case svc_updatestat: store(level.stats.at(index()), [&] { return in.Int32(); }); break;
    case svc_lightstyle: store(level.light_styles[index()], text); break;
    case svc_updatename: store(level.players.at(index()).name, text); break;
    case svc_updatefrags: store(level.players.at(index()).frags, [&] { return in.Int16(); }); break;
    case svc_updatecolors: store(level.players.at(index()).colors, index); break;
    case svc_spawnbaseline: store(level.baselines[in.Int16()], [&] { return ParseState(in); }); break;
    case svc_clientdata: ParseClientData(in, level); break;
    case svc_sound:
    case svc_pointsound: ParseSound(command, in, level); break;
    case svc_temp_entity: SkipTempEntity(in); break;
    case svc_time:
        level.time = in.Float();
        // The time opens a datagram's state, so clearing here leaves only the entities updated
        // since. One that the server stops sending disappears.
        level.entities.clear();
        break;
    case svc_signonnum:
        level.signon = in.Uint8();
        AnswerSignon();
        break;
    default: SkipCommand(command, in);
    }
}

void protocol_client::AnswerSignon()
{
    if (!signs_on)
        return;
    const std::map<int, std::vector<std::string>> answers{
        {SIGNON_SERVER_INFO, {std::string("upgrade ") + PROTOCOL_UPGRADE_WORD + "\n", "prespawn"}},
        {SIGNON_STATIC_WORLD, {"name \"" + name + "\"\n", "spawn"}},
        {SIGNON_GAME_STATE, {"begin"}}};
    // Put straight into the outbox, since this runs inside Poll and SendReliable would call Poll
    // again. The running Poll sends it after its receive loop. The stage's commands share one
    // message, and at() throws for a stage without an answer.
    std::vector<byte>& message = outbox.emplace_back();
    for (const std::string& command : answers.at(level.signon)) {
        message.push_back(clc_stringcmd);
        // The extra 1 copies the terminating zero that ends a command.
        message.insert(message.end(), command.c_str(), command.c_str() + command.size() + 1);
    }
}

bool protocol_client::WaitUntil(const std::function<bool()>& condition)
{
    const double deadline = Sys_Seconds() + PATIENCE_SECONDS;
    // Polling comes before each check, so a condition that has already arrived succeeds without
    // passing time, even if the server disconnected right after it.
    for (Poll(); !condition(); Poll()) {
        if (disconnected || Sys_Seconds() > deadline) {
            ADD_FAILURE() << name << (disconnected ? " was disconnected" : " waited in vain") << ", having read:\n"
                          << printed;
            return false;
        }
        pass_time();
    }
    return true;
}

void protocol_client::WaitDatagrams(int count)
{
    // Takes in the datagrams already waiting, so that only later ones count towards the wanted
    // number.
    Poll();
    WaitUntil([this, wanted = datagram_count + count] { return datagram_count >= wanted; });
}

std::string protocol_client::WaitForText(std::string_view text)
{
    if (!WaitUntil([&] { return printed.find(text, text_taken) != std::string::npos; }))
        return "";
    // The search starts after the last match, so text printed before this call still counts, but
    // none is matched twice. If "a ready b" is printed first, waiting for "ready" returns "a
    // ready" and moves the mark to 7. A failed wait leaves the mark alone.
    const std::size_t start = std::exchange(text_taken, printed.find(text, text_taken) + text.size());
    return printed.substr(start, text_taken - start);
}
