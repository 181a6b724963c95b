// The server's messages, taken one by one; and the readers of the short ones.
#include "client/parse.h"

#include <algorithm>
#include <cstring>

#include "client/client.h"
#include "client/demo.h"
#include "client/game_logic.h"
#include "client/lights.h"
#include "client/temp_entities.h"
#include "client/triggers.h"
#include "client/variables.h"
#include "client/view.h"
#include "core/byte_reader.h"
#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "core/resources/upcalls.h"
#include "core/text.h"
#include "render/player_skins.h"
#include "render/renderer.h"
#include "render/screen.h"
#include "sound/cd_audio.h"
#include "sound/sound.h"
#include "ui/screen_pictures.h"

namespace {

// Values of cl_shownet.
constexpr float SHOW_SIZES = 1;
constexpr float SHOW_SEPARATORS = 2;

[[noreturn]] void BadMessage()
{
    Host_Error("CL_ParseServerMessage: Bad server message");
}

void ReadStat()
{
    const int stat = CL_ReadByte();
    const int value = MSG_ReadLong();
    // Tested only after both fields are read, so that an unknown stat is skipped whole and the
    // next message starts at the right byte.
    if (stat < MAX_STATS) {
        cl.stats[stat] = value;
        CL_HudStatUpdate(stat);
    }
}

void CountStat(int stat)
{
    // While a demo is rewound, a kill or a secret is taken back: 12 becomes 11 instead of 13.
    cl.stats[stat] = Truncate(cl.stats[stat] + (CL_IsRewinding() ? -1.0 : 1.0));
}

void ReadVersion()
{
    const int protocol = MSG_ReadLong();
    if (protocol == PROTOCOL_STANDARD)
        Con_Printf("--> Standard Server proto\n");
    else if (protocol == PROTOCOL_EXTENDED)
        Con_Printf("--> Server upgrade proto %d\n", protocol);
}

void ReadViewEntity()
{
    // A short can be negative, so both ends of the range are tested before the number is kept.
    const int number = MSG_ReadShort();
    if (number < 0 || number >= MAX_EDICTS)
        Host_Error("svc_setview >= MAX_EDICTS\n");
    cl.viewentity = number;
}

void ReadTime()
{
    const float time = MSG_ReadFloat();
    if (!std::isfinite(time) || time < 0)
        BadMessage();
    // The right side is built before the assignment, so the time that was newest moves to second
    // place: after 5.1, a message with 5.2 leaves 5.2 and 5.1.
    cl.message_times = {time, cl.message_times[NEWEST]};
}

void ReadPrint()
{
    const std::string text = MSG_ReadString();
    // Printed through %s, so that percent signs in the server's text are not taken as formats.
    Con_Printf("%s", text.c_str());
    CL_CheckTriggers(text);
}

// A demo runs on into its next level within the frame, and a `reconnect` queued now would undo that sign-on.
void ReadStuffText()
{
    const std::string_view text = MSG_ReadString();
    // Only a text that is exactly this command is held back; one that holds more goes to the
    // buffer whole.
    if (!cls.demo_playback || text != "reconnect\n")
        Cbuf_AddText(text);
}

void ReadLightStyle()
{
    const int number = CL_ReadByte();
    if (number >= MAX_LIGHTSTYLES)
        Host_Error("svc_lightstyle > MAX_LIGHTSTYLES");
    lightstyle_t& style = cl_lightstyles[number];
    COM_StrCopy(style.pattern, MSG_ReadString());
    // Measured on the stored pattern and not on the text received, so that the length agrees with
    // what the table holds.
    style.length = static_cast<int>(std::strlen(style.pattern));
}

// Gives a slot that is below cl.maxclients and, thanks to CL_ReadByte, not negative, so it can
// index cl.scores. The argument only names the message in the error.
int ReadSlot(const char* message)
{
    const int slot = CL_ReadByte();
    if (slot >= cl.maxclients)
        Host_Error("CL_ParseServerMessage: %s > cl.maxclients", message);
    return slot;
}

void ReadName()
{
    scoreboard_t& score = cl.scores[ReadSlot("svc_updatename")];
    COM_StrCopy(score.name, MSG_ReadString());
}

void ReadFrags()
{
    scoreboard_t& score = cl.scores[ReadSlot("svc_updatefrags")];
    score.frags = MSG_ReadShort();
}

void CL_NewTranslation(int slot)
{
    scoreboard_t& score = cl.scores[slot];
    // The smaller of the two sizes bounds both the reading of the color map and the writing of the
    // translations.
    const std::size_t size = std::min(vid.colormap.size(), sizeof score.translations);
    // One byte holds two colors of four bits each: 77, or 0x4D, gives 4 and 13.
    const color_translation colors = R_PlayerTranslation(score.colors >> 4 & 15, score.colors & 15);
    // Each row is the color map's own row with its columns picked anew by colors. An incomplete
    // last row is left out.
    for (std::size_t row = 0; row + COLOR_MAP_COLUMNS <= size; row += COLOR_MAP_COLUMNS) {
        for (int column = 0; column < COLOR_MAP_COLUMNS; column++)
            score.translations[row + column] = vid.colormap[row + colors[column]];
    }
    R_TranslateSkin(slot);
}

void ReadColors()
{
    const int slot = ReadSlot("svc_updatecolors");
    cl.scores[slot].colors = CL_ReadByte();
    CL_NewTranslation(slot);
}

// Reads the end that svc_sound and svc_pointsound have in common, the sound's number and then its
// position. The caller must have read everything before that.
void PlaySound(int entity, int channel, int loudness, float attenuation)
{
    // Read in a statement of its own, since C++ leaves open in which order the arguments of a call
    // are evaluated, and the number precedes the position.
    sfx_t* sound = cl.sound_precache[CL_ReadByte()];
    S_StartSound(entity, channel, sound, MSG_ReadPosition(), static_cast<float>(loudness) / DEFAULT_SOUND_VOLUME,
                 attenuation);
}

void CL_ParseStartSoundPacket()
{
    const int fields = CL_ReadByte();
    // The optional bytes follow in this order, and only when their flag is set. With
    // SND_ATTENUATION alone, the next byte is the attenuation and the loudness stays at its
    // default.
    const int loudness = fields & SND_VOLUME ? CL_ReadByte() : DEFAULT_SOUND_VOLUME;
    const float attenuation = fields & SND_ATTENUATION ? static_cast<float>(CL_ReadByte()) / SOUND_ATTENUATION_STEPS
                                                       : DEFAULT_SOUND_ATTENUATION;
    const int source = MSG_ReadShort();
    // The bits above the lowest three are the entity: 83 gives entity 10. A negative source gives
    // a negative entity and ends the game below, before its remainder could become a negative
    // channel.
    const int entity = source >> 3;
    if (entity < 0 || entity > MAX_EDICTS)
        Host_Error("CL_ParseStartSoundPacket: ent = %i", entity);
    PlaySound(entity, source % SOUND_CHANNELS, loudness, attenuation);
}

void ReadStopSound()
{
    const int source = MSG_ReadShort();
    S_StopSound(source >> 3, source & (SOUND_CHANNELS - 1));
}

// Unlike in PlaySound, the position comes before the sound's number, and loudness and attenuation
// are passed on as the bytes' values, without scaling.
void CL_StartStaticSound()
{
    const vec3 origin = MSG_ReadPosition();
    sfx_t* sound = cl.sound_precache[CL_ReadByte()];
    const auto loudness = static_cast<float>(CL_ReadByte());
    const auto attenuation = static_cast<float>(CL_ReadByte());
    S_StaticSound(sound, origin, loudness, attenuation);
}

void ReadCDTrack()
{
    cl.cd_track = CL_ReadByte();
    cl.loop_track = CL_ReadByte();
    // A forced track replaces the server's only while a demo is played or recorded. cl.cd_track
    // keeps the server's number in either case.
    const bool forced = (cls.demo_playback || cls.demo_recording) && cls.forced_track != NO_FORCED_TRACK;
    CDAudio_Play(forced ? cls.forced_track : cl.cd_track, true);
}

void ReadSignonStage()
{
    const int stage = CL_ReadByte();
    // Stages may be skipped but must rise: 3 after 1 is accepted, while a second 2 ends the game
    // instead of running CL_SignonStep again.
    if (stage <= cls.signon)
        Host_Error("Received signon %i when at %i", stage, cls.signon);
    cls.signon = stage;
    CL_SignonStep();
}

void StartIntermission(intermission_kind kind)
{
    cl.intermission = kind;
    cl.completed_time = Truncate(cl.time);
    vid.recalc_view = true;
    // The score screen's message carries no text. Reading a string for it would swallow the
    // messages that follow.
    if (kind == INTERMISSION_SCORES)
        CL_RunTriggerAlias("f_mapend");
    else
        SCR_StartCenterPrint(MSG_ReadString());
}

[[noreturn]] void ReadDisconnect()
{
    // This has to come first, as Host_EndGame does not return.
    SCR_HideLoadingPlaque();
    Host_EndGame("Server disconnected\n");
}

// Messages lie one behind the other without a length, so each case must read exactly the fields of
// its own. A byte too few or too many would make the next number meaningless.
void ReadMessage(int number)
{
    switch (number) {
    case svc_nop:
        if (cls.signon < SIGNON_COMPLETE)
            Con_Printf("<-- server to client keepalive\n");
        break;
    // Needs no break, as ReadDisconnect never returns.
    case svc_disconnect: ReadDisconnect();
    case svc_updatestat: ReadStat(); break;
    case svc_version: ReadVersion(); break;
    case svc_setview: ReadViewEntity(); break;
    case svc_sound: CL_ParseStartSoundPacket(); break;
    case svc_time: ReadTime(); break;
    case svc_print: ReadPrint(); break;
    case svc_stufftext: ReadStuffText(); break;
    case svc_setangle: cl.viewangles = MSG_ReadAngles(); break;
    case svc_serverinfo: CL_ReadServerInfo(); break;
    case svc_lightstyle: ReadLightStyle(); break;
    case svc_updatename: ReadName(); break;
    case svc_updatefrags: ReadFrags(); break;
    case svc_clientdata: CL_ReadClientData(); break;
    case svc_stopsound: ReadStopSound(); break;
    case svc_updatecolors: ReadColors(); break;
    case svc_particle: R_ReadParticleMessage(); break;
    case svc_damage: V_ParseDamage(); break;
    case svc_spawnstatic: CL_AddStaticEntity(); break;
    case svc_spawnbaseline: CL_ParseBaseline(); break;
    case svc_temp_entity: CL_ParseTEnt(); break;
    case svc_setpause: cl.paused = CL_ReadByte(); break;
    case svc_signonnum: ReadSignonStage(); break;
    case svc_centerprint: SCR_StartCenterPrint(MSG_ReadString()); break;
    case svc_killedmonster: CountStat(STAT_MONSTERS); break;
    case svc_foundsecret: CountStat(STAT_SECRETS); break;
    case svc_spawnstaticsound: CL_StartStaticSound(); break;
    case svc_intermission: StartIntermission(INTERMISSION_SCORES); break;
    case svc_finale: StartIntermission(INTERMISSION_FINALE); break;
    case svc_cdtrack: ReadCDTrack(); break;
    case svc_sellscreen: CL_ExecuteWhileParsing("help"); break;
    case svc_cutscene: StartIntermission(INTERMISSION_CUTSCENE); break;
    case svc_showlmp: SCR_ParseShowPic(); break;
    case svc_hidelmp: SCR_ParseHidePic(); break;
    case svc_skybox: R_SetSkyBox(MSG_ReadString()); break;
    case svc_changefov: fov.value = static_cast<float>(CL_ReadByte()); break;
    case svc_rexec: CL_ExecuteWhileParsing(std::string(MSG_ReadString()).c_str()); break;
    case svc_showlmpalign: SCR_ParseShowPicAligned(); break;
    case svc_showlmpext: SCR_ParseShowPicExtended(); break;
    case svc_movelmp: SCR_ParseMovePic(); break;
    case svc_updatelmp: SCR_ParseUpdatePic(); break;
    case svc_spawnstaticalpha: CL_AddStaticEntityAlpha(); break;
    // This message has no fields for entity, channel, loudness or attenuation, so fixed values
    // stand in for them.
    case svc_pointsound: PlaySound(0, 0, DEFAULT_SOUND_VOLUME, DEFAULT_SOUND_ATTENUATION); break;
    default: Con_PrintfNoUpdate("CL_ParseServerMessage: Illegible server message\nmessage: %i\n", number); break;
    }
}

// Stops early when a message has had a command end the game.
void ReadMessages()
{
    // A count rather than a flag, so that a change is noticed even if the same command has already
    // begun another game.
    const unsigned game = cls.disconnect_count;
    while (cls.disconnect_count == game) {
        // Catches what the message before has read past the end, since MSG_ReadLong, MSG_ReadShort
        // and the like are called without a check of their own.
        CL_CheckRead();
        const int number = MSG_ReadByte();
        // A negative number is the regular end of the data. CL_ReadByte would take that end for an
        // error, so it cannot be used here.
        if (number < 0)
            return;
        if (number & UPD_SIGNAL)
            CL_ParseModel(number & ~UPD_SIGNAL);
        else
            ReadMessage(number);
    }
}

}  // namespace

