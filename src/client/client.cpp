// The client's start-up, its connection and sign-on, and its share of the frame.
#include "client/client.h"

#include <utility>

#include "client/buttons.h"
#include "client/demo.h"
#include "client/game_logic.h"
#include "client/input.h"
#include "client/locations.h"
#include "client/move.h"
#include "client/parse.h"
#include "client/temp_entities.h"
#include "client/triggers.h"
#include "client/variables.h"
#include "core/cache.h"
#include "core/command.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/resources/model.h"
#include "core/scope_exit.h"
#include "core/text.h"
#include "net/net.h"
#include "platform/clock.h"
#include "render/screen.h"
#include "render/variables.h"
#include "server/server.h"
#include "sound/sound.h"
#include "ui/menu.h"
#include "ui/quick_menu.h"

namespace {

// Takes the client from connecting through sign-on to play and back out again.
// CL_EstablishConnection opens the connection, CL_SignonStep queues the request that belongs to
// each stage, and each frame CL_ReadFromServer parses what came in while CL_WriteToServer sends
// the move and the queued commands. Those commands gather in cls.message, which CL_Init allocates
// and which is emptied after sending or on disconnecting. Demo playback runs through the same
// functions but sends nothing to a server.
constexpr int MESSAGE_BUFFER_SIZE = 1024;
constexpr double KEEPALIVE_SECONDS = 5;

// A sender that never lets up must not keep the frame from ending.
constexpr int MAX_MESSAGES_PER_FRAME = 4096;

// Not reset by a new connection, so the interval also runs on from one game to the next.
double last_keepalive_time = 0;

void CloseConnection()
{
    if (cls.demo_recording)
        CL_StopRecording();

    Con_DPrintf("Sending clc_disconnect\n");
    // Commands still waiting are dropped, so the farewell goes out alone.
    SZ_Clear(cls.message);
    MSG_WriteByte(cls.message, clc_disconnect);
    NET_SendUnreliable(cls.connection, cls.message);
    SZ_Clear(cls.message);
    // cls.connection is already null when NET_Close runs, so nothing can reach the closing
    // connection through it.
    NET_Close(std::exchange(cls.connection, nullptr));

    cls.state = connection_state::disconnected;
    Host_ShutdownServer();
}

// While a level loads the server has nothing to say but that it is still there. Any other datagram is from the level
// before, and was overtaken on the way.
void DiscardKeepalives()
{
    // Has to live until the loop is done: each CL_GetMessage puts its data into net_message, which
    // the caller may still be parsing.
    const saved_message being_parsed;
    for (int result; (result = CL_GetMessage()) != NET_NOTHING;) {
        if (result == NET_FAILED)
            Host_Error("CL_KeepaliveMessage: CL_GetMessage failed");
        if (result == NET_RELIABLE)
            Host_Error("CL_KeepaliveMessage: received a message");
        // The size is tested first, as an empty datagram has no first byte. Whatever the datagram
        // holds, it is dropped without being parsed.
        if (net_message.cursize == 0 || net_message.data[0] != svc_nop)
            Con_DPrintf("CL_KeepaliveMessage: datagram wasn't a nop\n");
    }
}

// A text that begins with a glyph would lose it to the server's tokenizer unless it is quoted.
std::string ChatText(const char* typed)
{
    const std::string text = CL_ParseMacroString(typed);
    // Glyphs are the codes below the space. Where char is signed, bytes from 128 up are negative
    // and get the quotes too.
    return !text.empty() && text.front() < ' ' ? '"' + text + '"' : text;
}

void PrintEntities_f()
{
    for (int number = 0; number < cl.num_entities; number++) {
        const clentity_t& entity = cl_entities[number];
        Con_Printf("%3i:", number);
        if (!entity.model) {
            Con_Printf("EMPTY\n");
            continue;
        }
        Con_Printf("%s:%2i  (%5.1f,%5.1f,%5.1f) [%5.1f %5.1f %5.1f]\n", entity.model->name, entity.frame,
                   entity.origin.x, entity.origin.y, entity.origin.z, entity.angles[PITCH], entity.angles[YAW],
                   entity.angles[ROLL]);
    }
}

// Only the values change, so that the fog of one map is not written to the configuration.
void Fog_f()
{
    if (Cmd_Argc() == 1) {
        Con_Printf("\"fog\" is \"%f %f %f\"\n", gl_fogred.value, gl_foggreen.value, gl_fogblue.value);
        return;
    }
    gl_fogenable.value = 1;
    gl_fogred.value = COM_Atof(Cmd_Argv(1));
    gl_foggreen.value = COM_Atof(Cmd_Argv(2));
    gl_fogblue.value = COM_Atof(Cmd_Argv(3));
}

void ViewPosition_f()
{
    const vec3& origin = CL_ViewEntity().origin;
    Con_Printf("Viewpos: (%i %i %i) %i %i %i\n", Truncate(origin.x), Truncate(origin.y), Truncate(origin.z),
               Truncate(cl.viewangles[PITCH]), Truncate(cl.viewangles[YAW]), Truncate(cl.viewangles[ROLL]));
}

void MapName_f()
{
    // Before a level is loaded there is no world model, and the name is printed empty.
    Con_Printf("\"mapname\" is \"%s\"\n", cl.worldmodel ? CL_MapNameOf(cl.worldmodel->name).c_str() : "");
}

}  // namespace

