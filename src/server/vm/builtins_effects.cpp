// Built-ins that send clients effects to see: particle bursts and temporary entities.
#include "core/console.h"
#include "server/messages.h"
#include "server/vm/builtins.h"
#include "server/vm/upcalls.h"

namespace {

// Writes the parameters from the given one on, by one letter each: a vector, a byte, a short, a text, an entity.
void WriteParms(sizebuf& message, int parm, std::string_view layout)
{
    for (const char letter : layout) {
        switch (letter) {
        case 'v': MSG_WritePosition(message, PR_ParmVector(parm)); break;
        case 'b': MSG_WriteByte(message, PR_ParmInt(parm)); break;
        case 's': MSG_WriteShort(message, PR_ParmInt(parm)); break;
        case 't': MSG_WriteString(message, PR_ParmString(parm)); break;
        case 'e': MSG_WriteShort(message, NUM_FOR_EDICT(PR_ParmEntity(parm))); break;
        }
        ++parm;
    }
}

void BeginTempEntity(int kind)
{
    MSG_WriteByte(sv.datagram, svc_temp_entity);
    MSG_WriteByte(sv.datagram, kind);
}

bool IsBeam(int kind)
{
    return kind == TE_BOLT || kind == TE_BOLT2 || kind == TE_BOLT3 || kind == TE_BEAM || kind == TE_STARBEAM ||
           kind == TE_MODELBEAM;
}

// The payload of a kind, after a beam's entity. Empty for the kinds that game logic has to write by itself.
std::string_view TempEntityLayout(int kind)
{
    switch (kind) {
    case TE_EXPLOSION2: return "vbb";
    case TE_SNOW:
    case TE_RAIN: return "vvs";
    case TE_RAILTRAIL:
    case TE_TRAILS: return "vvv";
    case TE_MODELBEAM: return "vvbt";
    case TE_PARTICLEBLAST: return "vvvbb";
    case TE_CUSTOMFX: return "";
    case TE_IMPLOSIONFX:
    case TE_STATICFOG: return "v";
    default: return IsBeam(kind) ? "vv" : kind >= 0 && kind <= TE_ALIENEXPLOSION ? "v" : "";
    }
}

void PF_tempentity()
{
    if (SV_DatagramIsFull())
        return;
    const int kind = PR_ParmInt(0);
    const std::string_view layout = TempEntityLayout(kind);
    BeginTempEntity(kind);
    if (layout.empty()) {
        // Game logic writes the rest itself.
        WriteParms(sv.datagram, 1, "v");
        Con_Printf("Unimplemented Builtin handling\n");
        return;
    }
    if (IsBeam(kind))
        MSG_WriteShort(sv.datagram, 0);
    WriteParms(sv.datagram, 1, layout);
}

// The built-ins for one kind each. That of a beam takes its entity first.
template <temp_entity_kind KIND>
void PF_te()
{
    BeginTempEntity(KIND);
    WriteParms(sv.datagram, 0, IsBeam(KIND) ? "evv" : TempEntityLayout(KIND));
}

void PF_staticfx()
{
    if (SV_DatagramIsFull())
        return;
    BeginTempEntity(TE_STATICFX);
    MSG_WriteByte(sv.datagram, STATICFX_VERSION);
    WriteParms(sv.datagram, 0, "vv");
    WriteParms(sv.datagram, 3, "bbbbb");
}

void PF_particleburst()
{
    const auto burst = SV_NeedNetMessages() ? SV_SendParticle : R_ParticleEffect;
    burst(PR_ParmVector(0), PR_ParmVector(1), PR_ParmInt(2), PR_ParmInt(3));
}

constexpr builtin_row ROWS[] = {
    {48, PF_particleburst},      {113, PF_staticfx},
    {116, PF_tempentity},        {418, PF_te<TE_GUNSHOT>},
    {419, PF_te<TE_SPIKE>},      {420, PF_te<TE_SUPERSPIKE>},
    {421, PF_te<TE_EXPLOSION>},  {422, PF_te<TE_TAREXPLOSION>},
    {423, PF_te<TE_WIZSPIKE>},   {424, PF_te<TE_KNIGHTWIZSPIKE>},
    {425, PF_te<TE_LAVASPLASH>}, {426, PF_te<TE_TELEPORT>},
    {427, PF_te<TE_EXPLOSION2>}, {428, PF_te<TE_BOLT>},
    {429, PF_te<TE_BOLT2>},      {431, PF_te<TE_BEAM>},
};

}  // namespace

constinit builtin_list EFFECT_BUILTINS = ROWS;
