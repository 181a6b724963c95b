// What the fuzz targets share.

#include "tests/fuzz/harness.h"

#include <GL/gl.h>

#include <algorithm>
#include <utility>

#include "client/client.h"
#include "core/alias.h"
#include "core/command.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/keys.h"
#include "core/resources/texture.h"
#include "core/zone.h"
#include "host/host.h"
#include "platform/sockets.h"
#include "sample/writers/models.h"
#include "server/connections.h"

namespace {

// Starts the engine on a small level, remembers its state, and puts that state back between
// inputs. StartGame has to run first: it fills the record called clean, from which ResetGame
// restores variables, memory and textures. Between the two, a target enters the room, runs
// commands and frames, plays messages as a demo, or cuts its input into parts. A variable's text
// is saved as a copy of its own, because the pointer in the saved record may be stale once the
// variable has been changed.
struct saved_variable {
    cvar* variable;
    cvar record;
    std::string text;
};

struct {
    std::vector<saved_variable> variables;  // newest first
    int max_clients = 0;
    int texture_number = 0;
    int hunk_level = 0;  // where every level starts
    bool levels_limited = false;
} clean;

// New variables are put at the head of the list, so those in front of the newest saved one were
// created by the input. They are unlinked and freed first; then the saved records, links included,
// can be copied back.
void RestoreVariables()
{
    while (cvar_list != clean.variables.front().variable) {
        const cvar* created = std::exchange(cvar_list, cvar_list->next);
        Z_Free(created->name);
        Z_Free(created->string);
        Z_Free(created);
    }
    for (saved_variable& saved : clean.variables) {
        if (saved.text != saved.variable->string)
            Cvar_FullSet(saved.record.name, saved.text, 0);
        // The record still points to the text of its own time, so it takes over the current string
        // before it overwrites the variable.
        saved.record.string = saved.variable->string;
        *saved.variable = saved.record;
    }
}

// The engine keeps a texture for ever, and every input may bring new ones.
void DeleteNewTextures()
{
    for (; clean.texture_number < next_texture_number; clean.texture_number++) {
        const GLuint texture = clean.texture_number;
        glDeleteTextures(1, &texture);
    }
}

}  // namespace

map_source SmallMap()
{
    map_source map;
    // The names matter to the engine: a leading + marks an animated texture and a leading * a
    // liquid.
    map.Texture("+0wall", {16, 16, 230}).Texture("floor", {16, 16, 8}).Texture("*water", {16, 16, 40});
    map.Texture("sky", {32, 16, 0});
    map.Room({-64, -64, 0}, {96, 64, 96}, {"+0wall", "floor", "floor"}).Sky({-64, -64, 96}, {96, 64, 112});
    map.Liquid({-64, -64, 0}, {96, 64, 16}).Light({0, 0, 64}, 200, {1, 1, 1}, 1);
    map.Entity("info_player_start", PLAYER_ORIGIN).Entity("info_player_deathmatch", {0, 40, 24});
    map.BrushEntity("func_door", {{"travel", "0 0 32"}}).Box({64, -16, 0}, {80, 16, 32}, "floor");
    return map;
}

void StartGame(test_engine& engine, std::vector<std::string> options)
{
    engine.folder.Write("maps/room.bsp", BuildMap(SmallMap()).bsp);
    engine.folder.Write("progs/player.mdl",
                        WriteAliasModel(BoxMesh({-8, -8, -8}, {8, 8, 8}), {{indexed_image(8, 8, 20)}}));
    engine.folder.Write("vexal.rc", "");
    options.insert(options.end(), {"-game", "scratch", "-simsound"});
    // The options are never empty here, as -game has just been added. A dedicated server is
    // recognised only if -dedicated comes first.
    if (options.front() == "-dedicated") {
        engine.folder.AddSampleGame();
        engine.StartDedicated(options);
    } else {
        // Without sockets, a client under test cannot reach the network.
        sys_sockets.open = [](address_family) { return SOCKET_FAILED; };
        engine.StartClient(options);
        engine.Run("cl_fxprog 1; cl_loadlocs 1; extra_fx 3; gl_xrayblast 2; r_shadows 1; mod_showspeed 15");
        engine.Run("gl_caustics 1; gl_detail 1; r_wateralpha 0.5; r_wave 4; crosshair 1; gl_max_size 32");
    }

    // Taken after the commands above, so their settings are part of what every reset restores.
    for (cvar* variable = cvar_list; variable; variable = variable->next)
        clean.variables.push_back({variable, *variable, variable->string});
    clean.max_clients = sv_persistent.max_clients;
    clean.texture_number = next_texture_number;
    clean.hunk_level = host_state.hunk_level;
    ResetGame(engine);
}