void CL_ParseServerMessage()
{
    if (cl_shownet.value == SHOW_SIZES)
        Con_Printf("%i ", net_message.cursize);
    else if (cl_shownet.value == SHOW_SEPARATORS)
        Con_Printf("------------------\n");

    // Stays false unless one of the messages read below sets it again.
    cl.on_ground = false;
    MSG_BeginReading();
    try {
        ReadMessages();
    } catch (const fatal_error& error) {
        Host_Error("%s", error.what());
    } catch (const damaged_data& error) {
        Host_Error("%s", error.what());
    }
}

void CL_CheckRead()
{
    if (msg_reader.bad_read)
        BadMessage();
}

// At the end of the data MSG_ReadByte gives a negative value; the check ends the game then, so a
// caller sees only 0 to 255.
int CL_ReadByte()
{
    const int value = MSG_ReadByte();
    CL_CheckRead();
    return value;
}

void CL_ExecuteWhileParsing(const char* command)
{
    // The command may itself use net_message. The destructor restores bytes and position when the
    // command is done, also if it throws, so that ReadMessages goes on behind the message that ran
    // it.
    const saved_message being_parsed;
    Cmd_ExecuteString(command);
}

saved_message::~saved_message()
{
    // Only the saved bytes are put back. Whatever the command left beyond them stays, and the
    // restored cursize marks it as outside the message.
    std::ranges::copy(bytes, net_message.data);
    net_message.cursize = static_cast<int>(bytes.size());
    msg_reader = reader;
}