void CL_Init()
{
    // Comes first, because the commands registered below can write to this buffer.
    SZ_Alloc(cls.message, MESSAGE_BUFFER_SIZE);
    CL_InitInput();
    CL_InitTempEffects();
    CL_RegisterVariables();
    Cmd_AddCommands({
        {"entities", PrintEntities_f},
        {"disconnect", CL_Disconnect_f},
        {"record", CL_Record_f},
        {"stop", CL_Stop_f},
        {"playdemo", CL_PlayDemo_f},
        {"timedemo", CL_TimeDemo_f},
        {"fog", Fog_f},
        {"tracepos", [] {}},
        {"viewpos", ViewPosition_f},
        {"mapname", MapName_f},
        {"setcrono", CL_SetCrono_f},
    });
    CL_InitTriggers();
    QMenu_Init();
    CL_LoadClientProgs();
}

void CL_EstablishConnection(const char* host)
{
    if (cls.state == connection_state::dedicated || cls.demo_playback)
        return;
    // Copied before CL_Disconnect, so the address does not depend on the caller's text surviving
    // it.
    const std::string address = host;
    CL_Disconnect();

    // Runs when the scope is left and reads the connection only then, so the menus learn the
    // outcome of the attempt below.
    const scope_exit tell_menus([] { Menu_ConnectFinished(cls.connection != nullptr); });
    cls.connection = NET_Connect(address.c_str());
    if (!cls.connection)
        Host_Error("CL_Connect: connect failed\n");
    Con_DPrintf("CL_EstablishConnection: connected to %s\n", address.c_str());
    // Ends the demo loop: CL_PlayNextDemo returns at once from now on.
    cls.demo_number = NO_DEMO_LOOP;
    cls.state = connection_state::connected;
    cls.signon = SIGNON_NONE;
}

void CL_Disconnect()
{
    S_StopAllSounds(true);
    // Playback is tested first, because a demo has no network connection for CloseConnection to
    // say goodbye on.
    if (cls.demo_playback)
        CL_EndDemoPlayback();
    else if (CL_IsConnected())
        CloseConnection();

    cls.timedemo = false;
    cls.signon = SIGNON_NONE;
    // Counts each call, even with nothing connected. CL_ReadFromServer compares it to notice that
    // the game it was reading has ended.
    cls.disconnect_count++;
    SZ_Clear(cls.message);
    cl.paused = 0;  // it can hold back the next game's messages
}

void CL_Disconnect_f()
{
    CL_Disconnect();
    // CL_Disconnect stops the server only by way of CloseConnection; this also covers demo
    // playback and the case of no connection.
    Host_ShutdownServer();
}

void CL_SendStringCommand(std::string_view text)
{
    // One byte for the message kind and one for the end of the string, so "begin" needs 7. A
    // command that does not fit is dropped whole, never cut.
    constexpr int FRAMING_BYTES = 2;
    if (std::ssize(text) + FRAMING_BYTES > cls.message.Room()) {
        Con_Printf("Too much to send to the server; a command was dropped\n");
        return;
    }
    MSG_WriteByte(cls.message, clc_stringcmd);
    MSG_WriteString(cls.message, text);
}

void Cmd_ForwardToServer()
{
    const std::string name = Cmd_Argv(0);
    if (!CL_IsConnected()) {
        Con_Printf("Can't \"%s\", not connected\n", name.c_str());
        return;
    }
    Con_DPrintf("Sending cmd '%s' to server...\n", name.c_str());
    if (cls.demo_playback)
        return;

    const bool has_arguments = Cmd_Argc() > 1;
    // "cmd" is only a carrier: "cmd god" sends "god", and "cmd" alone sends nothing.
    if (COM_EqualNoCase(name, "cmd")) {
        if (has_arguments)
            CL_SendStringCommand(Cmd_Args());
    } else if (!has_arguments) {
        CL_SendStringCommand(name);
    } else {
        // Only chat has its macros expanded; other commands pass their arguments on as typed.
        const bool chat = COM_EqualNoCase(name, "say") || COM_EqualNoCase(name, "say_team");
        CL_SendStringCommand(name + ' ' + (chat ? ChatText(Cmd_Args()) : Cmd_Args()));
    }
}