void ResetGame(test_engine& engine)
{
    // Dropped as if they had crashed, the players are neither waited for nor shown to the game logic.
    for (client_t& client : sv_persistent.slots) {
        if (client.active)
            SV_RemoveClient(client, true);
    }
    cls.demo_number = NO_DEMO_LOOP;
    if (!dedicated_mode) {
        CL_Disconnect();
        SCR_HideLoadingPlaque();
        DeleteNewTextures();
    }
    Host_ShutdownServer();
    // Takes back the narrowing for a single input. It is set before Host_ClearMemory, which frees
    // the hunk down to this mark.
    host_state.hunk_level = clean.hunk_level;
    Host_ClearMemory();
    sv_persistent.max_clients = clean.max_clients;
    key_dest = key_destination::game;

    con.debug_log = false;
    Cbuf_Clear();
    Cmd_UnaliasAll_f();
    RestoreVariables();
    engine.folder.Remove(SCRATCH_FOLDER);
    // Brings the removed folder back with nothing in it but this file.
    engine.folder.Write(std::string(SCRATCH_FOLDER) + "empty", "");
}

void NarrowLevelMemory(byte_span input)
{
    // The fuzzer clears memory byte by byte, and a level's memory is cleared twice for each input.
    constexpr int LEVEL_MEMORY = 8 * 1024 * 1024;
    // Binary files are padded to four bytes, so no seed is narrowed, and a mutant with a little more is.
    constexpr std::size_t NARROWED_ONE_IN = 4, NARROWED_REMAINDER = 3;
    constexpr int ROOM_STEP = 96 * 1024, ROOM_STEPS = 32;
    // Done once, on the first call. The clean mark moves too, so ResetGame keeps this limit, while
    // the narrowing further down lasts for one input.
    if (!std::exchange(clean.levels_limited, true)) {
        FillHunkLeaving(LEVEL_MEMORY);
        clean.hunk_level = host_state.hunk_level = Hunk_LowMark();
    }
    if (input.size() % NARROWED_ONE_IN != NARROWED_REMAINDER)
        return;
    // An input of 103 bytes leaves a remainder of 3 and is narrowed: 103 / 4 = 25, so it gets 26
    // steps of 96 KB. The room left ranges from 96 KB to 3 MB.
    FillHunkLeaving(static_cast<int>(input.size() / NARROWED_ONE_IN % ROOM_STEPS + 1) * ROOM_STEP);
    host_state.hunk_level = Hunk_LowMark();
}

void RunCommands(std::string_view commands)
{
    // The commands go in front of those already queued, which then run as well unless a wait holds
    // them back.
    Cbuf_InsertText(std::string(commands) + '\n');
    Cbuf_Execute();
}

void RunFrames(int count)
{
    for (int frame = 0; frame < count; frame++)
        Host_Frame(test_engine::FRAME_SECONDS);
}

void EnterRoom()
{
    constexpr int MOST_FRAMES = 50;
    RunCommands("map room");
    // The sign-on is tested before each frame, so the error comes only after MOST_FRAMES frames
    // have run.
    for (int frame = 0; cls.signon != SIGNON_COMPLETE; frame++) {
        if (frame == MOST_FRAMES)
            throw std::logic_error("an earlier input keeps the player from entering the room");
        RunFrames(1);
    }
    key_dest = key_destination::game;
}

void PlayMessages(test_engine& engine, std::initializer_list<packet> messages)
{
    byte_writer demo;
    // A demo opens with a line for its CD track; -1 asks for none.
    demo.Text("-1\n");
    for (const packet& message : messages)
        AddDemoFrame(demo, message);
    AddDemoFrame(demo, Packet().Time(1.15f));  // soon enough after the sign-on that beams and sparks are still drawn
    engine.folder.Write("input.dem", demo.bytes);

    RunCommands("playdemo input");
    // One frame more than there are messages, for the closing packet, unless playback ends sooner.
    for (std::size_t frame = 0; frame <= messages.size() && cls.demo_playback; frame++) {
        RunFrames(1);
        // Throws away console commands that a message has queued, before a later frame can run
        // them.
        Cbuf_Clear();
    }
}

// One listed text anywhere in the message is enough, and an empty list accepts nothing.
bool IsAccepted(const fatal_error& error, accepted_errors accepted)
{
    const std::string_view text = error.what();
    return std::any_of(accepted.begin(), accepted.end(),
                       [text](std::string_view part) { return text.find(part) != text.npos; });
}

// Cuts the first part off the row, behind a two-byte little-endian length. A length beyond the end
// is shortened to what is there: the bytes 5, 0, a, b give "ab". A row of fewer than two bytes is
// emptied, so a loop that takes parts until the row is empty comes to an end.
byte_span TakePart(byte_span& row)
{
    constexpr std::size_t LENGTH_SIZE = 2;
    if (row.size() < LENGTH_SIZE)
        return row = {};
    const byte_span part =
        row.subspan(LENGTH_SIZE, std::min<std::size_t>(row[0] | row[1] << 8, row.size() - LENGTH_SIZE));
    row = row.subspan(LENGTH_SIZE + part.size());
    return part;
}

// The reverse of TakePart: "ab" becomes 2, 0, a, b. A part has to fit a 16-bit length.
file_bytes Row(std::initializer_list<std::string_view> parts)
{
    byte_writer out;
    for (const std::string_view part : parts)
        out.Int16(std::ssize(part)).Text(part);
    return out.bytes;
}
