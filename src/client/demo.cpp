// Demo files: a line with the forced CD track, then one frame for every message that the client received.
// A frame is the message's length as a long, the three view angles as floats, and the message.
#include "client/demo.h"

#include <vector>

#include "client/archiver.h"
#include "client/capture.h"
#include "client/client.h"
#include "client/variables.h"
#include "core/byte_reader.h"
#include "core/command.h"
#include "core/console.h"
#include "core/file_writer.h"
#include "core/host_state.h"
#include "core/text.h"
#include "net/net.h"

namespace {

// Records the messages that the client receives, and plays them back through CL_GetMessage in
// place of a connection. While recording, GetNetworkMessage writes each message that it hands on,
// apart from keepalives. A playback starts in CL_PlayDemo_f, either from a plain file or by way of
// the archiver, which CL_GetMessage polls until the unpacked file is there. GetDemoMessage then
// releases a frame whenever the client's clock calls for one, forwards or backwards. The state
// lies in player, recording and the flags in cls, and CL_EndDemoPlayback resets the player as a
// whole.
constexpr int FRAME_HEADER_SIZE = 16;

// The header line of the lowest track and its line end, "-2147483648\r\n".
constexpr int MAX_TRACK_LINE = 13;

// In the byte of svc_setpause: the client reads no further messages.
constexpr int PAUSE_HOLDS_MESSAGES = 2;

// CL_EndDemoPlayback resets this by assigning a fresh value, so every field needs an initial value
// that suits the next demo.
struct demo_player {
    std::optional<file_stream> file;  // none while the archiver is at work

    // Where the frames began that were read since the sign-on, and whether rewinding has used them all up.
    std::vector<std::int64_t> rewind_marks;
    bool rewound_to_start = false;