void CL_SignonStep()
{
    SCR_RestartFPSStatistics();
    // Each stage asks for the next one. The name and colours go ahead of "spawn" in the same
    // queue, and the final stage sends nothing.
    switch (cls.signon) {
    case SIGNON_SERVER_INFO: CL_SendStringCommand("prespawn"); break;
    case SIGNON_STATIC_WORLD:
        CL_SendStringCommand(COM_Format("name \"%s\"\n", cl_name.string));
        // Two colours share one number, four bits for the lower: 77 is sent as 4 and 13.
        CL_SendStringCommand(COM_Format("color %i %i\n", cl_color.Int() >> 4, cl_color.Int() & 15));
        CL_SendStringCommand(COM_Format("spawn %s", cls.spawn_parameters));
        break;
    case SIGNON_GAME_STATE:
        CL_SendStringCommand("begin");
        Cache_Report();
        break;
    case SIGNON_COMPLETE: SCR_HideLoadingPlaque(); break;
    }
}

void CL_PlayNextDemo()
{
    if (cls.demo_number == NO_DEMO_LOOP)
        return;
    SCR_ShowLoadingPlaque();

    // The bound is tested before the list is read, since the number may have moved past the last
    // entry. An empty entry also leads back to the first.
    if (cls.demo_number >= MAX_DEMOS || !*cls.demos[cls.demo_number])
        cls.demo_number = 0;
    // Still empty after going back to the first entry means that there is nothing to play, so the
    // loop is switched off.
    if (!*cls.demos[cls.demo_number]) {
        Con_Printf("No demos listed with startdemos\n");
        cls.demo_number = NO_DEMO_LOOP;
        CL_Disconnect();
        SCR_HideLoadingPlaque();
        return;
    }
    // The number moves on now, so the next call takes the following demo.
    Cbuf_InsertText(COM_TempFormat("playdemo %s\n", cls.demos[cls.demo_number++]));
}

void CL_ReadFromServer()
{
    cl.oldtime = cl.time;
    // While a demo is rewound the clock runs backwards, and cl.oldtime is then the later of the
    // two.
    cl.time += CL_IsRewinding() ? -host_state.frame_interval : host_state.frame_interval;

    // Parsing a message can end this game and even begin another. The changed count then stops the
    // loop, so the old game's loop does not go on with the new one's messages.
    const unsigned game = cls.disconnect_count;
    for (int count = 0; count < MAX_MESSAGES_PER_FRAME && CL_IsConnected() && cls.disconnect_count == game; count++) {
        const int result = CL_GetMessage();
        if (result == NET_FAILED)
            Host_Error("CL_ReadFromServer: lost server connection");
        if (result == NET_NOTHING)
            break;
        cl.last_message_real_time = static_cast<float>(host_state.real_time);
        CL_ParseServerMessage();
    }

    // Done once, after all of this frame's messages, and also when none came.
    CL_LinkEntities();
    CL_UpdateTempEffects();
}

void CL_WriteToServer()
{
    if (!CL_IsConnected())
        return;
    if (cls.signon == SIGNON_COMPLETE) {
        // The order matters: IN_Move adds its share to the move built here before it is sent.
        movecmd_t command = CL_BuildMove();
        IN_Move(command);
        CL_SendMove(command);
    }

    if (!cls.demo_playback && cls.message.cursize > 0) {
        // Returning here skips the clearing below, so the queued commands wait for a later frame.
        if (!NET_CanSend(cls.connection)) {
            Con_DPrintf("CL_WriteToServer: can't send\n");
            return;
        }
        if (NET_SendMessage(cls.connection, cls.message) == NET_FAILED)
            Host_Error("CL_WriteToServer: lost server connection");
    }
    // Also reached in demo playback, where the queued sign-on commands are thrown away instead of
    // filling the buffer.
    SZ_Clear(cls.message);
}

void CL_KeepaliveMessage()
{
    if (SV_IsActive() || cls.demo_playback)
        return;
    // Done on each call, before the five-second limit is looked at, so arriving datagrams do not
    // pile up between keepalives.
    DiscardKeepalives();

    if (Sys_Seconds() - last_keepalive_time < KEEPALIVE_SECONDS || !NET_CanSend(cls.connection))
        return;
    last_keepalive_time = Sys_Seconds();
    Con_Printf("--> client to server keepalive\n");
    // With a full buffer the nop is left out, and the queued commands themselves show that the
    // client is there.
    if (cls.message.Room() > 0)
        MSG_WriteByte(cls.message, clc_nop);
    // Takes along whatever was queued before, which is why the buffer is emptied afterwards.
    NET_SendMessage(cls.connection, cls.message);
    SZ_Clear(cls.message);
}
