// Built-ins that show, move, change and hide the pictures and texts that the server places on clients' screens.
#include "server/messages.h"
#include "server/vm/builtins.h"

namespace {

// Added to a position that is measured from the middle of the screen, so that it travels as a positive number.
constexpr float CENTER_OFFSET = 8000;
enum { ANCHOR_CENTER = 4, ANCHOR_TOP, ANCHOR_BOTTOM, ANCHOR_LEFT, ANCHOR_RIGHT };

// The picture's name in parameter 0 and what it shows in parameter 1.
void WriteNames(sizebuf& message)
{
    MSG_WriteString(message, PR_ParmString(0));
    MSG_WriteString(message, PR_ParmString(1));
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
    MSG_WriteByte(message, PR_ParmInt(4));
    WriteNames(message);
    SV_EncodeScreenAnchor(message, 2);
}

void WriteHidePicture(sizebuf& message)
{
    MSG_WriteByte(message, svc_hidelmp);
    MSG_WriteString(message, PR_ParmString(0));
}

void WriteMovePicture(sizebuf& message)
{
    MSG_WriteByte(message, svc_movelmp);
    MSG_WriteString(message, PR_ParmString(0));
    MSG_WriteByte(message, PR_ParmInt(3));
    SV_EncodeScreenAnchor(message, 1);
}

void WriteUpdatePicture(sizebuf& message)
{
    MSG_WriteByte(message, svc_updatelmp);
    WriteNames(message);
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
    {104, PF_picturetoall<WriteShowPicture>},       {105, PF_picturetoall<WriteHidePicture>},
    {106, PF_picturetoall<WriteMovePicture>},       {107, PF_picturetoall<WriteUpdatePicture>},
    {108, PF_picturetoclient<WriteShowPicture, 5>}, {109, PF_picturetoclient<WriteHidePicture, 1>},
    {110, PF_picturetoclient<WriteMovePicture, 4>}, {111, PF_picturetoclient<WriteUpdatePicture, 2>},
};

}  // namespace

constinit builtin_list PICTURE_BUILTINS = ROWS;
