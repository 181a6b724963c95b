// What every client is sent at the end of a server frame.

#include "server/client_output.h"

#include <algorithm>
#include <bit>

#include "core/arguments.h"
#include "core/console.h"
#include "core/host_state.h"
#include "net/net.h"
#include "server/connections.h"
#include "server/entity_frame.h"
#include "server/entity_kinds.h"
#include "server/entity_updates.h"
#include "server/player_move.h"

namespace {

// Sends each client its share of a server frame. SV_SendClientMessages first queues changed scores
// and the shared reliable news in the clients' own messages, then has the entity updates encoded
// once if anyone is playing, and then serves the clients one by one. A playing client gets a fresh
// datagram and then its reliable message; one still signing on gets only its message when
// send_signon is set, or else a keepalive. An outgrown message or a failed connection ends in
// removal.
constexpr double KEEPALIVE_SECONDS = 5;

// The upper bits of the items word carry the game's second set of items or, without one, the server flags.
constexpr int ITEMS2_SHIFT = 23;
constexpr int SERVER_FLAGS_SHIFT = 28;

void WriteDamage(entity_fields& fields, sizebuf& message)
{
    MSG_WriteByte(message, svc_damage);
    MSG_WriteByte(message, Truncate(fields.damage_save));
    MSG_WriteByte(message, Truncate(fields.damage_take));
    MSG_WritePosition(message, SV_BoxCenter(PR_Entity(fields.damage_inflictor)));
    // Cleared once written, so the same damage is not told again in the next frame.
    fields.damage_take = fields.damage_save = 0;
}

// The flags tell the reader which optional bytes follow, so WriteStatus must write exactly the
// fields flagged here, in its fixed order. CDB_ONGROUND and CDB_INWATER are the whole news
// themselves and have no byte.
int ClientDataFlags(const edict_t* player)
{
    const entity_fields& fields = player->fields;
    // Set without a test, because WriteStatus writes the items and the weapon model each time.
    int flags = CDB_ITEMS | CDB_WEAPON;
    const auto announce = [&flags](int flag, bool wanted) { flags |= wanted ? flag : 0; };
    announce(CDB_VIEWHEIGHT, fields.view_offset.z != DEFAULT_VIEW_HEIGHT);
    announce(CDB_IDEALPITCH, fields.ideal_pitch != 0);
    for (int axis = 0; axis < 3; axis++) {
        announce(CDB_PUNCH_FLAGS[axis], fields.punch_angle[axis] != 0);
        announce(CDB_VELOCITY_FLAGS[axis], fields.velocity[axis] != 0);
    }
    announce(CDB_ONGROUND, SV_HasFlag(player, FL_ONGROUND));
    announce(CDB_INWATER, fields.water_level >= WATER_LEVEL_WAIST);
    announce(CDB_WEAPONFRAME, fields.weapon_frame != 0);
    announce(CDB_ARMOR, fields.armor_value != 0);
    return flags;
}

int ItemsWord(const edict_t* player)
{
    // An items2 of 1 becomes bit 23, and server flags of 3 become bits 28 and 29.
    const int upper = pr_fields.items2 ? Truncate(pr_fields.items2.Get(player)) << ITEMS2_SHIFT
                                       : Truncate(pr_globals->server_flags) << SERVER_FLAGS_SHIFT;
    return Truncate(player->fields.items) | upper;
}

// The mission packs have more weapons than a byte has bits, so they send the number of the weapon's bit.
int ActiveWeaponByte(const edict_t* player)
{
    const int weapon = Truncate(player->fields.weapon);
    // A weapon of 64 is sent as 6. Zero is kept apart, since it has no lowest bit and countr_zero
    // would give 32.
    return standard_game || weapon == 0 ? weapon : std::countr_zero(static_cast<unsigned>(weapon));
}

void WriteStatus(const edict_t* player, sizebuf& message)
{
    const entity_fields& fields = player->fields;
    const int flags = ClientDataFlags(player);
    const auto write_if = [&](int flag, float value) {
        if (flags & flag)
            MSG_WriteByte(message, Truncate(value));
    };

    MSG_WriteByte(message, svc_clientdata);
    MSG_WriteShort(message, flags);
    write_if(CDB_VIEWHEIGHT, fields.view_offset.z);
    write_if(CDB_IDEALPITCH, fields.ideal_pitch);
    for (int axis = 0; axis < 3; axis++) {
        write_if(CDB_PUNCH_FLAGS[axis], fields.punch_angle[axis]);
        write_if(CDB_VELOCITY_FLAGS[axis], fields.velocity[axis] / CLIENT_VELOCITY_STEP);
    }
    MSG_WriteLong(message, ItemsWord(player));
    write_if(CDB_WEAPONFRAME, fields.weapon_frame);
    write_if(CDB_ARMOR, fields.armor_value);
    MSG_WriteByte(message, SV_ModelIndex(PR_String(fields.weapon_model)));

    MSG_WriteShort(message, Truncate(fields.health));
    for (const float ammo :
         {fields.current_ammo, fields.ammo_shells, fields.ammo_nails, fields.ammo_rockets, fields.ammo_cells})
        MSG_WriteByte(message, Truncate(ammo));
    MSG_WriteByte(message, ActiveWeaponByte(player));
}

// This and the next three are false when the connection has failed.
bool SV_SendDatagram(const client_t& client)
{
    fixed_sizebuf<MAX_DATAGRAM> datagram;
    MSG_WriteByte(datagram, svc_time);
    MSG_WriteFloat(datagram, static_cast<float>(sv.time));
    SV_WriteClientData(client.edict, datagram);
    SV_WriteEntities(client.edict, datagram);
    // The shared events come last and only whole. When the client's own state and entities leave
    // too little room, this client goes without them.
    if (!sv.datagram.overflowed && sv.datagram.cursize < datagram.Room())
        SZ_Write(datagram, sv.datagram.Contents());
    return NET_SendUnreliable(client.connection, datagram) != NET_FAILED;
}

bool SV_SendKeepalive(client_t& client)
{
    fixed_sizebuf<4> message;
    MSG_WriteByte(message, svc_nop);
    client.last_message_time = host_state.real_time;
    return NET_SendUnreliable(client.connection, message) != NET_FAILED;
}

bool SendReliable(client_t& client)
{
    // Waiting is not failure: the message stays queued and may go on growing until the connection
    // is ready, or until SV_MessageOutgrown gives the client up.
    if (client.message.cursize == 0 || !NET_CanSend(client.connection))
        return true;
    const int result = NET_SendMessage(client.connection, client.message);
    SZ_Clear(client.message);
    client.last_message_time = host_state.real_time;
    // A client signing on gets no further reliable message until this is set again.
    client.send_signon = false;
    return result != NET_FAILED;
}

bool Serve(client_t& client)
{
    if (client.spawned)
        return SV_SendDatagram(client) && SendReliable(client);
    if (client.send_signon)
        return SendReliable(client);
    // With the last message at 100 s, nothing is sent up to 105 s; the first frame after that
    // sends a nop and restarts the wait.
    return host_state.real_time - client.last_message_time <= KEEPALIVE_SECONDS || SV_SendKeepalive(client);
}

void QueueForAll(const sizebuf& news)
{
    for (client_t& client : sv_persistent.Clients()) {
        if (client.active)
            SZ_Write(client.message, news.Contents());
    }
}

void SV_SendFragsAndReliable()
{
    // Free slots are looked at too, so each slot needs an edict here, taken or not.
    for (client_t& player : sv_persistent.Clients()) {
        const int frags = Truncate(player.edict->fields.frags);
        if (frags == player.old_frags)
            continue;
        player.old_frags = frags;
        // One byte each for command and slot and two for the score fill the four exactly.
        fixed_sizebuf<4> news;
        MSG_WriteByte(news, svc_updatefrags);
        MSG_WriteByte(news, sv_persistent.SlotOf(player));
        MSG_WriteShort(news, frags);
        QueueForAll(news);
    }

    // One that no connection could carry would cost every player the game.
    if (!sv.reliable_datagram.overflowed && sv.reliable_datagram.cursize <= NET_MAX_MESSAGE / 2)
        QueueForAll(sv.reliable_datagram);
    // Cleared even when it was too big to queue, or it would hold up all later news.
    SZ_Clear(sv.reliable_datagram);
}

}  // namespace