    int timed_start_frame = 0;
    int timed_last_frame = -1;
    double timed_start_time = 0;
};
demo_player player;

sys_file recording;
// Must stay as it is until CL_StopRecording has committed the draft.
recording_paths recording_place;

// Stores the view angles of the moment of writing, since the message itself is passed in without
// them. Stops at the first write that fails and returns false.
bool WriteFrame(byte_span message)
{
    fixed_sizebuf<FRAME_HEADER_SIZE> header;
    MSG_WriteLong(header, static_cast<int>(message.size()));
    for (const int axis : {PITCH, YAW, ROLL})
        MSG_WriteFloat(header, cl.viewangles[axis]);
    return recording.Write(header.Contents()) && recording.Write(message) && recording.Flush();
}

void CL_WriteDemoFrame()
{
    // A failed write ends the recording. CL_StopRecording calls WriteFrame directly and not this
    // function, so its own last frame cannot lead back here.
    if (!demopause.Enabled() && !WriteFrame(net_message.Contents()))
        CL_StopRecording();
}

int GetNetworkMessage()
{
    for (;;) {
        const int result = NET_GetMessage(cls.connection);
        if (result != NET_RELIABLE && result != NET_UNRELIABLE)
            return result;
        // A message of this one byte only keeps the connection alive. It is neither recorded nor
        // handed on, and the loop asks for the next one.
        if (net_message.cursize == 1 && net_message.data[0] == svc_nop) {
            Con_Printf("<-- server to client keepalive\n");
            continue;
        }
        if (cls.demo_recording)
            CL_WriteDemoFrame();
        return result;
    }
}

// Must run before ReadFrame, while the file still stands at the start of the frame.
void CL_PushRewindMark()
{
    player.rewind_marks.push_back(player.file->Position());
    player.rewound_to_start = false;
}

// Runs after a frame has been read backwards and moves the file to the frame before it. After A, B
// and C have played, the file stands at D with marks a, b, c. Rewinding reads D and seeks to c,
// reads C and seeks to b, reads B and seeks to a. No mark is left then, so rewinding stops, and
// playing forwards again starts with A.
void CL_PopRewindMark()
{
    if (!player.rewind_marks.empty()) {
        player.file->Seek(player.rewind_marks.back());
        player.rewind_marks.pop_back();
    }
    player.rewound_to_start = player.rewind_marks.empty();
}

// A timed demo takes one message in every frame, and its first frame is not timed.
bool IsTimedFrameDue()
{
    // A second call in the same host frame gets nothing, which holds the demo to one message per
    // frame.
    if (host_state.frame_count == player.timed_last_frame)
        return false;
    player.timed_last_frame = host_state.frame_count;
    // The clock starts one frame after the command, replacing the provisional time that
    // CL_TimeDemo_f stored.
    if (host_state.frame_count == player.timed_start_frame + 1)
        player.timed_start_time = host_state.real_time;
    return true;
}

bool IsFrameDue()
{
    if (demopause.Enabled())
        return false;
    if (cls.timedemo)
        return IsTimedFrameDue();
    // The newest message's time is the mark to pass: forwards the clock must have risen above it,
    // backwards it must have sunk below it.
    return CL_IsRewinding() ? cl.time < cl.message_times[NEWEST] : cl.time > cl.message_times[NEWEST];
}

// False at the end of the file and for a frame that is damaged.
bool ReadFrame()
{
    byte header[FRAME_HEADER_SIZE];
    if (player.file->Read(header) != sizeof header)
        return false;
    byte_reader in(header);
    const int length = in.Int32();
    const vec3 angles = in.Vec3();

    // Both checks on the length come before the read, because the message goes straight into the
    // fixed buffer of net_message.
    if (length > net_message.maxsize) {
        Con_Printf("Demo message (%d) > MAX_MSGLEN (%d)\n", length,
                   length > NET_MAX_MESSAGE ? NET_MAX_MESSAGE : net_message.maxsize);
        return false;
    }
    if (length < 0 || !VectorIsFinite(angles))
        return false;

    // The newest angles come first and the former newest move to second place, the pair between
    // which CL_LinkEntities turns the view.
    cl.message_viewangles = {angles, cl.message_viewangles[NEWEST]};
    net_message.cursize = length;
    const std::span<byte> message(net_message.data, length);
    return player.file->Read(message) == message.size();
}

// For a playback that cannot start or go on.
void ReturnToConsole()
{
    CL_Disconnect();
    SCR_HideLoadingPlaque();
}

void RefusePlayback()
{
    // Ends the demo loop too, so that it does not go on to another demo. With timedemo cleared,
    // CL_EndDemoPlayback reports no speed for a run that never took place.
    cls.demo_number = NO_DEMO_LOOP;
    cls.timedemo = false;
    ReturnToConsole();
}

int GetDemoMessage()
{
    if (player.rewound_to_start && CL_IsRewinding())
        return NET_NOTHING;
    // Sign-on messages are handed over without waiting for the clock. Clearing the marks keeps
    // rewinding from ever going back into the sign-on.
    if (cls.signon < SIGNON_COMPLETE) {
        player.rewind_marks.clear();
    } else {
        if (!IsFrameDue())
            return NET_NOTHING;
        if (!CL_IsRewinding())
            CL_PushRewindMark();
    }

    // The end of the file arrives here as well, so this is also how a demo without a closing
    // disconnect message ends.
    if (!ReadFrame()) {
        ReturnToConsole();
        return NET_NOTHING;
    }
    if (CL_IsRewinding())
        CL_PopRewindMark();
    return NET_RELIABLE;
}

// Nothing when the line has not ended within the longest that a track takes, so that a damaged demo, or any file
// named .dem, is refused at once and not read whole. The end of the file ends the line too; no frames follow it.
std::optional<int> ReadForcedTrack(file_stream& file)
{
    // Unsigned, so that 2147483648 fits before the sign is applied and a longer number wraps
    // instead of overflowing. The line "-1" gives 1 with negative set and returns -1; an empty
    // line returns 0.
    unsigned track = 0;
    bool negative = false;
    for (int length = 0; length < MAX_TRACK_LINE; length++) {
        const int character = file.ReadByte();
        if (character == '\n' || character < 0)
            return static_cast<int>(negative ? -track : track);
        if (character == '-')
            negative = true;
        else if (character != '\r')
            track = track * 10 + (character - '0');
    }
    return std::nullopt;
}

// Also used while the archiver is still at work: the client then counts as playing, although
// player.file is empty and CL_GetMessage returns NET_NOTHING.
void EnterPlayback()
{
    cls.demo_playback = true;
    cls.state = connection_state::connected;
}

void CL_BeginDemoRead(file_stream file, const std::string& name)
{
    const std::optional<int> track = ReadForcedTrack(file);
    if (!track) {
        Con_Printf("ERROR: %s is damaged: its first line is too long for a CD track.\n", name.c_str());
        return RefusePlayback();
    }
    EnterPlayback();
    cls.forced_track = *track;
    player.file = std::move(file);
}

// Takes the first result from CL_PlayDemo_f and the later ones from the poll in CL_GetMessage, so
// both paths start or refuse the demo alike.
void FollowArchiver(unpack_result result)
{
    switch (result.status) {
    case unpack_status::running: EnterPlayback(); break;
    case unpack_status::done: CL_BeginDemoRead(std::move(*result.demo), result.demo_path); break;
    case unpack_status::failed: RefusePlayback(); break;
    case unpack_status::idle: break;
    }
}

void PlayPlainDemo(const std::string& name)
{
    Con_Printf("Playing demo from %s.\n", name.c_str());
    if (std::optional<file_stream> file = COM_FOpenFile(name)) {
        CL_BeginDemoRead(std::move(*file), name);
    } else {
        Con_Printf("ERROR: couldn't open.\n");
        RefusePlayback();
    }
}

void CL_TimeDemoResult()
{
    cls.timedemo = false;
    // The frame in which the command ran and the untimed first one do not count: from frame 100 to
    // frame 601 makes 500 frames.
    const int frames = host_state.frame_count - player.timed_start_frame - 1;
    const double elapsed = host_state.real_time - player.timed_start_time;
    // Guards the divisions below against a run that took no measurable time.
    const double seconds = elapsed == 0 ? 1 : elapsed;
    Con_Printf("%i frames %5.7f seconds %5.7f fps\n", frames, seconds, frames / seconds);
    Cbuf_AddText(COM_Format("set fps_%s \"%5.7f\";OnTimedemoEnd\n", timedemo_profile.string, frames / seconds));
}

void StartRecording(const std::string& path, int track)
{
    // There is only one recording and one recording_place, so the running demo must be finished
    // before they are overwritten.
    if (cls.demo_recording)
        CL_StopRecording();
    Con_Printf("recording to %s.\n", path.c_str());
    recording_place = COM_RecordingPaths(path);
    recording = Sys_FileOpenWrite(recording_place.draft);
    if (!recording) {
        Con_Printf("ERROR: couldn't open.\n");
        return;
    }
    // This is the line that ReadForcedTrack expects ahead of the first frame.
    recording.Write(AsBytes(COM_Format("%i\n", track)));
    cls.forced_track = track;
    cls.demo_recording = true;
}

}  // namespace

