// Built-ins that speak to clients: raw messages, texts, commands and sounds. While the server needs no network
// messages, texts and sounds come out on the spot.
#include "core/console.h"
#include "core/scope_exit.h"
#include "server/entity_kinds.h"
#include "server/messages.h"
#include "server/variables.h"
#include "server/vm/builtins.h"
#include "server/vm/interpreter.h"
#include "server/vm/precache.h"
#include "server/vm/upcalls.h"

namespace {

// Carries game logic's output to clients. Prints and sounds ask SV_NeedNetMessages whether to go
// into message buffers or straight to the console, screen and sound code of this process. The raw
// writers skip that question: each call adds one value to the buffer that WriteDest picks from
// parameter 0, so a message is built by a series of calls in the order its reader expects. Client
// commands instead work through host_client, which is set for the length of one call.
enum { TO_ALL, TO_ONE, TO_ALL_RELIABLY, TO_SIGNON };

constexpr int VOLUME_STEPS = 256;
constexpr float FAR_SOUND_DISTANCE = 1000;

// The buffer that parameter 0 names, for a value of that size.
sizebuf& WriteDest(int size)
{
    switch (PR_ParmInt(0)) {
    case TO_ALL: return sv.datagram;
    // The client comes from a global, not from a parameter, so game logic must set message_entity
    // before it writes.
    case TO_ONE: return PR_ClientMessage(pr_globals->message_entity);
    case TO_ALL_RELIABLY: return sv.reliable_datagram;
    // Only this destination uses the size, so each writer must pass the number of bytes it is
    // about to write.
    case TO_SIGNON: return ED_SignonWithRoom(size);
    default: PR_ProgramError("WriteDest: bad destination");
    }
}

void PF_WriteByte()
{
    MSG_WriteByte(WriteDest(1), PR_ParmInt(1));
}

void PF_WriteChar()
{
    MSG_WriteChar(WriteDest(1), PR_ParmInt(1));
}

void PF_WriteShort()
{
    MSG_WriteShort(WriteDest(2), PR_ParmInt(1));
}

void PF_WriteLong()
{
    MSG_WriteLong(WriteDest(4), PR_ParmInt(1));
}

void PF_WriteCoord()
{
    MSG_WriteCoord(WriteDest(2), PR_ParmFloat(1));
}

void PF_WriteAngle()
{
    MSG_WriteAngle(WriteDest(1), PR_ParmFloat(1));
}

void PF_WriteString()
{
    const std::string_view text = PR_ParmString(1);
    // One byte more than the text, for the zero that ends it: "abc" takes 4.
    MSG_WriteString(WriteDest(static_cast<int>(text.size()) + 1), text);
}

void PF_WriteEntity()
{
    MSG_WriteShort(WriteDest(2), NUM_FOR_EDICT(PR_ParmEntity(1)));
}

// Parameter 0 names the client and the text is joined from parameter 1 on. A non-client costs only
// a console line here, whereas in ServingParmClient it is a program error.
void SendText(server_message kind)
{
    client_t* client = PR_ParmClient(0);
    if (!client) {
        Con_Printf("tried to sprint to a non-client\n");
        return;
    }
    const char* text = PF_JoinArgs(1);
    MSG_WriteByte(client->message, kind);
    MSG_WriteString(client->message, text);
}

void PF_broadcastprint()
{
    if (SV_NeedNetMessages())
        SV_PrintToAll("%s", PF_JoinArgs(0));
    else
        Con_Printf("%s", PF_JoinArgs(0));
}

void PF_clientprint()
{
    if (SV_NeedNetMessages())
        SendText(svc_print);
    else
        Con_Printf("%s", PF_JoinArgs(1));
}

void PF_clientcenterprint()
{
    if (SV_NeedNetMessages())
        SendText(svc_centerprint);
    else
        SCR_StartCenterPrint(PF_JoinArgs(1));
}

// The caller must keep the result in a named variable: host_client returns to its old value when
// the guard is destroyed, and a discarded guard would be gone before the command is sent.
auto ServingParmClient()
{
    client_t* client = PR_ParmClient(0);
    if (!client)
        PR_ProgramError("Parm 0 not a client");
    return ScopedValue(host_client, client);
}

void PF_clientcommand()
{
    const auto serving = ServingParmClient();
    // The text goes in as an argument, not as the format, so a percent sign in it stays plain
    // text.
    SV_StuffToClient("%s", PR_ParmString(1));
}

void PF_clientexec()
{
    const auto serving = ServingParmClient();
    SV_ExecOnClient("%s", PR_ParmString(1));
}

void PF_setcolor()
{
    if (client_t* client = PR_ParmClient(0))
        SV_SetClientColors(*client, PR_ParmInt(1));
    else
        Con_Printf("tried to setcolor a non-client\n");
}

void PlayOnTheSpot(int channel, const char* sample, int volume, float attenuation)
{
    const int index = SV_SoundPrecacheIndex(sample);
    // Index 0 stands for a sample that is not in the precache list, so a sound has to be precached
    // before it can play.
    if (index == 0) {
        Con_Printf("S_StartSound: %s not precacheed\n", sample);
        return;
    }
    const edict_t* entity = PR_ParmEntity(0);
    const vec3 origin = SV_BoxCenter(entity);
    if (sp_nofarsound.Enabled() && VectorLength(origin - CL_ViewEntityOrigin()) > FAR_SOUND_DISTANCE)
        return;
    Con_Printf("Wata?\n");
    // Undoes the scaling of PF_sound: a volume of DEFAULT_SOUND_VOLUME steps becomes a loudness of
    // 1.
    const float loudness = static_cast<float>(volume) / DEFAULT_SOUND_VOLUME;
    CL_StartPrecachedSound(entity->number, channel, index, origin, loudness, attenuation);
}

void PF_sound()
{
    const int channel = PR_ParmInt(1) % SOUND_CHANNELS;
    const char* sample = PR_ParmString(2);
    // Wraps rather than clamps: 300 steps become 44. The remainder keeps its sign, so a negative
    // volume is still negative when it is tested before SV_StartSound.
    const int volume = Truncate(PR_ParmFloat(3) * DEFAULT_SOUND_VOLUME) % VOLUME_STEPS;
    const float attenuation = PR_ParmFloat(4);

    const bool is_sent = SV_NeedNetMessages();
    // Written as a negated range so that a NaN, which fails both comparisons, is rejected too.
    if (!(attenuation >= 0 && attenuation <= MAX_ATTENUATION))
        PR_ProgramError(is_sent ? "SV_StartSound: attenuation = %f" : "S_StartSound: attenuation = %f", attenuation);
    if (!is_sent)
        return PlayOnTheSpot(channel, sample, volume, attenuation);
    if (channel < 0 || volume < 0)
        PR_ProgramError("SV_StartSound: channel = %i, volume = %i", channel, volume);
    SV_StartSound(PR_ParmEntity(0), channel, sample, volume, attenuation);
}

void PF_staticsound()
{
    ED_WriteStaticSound(PR_ParmVector(0), PR_ParmString(1), PR_ParmFloat(2), PR_ParmFloat(3));
}

constexpr builtin_row ROWS[] = {
    {8, PF_sound},        {21, PF_clientcommand}, {23, PF_broadcastprint},    {24, PF_clientprint}, {52, PF_WriteByte},
    {53, PF_WriteChar},   {54, PF_WriteShort},    {55, PF_WriteLong},         {56, PF_WriteCoord},  {57, PF_WriteAngle},
    {58, PF_WriteString}, {59, PF_WriteEntity},   {73, PF_clientcenterprint}, {74, PF_staticsound}, {96, PF_clientexec},
    {401, PF_setcolor},
};

}  // namespace

constinit builtin_list MESSAGE_BUILTINS = ROWS;