void SV_ClearDatagram()
{
    SZ_Clear(sv.datagram);
}

void SV_WriteClientData(edict_t* player, sizebuf& message)
{
    entity_fields& fields = player->fields;
    if (fields.damage_take != 0 || fields.damage_save != 0)
        WriteDamage(fields, message);
    // Comes before WriteStatus, which sends the pitch.
    SV_ComputeIdealPitch(player);
    if (fields.fix_angle != 0) {
        MSG_WriteByte(message, svc_setangle);
        MSG_WriteAngles(message, fields.angles);
        // The view is forced once; left set, this would turn the player back in each frame.
        fields.fix_angle = 0;
    }
    WriteStatus(player, message);
}

void SV_SendClientMessages()
{
    SV_SendFragsAndReliable();

    const std::span<client_t> clients = sv_persistent.Clients();
    if (std::any_of(clients.begin(), clients.end(), [](const client_t& client) { return client.spawned; }))
        SV_EncodeEntityUpdates();
    for (client_t& client : clients) {
        if (!client.active)
            continue;
        if (SV_MessageOutgrown(client)) {
            Con_Printf("Too much is waiting to be sent to %s\n", client.name);
            SV_RemoveClient(client, false);
        } else if (!Serve(client)) {
            // The connection has failed, so no goodbye is tried and the game's disconnect function
            // is not run.
            SV_RemoveClient(client, true);
        }
    }
    SV_UpdateEntityFrame();
}