int CL_GetMessage()
{
    if (cl.paused & PAUSE_HOLDS_MESSAGES)
        return NET_NOTHING;

    // Taken before the poll, because a failed unpacking can end the playback there. This call then
    // still returns NET_NOTHING and does not turn to the network.
    const bool was_playing = cls.demo_playback;
    FollowArchiver(CL_PollDZip());
    if (!was_playing)
        return GetNetworkMessage();
    return player.file ? GetDemoMessage() : NET_NOTHING;
}

void CL_EndDemoPlayback()
{
    if (!cls.demo_playback)
        return;
    cls.demo_playback = false;
    cls.state = connection_state::disconnected;
    // The result needs the start frame and time in player, so it comes before the reset. The reset
    // also lets go of the demo file before the archiver's output is removed.
    if (cls.timedemo)
        CL_TimeDemoResult();
    player = {};
    CL_RemoveDZipOutput();
    Capture_DemoDone();
}

bool CL_IsPlayingDemo()
{
    return cls.demo_playback;
}

bool CL_IsRecordingDemo()
{
    return cls.demo_recording;
}

bool CL_IsRewinding()
{
    return cls.demo_playback && dem_rewind.Enabled();
}

void CL_StopRecording()
{
    // The last frame is a disconnect message, so that a playback ends as a connection does. The
    // draft is committed only if the file closes without an error.
    constexpr byte DISCONNECT[] = {svc_disconnect};
    cls.demo_recording = false;
    WriteFrame(DISCONNECT);
    Con_Printf(recording.Close() && recording_place.Commit() ? "Completed demo\n"
                                                             : "ERROR: couldn't write the demo.\n");
}

