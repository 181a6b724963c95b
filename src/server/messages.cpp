// What the server says to its clients besides the state of the world: texts, commands, sounds and particle bursts.

#include "server/messages.h"

#include <algorithm>

#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "core/host_state.h"
#include "core/text.h"
#include "server/entity_kinds.h"
#include "server/upcalls.h"

namespace {

// No sound or burst is longer.
constexpr int MAX_EFFECT_SIZE = 16;

constexpr int MAX_BYTE = 255;
constexpr int MIN_CHAR = -128;
constexpr int MAX_CHAR = 127;

// Without a client the text is dropped, so callers may pass host_client while it is null.
void SendText(client_t* client, server_message kind, const char* text)
{
    if (!client)
        return;
    MSG_WriteByte(client->message, kind);
    MSG_WriteString(client->message, text);
}

// SV_StartSound calls this before it writes anything. The channel must stay below SOUND_CHANNELS,
// because it shares a number with the entity.
void CheckSound(int channel, int volume, float attenuation)
{
    if (volume < 0 || volume > MAX_BYTE)
        Sys_Error("SV_StartSound: volume = %i", volume);
    if (attenuation < 0 || attenuation > MAX_ATTENUATION)
        Sys_Error("SV_StartSound: attenuation = %f", attenuation);
    if (channel < 0 || channel >= SOUND_CHANNELS)
        Sys_Error("SV_StartSound: channel = %i", channel);
}

}  // namespace

bool SV_NeedNetMessages()
{
    // A server that is not active yet still needs messages when others may join or a demo is
    // involved.
    return sv.active || dedicated_mode || menu_maxplayers > 1 || CL_IsRecordingDemo() || CL_IsPlayingDemo();
}

bool SV_DatagramIsFull()
{
    // At the limit itself exactly MAX_EFFECT_SIZE bytes are left, so an effect that passes this
    // test fits whole.
    return sv.datagram.cursize > MAX_DATAGRAM - MAX_EFFECT_SIZE;
}

void SV_PrintToClient(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, MAX_TEXT_SIZE, format);
    if (SV_NeedNetMessages())
        SendText(host_client, svc_print, text);
    else
        Con_Printf("%s", text);
}

void SV_PrintToAll(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, MAX_TEXT_SIZE, format);
    if (!SV_NeedNetMessages())
        return Con_Printf("%s", text);
    for (client_t& client : sv_persistent.Clients()) {
        // Clients that are still signing on do not get the text.
        if (client.spawned)
            SendText(&client, svc_print, text);
    }
}

void SV_StuffToClient(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, MAX_TEXT_SIZE, format);
    if (SV_NeedNetMessages())
        SendText(host_client, svc_stufftext, text);
    else
        Cbuf_AddText(text);
}

void SV_ExecOnClient(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, MAX_TEXT_SIZE, format);
    // Unlike the two functions above for one client, this has no local path: it writes a message
    // even when SV_NeedNetMessages is false.
    SendText(host_client, svc_rexec, text);
}

void SV_SetClientColors(client_t& client, int colors)
{
    // Stored before Team() is called, so that the team is the one that goes with the new colours.
    client.colors = colors;
    client.edict->fields.team = client.Team();
    MSG_WriteByte(sv.reliable_datagram, svc_updatecolors);
    MSG_WriteByte(sv.reliable_datagram, sv_persistent.SlotOf(client));
    MSG_WriteByte(sv.reliable_datagram, colors);
}

int SV_SoundPrecacheIndex(std::string_view sample)
{
    // Starts at 1, since 0 means not found, and stops at the first empty entry, so the list must
    // have no gaps.
    for (int index = 1; index < MAX_SOUNDS && sv.sound_precache[index]; index++) {
        if (sample == sv.sound_precache[index])
            return index;
    }
    return 0;
}

void SV_StartSound(const edict_t* entity, int channel, const char* sample, int volume, float attenuation)
{
    // Comes before the test for room, so a bad argument is fatal even when the sound would have
    // been dropped.
    CheckSound(channel, volume, attenuation);
    if (SV_DatagramIsFull())
        return;
    const int index = SV_SoundPrecacheIndex(sample);
    if (index == 0)
        return Con_Printf("SV_StartSound: %s not precacheed\n", sample);

    // Tells the reader which of the two values follow; one that equals its default is left out.
    const int mask = (volume != DEFAULT_SOUND_VOLUME ? SND_VOLUME : 0) |
                     (attenuation != DEFAULT_SOUND_ATTENUATION ? SND_ATTENUATION : 0);
    // The short form holds only the sound and its position, so it cannot name an entity or a
    // channel, and serves only for channel 0 at default volume and attenuation.
    if (mask == 0 && channel == 0 && host_client && host_client->protocol == PROTOCOL_EXTENDED) {
        MSG_WriteByte(sv.datagram, svc_pointsound);
    } else {
        MSG_WriteByte(sv.datagram, svc_sound);
        MSG_WriteByte(sv.datagram, mask);
        if (mask & SND_VOLUME)
            MSG_WriteByte(sv.datagram, volume);
        // The cap keeps a high attenuation from wrapping round in its single byte.
        if (mask & SND_ATTENUATION)
            MSG_WriteByte(sv.datagram, std::min(Truncate(attenuation * SOUND_ATTENUATION_STEPS), MAX_BYTE));
        // With eight channels, entity 5 on channel 3 becomes 5 * 8 + 3 = 43.
        MSG_WriteShort(sv.datagram, entity->number * SOUND_CHANNELS + channel);
    }
    MSG_WriteByte(sv.datagram, index);
    // The middle of the box and not the origin: with an origin of 0, mins of 100 and maxs of 200
    // along an axis, the sound is at 150.
    MSG_WritePosition(sv.datagram, SV_BoxCenter(entity));
}

void SV_SendParticle(const vec3& origin, const vec3& direction, int color, int count)
{
    // A burst without room is dropped silently.
    if (SV_DatagramIsFull())
        return;
    MSG_WriteByte(sv.datagram, svc_particle);
    MSG_WritePosition(sv.datagram, origin);
    // Each component is scaled to a signed byte; one that is too large stays at the limit instead
    // of changing its sign.
    for (int axis = 0; axis < 3; axis++)
        MSG_WriteChar(sv.datagram,
                      std::clamp(Truncate(direction[axis] * PARTICLE_DIRECTION_STEPS), MIN_CHAR, MAX_CHAR));
    // The count precedes the colour on the wire, the reverse of the parameters.
    MSG_WriteByte(sv.datagram, count);
    MSG_WriteByte(sv.datagram, color);
}

// Origin and angle alternate, axis by axis. The effects of the state are not written.
void SV_WriteEntityState(sizebuf& message, const entitystate_t& state)
{
    MSG_WriteByte(message, state.model_index);
    MSG_WriteByte(message, state.frame);
    MSG_WriteByte(message, state.colormap);
    MSG_WriteByte(message, state.skin);
    for (int axis = 0; axis < 3; axis++) {
        MSG_WriteCoord(message, state.origin[axis]);
        MSG_WriteAngle(message, state.angles[axis]);
    }
}
