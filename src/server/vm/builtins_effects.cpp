// Built-ins that send clients something to see: particle bursts, temporary entities and screen pictures.
#include "core/console.h"
#include "server/messages.h"
#include "server/vm/builtins.h"
#include "server/vm/upcalls.h"

namespace {

// Added to a position that is measured from the middle of the screen, so that it travels as a positive number.
constexpr float CENTER_OFFSET = 8000;
enum { ANCHOR_CENTER = 4, ANCHOR_TOP, ANCHOR_BOTTOM, ANCHOR_LEFT, ANCHOR_RIGHT };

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

// Writes the x and y that stand at that parameter and the next; the anchor follows them.
void SV_EncodeScreenAnchor(sizebuf& message, int parm)
{
    const int anchor = PR_ParmInt(parm + 2);
    const bool centers_x = anchor == ANCHOR_CENTER || anchor == ANCHOR_TOP || anchor == ANCHOR_BOTTOM;
    const bool centers_y = anchor == ANCHOR_CENTER || anchor == ANCHOR_LEFT || anchor == ANCHOR_RIGHT;
    MSG_WriteShort(message, Truncate(PR_ParmFloat(parm) + (centers_x ? CENTER_OFFSET : 0)));
    MSG_WriteShort(message, Truncate(PR_ParmFloat(parm + 1) + (centers_y ? CENTER_OFFSET : 0)));
}

void WriteShowPicture(sizebuf& message)
{
    MSG_WriteByte(message, svc_showlmpalign);
    WriteParms(message, 4, "b");
    WriteParms(message, 0, "tt");
    SV_EncodeScreenAnchor(message, 2);
}

void WriteHidePicture(sizebuf& message)
{
    MSG_WriteByte(message, svc_hidelmp);
    WriteParms(message, 0, "t");
}

void WriteMovePicture(sizebuf& message)
{
    MSG_WriteByte(message, svc_movelmp);
    WriteParms(message, 0, "t");
    WriteParms(message, 3, "b");
    SV_EncodeScreenAnchor(message, 1);
}

void WriteUpdatePicture(sizebuf& message)
{
    MSG_WriteByte(message, svc_updatelmp);
    WriteParms(message, 0, "tt");
}

template <void (*WRITE)(sizebuf&)>
void PF_picturetoall()
{
    if (!SV_DatagramIsFull())
        WRITE(sv.datagram);
}

template <void (*WRITE)(sizebuf&), int CLIENT_PARM>
void PF_picturetoclient()
{
    if (!SV_DatagramIsFull())
        WRITE(PR_ClientMessage(PR_Parm<entity_t>(CLIENT_PARM)));
}

constexpr builtin_row ROWS[] = {
    {48, PF_particleburst},
    {104, PF_picturetoall<WriteShowPicture>},
    {105, PF_picturetoall<WriteHidePicture>},
    {106, PF_picturetoall<WriteMovePicture>},
    {107, PF_picturetoall<WriteUpdatePicture>},
    {108, PF_picturetoclient<WriteShowPicture, 5>},
    {109, PF_picturetoclient<WriteHidePicture, 1>},
    {110, PF_picturetoclient<WriteMovePicture, 4>},
    {111, PF_picturetoclient<WriteUpdatePicture, 2>},
    {113, PF_staticfx},
    {116, PF_tempentity},
    {418, PF_te<TE_GUNSHOT>},
    {419, PF_te<TE_SPIKE>},
    {420, PF_te<TE_SUPERSPIKE>},
    {421, PF_te<TE_EXPLOSION>},
    {422, PF_te<TE_TAREXPLOSION>},
    {423, PF_te<TE_WIZSPIKE>},
    {424, PF_te<TE_KNIGHTWIZSPIKE>},
    {425, PF_te<TE_LAVASPLASH>},
    {426, PF_te<TE_TELEPORT>},
    {427, PF_te<TE_EXPLOSION2>},
    {428, PF_te<TE_BOLT>},
    {429, PF_te<TE_BOLT2>},
    {431, PF_te<TE_BEAM>},
};

}  // namespace

constinit builtin_list EFFECT_BUILTINS = ROWS;