void CL_Record_f()
{
    if (command_source != command_origin::local)
        return;
    const int words = Cmd_Argc();
    if (words < 2 || words > 4) {
        Con_Printf("record <demoname> [<map> [cd track]]\n");
        return;
    }
    const std::string name = Cmd_Argv(1);
    const std::optional<std::string> path = COM_GamePath(COM_DefaultExtension(name, ".dem"));
    if (!path || name.find("..") != std::string::npos) {
        Con_Printf("Relative pathnames are not allowed.\n");
        return;
    }
    // A demo has to contain the sign-on, which is already over here. With a map given, the map
    // command below runs before the recording starts.
    if (words == 2 && CL_IsConnected()) {
        Con_Printf(
            "Can not record - already connected to server\nClient demo recording must be started before connecting\n");
        return;
    }

    int track = NO_FORCED_TRACK;
    if (words == 4) {
        track = COM_Atoi(Cmd_Argv(3));
        Con_Printf("Forcing CD track to %i\n", track);
    }
    if (words > 2)
        Cmd_ExecuteString(COM_Format("map %s", Cmd_Argv(2)).c_str());
    StartRecording(*path, track);
}

void CL_Stop_f()
{
    if (command_source != command_origin::local)
        return;
    if (cls.demo_recording)
        CL_StopRecording();
    else
        Con_Printf("Not recording a demo.\n");
}

void CL_PlayDemo_f()
{
    if (command_source != command_origin::local)
        return;
    if (Cmd_Argc() < 2) {
        Con_Printf("playdemo <demoname> : plays a demo\n");
        return;
    }
    const std::string name = Cmd_Argv(1);
    CL_Disconnect();

    // A new demo has no marks to go back to, so it cannot start while rewinding is switched on.
    if (dem_rewind.Enabled()) {
        Con_Printf("ERROR: rewind is on\n");
        RefusePlayback();
    } else if (CL_IsPackedDemo(name)) {
        FollowArchiver(CL_PlayDZipDemo(name));
    } else {
        PlayPlainDemo(COM_DefaultExtension(name, ".dem"));
    }
}

void CL_TimeDemo_f()
{
    if (command_source != command_origin::local)
        return;
    if (Cmd_Argc() < 2) {
        Con_Printf("timedemo <demoname> : gets demo speeds\n");
        Con_Printf("timedemo <demoname> <profile>: gets demo speeds, setting fps_<profile> var to frames\n");
        return;
    }
    Cvar_Set(timedemo_profile, Cmd_Argv(2));
    // Works because CL_PlayDemo_f reads the same first argument. It reports no result, so the
    // playback flag tells whether the demo was accepted.
    CL_PlayDemo_f();
    if (!cls.demo_playback)
        return;
    cls.timedemo = true;
    player.timed_start_frame = host_state.frame_count;
    player.timed_start_time = host_state.real_time;
}
