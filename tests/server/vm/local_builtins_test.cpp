// The built-ins and behaviours that reach the client, the screen and the speakers of their own process.
#include <algorithm>

#include "core/cvar.h"
#include "core/random.h"
#include "render/particles/effects.h"
#include "render/particles/glow.h"
#include "sample/writers/wav.h"
#include "server/vm/builtins.h"
#include "server/vm/interpreter.h"
#include "server/vm/progset.h"
#include "server/vm/self_call.h"
#include "sound/channels.h"
#include "tests/render/particles/particle_test.h"
#include "tests/support/game_logic.h"
#include "tests/support/tones.h"

namespace {

// Runs game logic written by the tests inside a client's own process and checks what it leaves
// behind: console output, cvars, particles, pixels and sound channels. A test collects functions
// with AddCommand, writes them out with WriteCommands and then starts the client or enters the
// hall, in that order, because a command added after the writing is not in the file. Particle
// effects are compared with direct calls of the R_ functions under the same random seed. Entity
// behaviours skip the console and run straight through the machine's self_call function.
struct named_effect {
    std::string name;
    void (*spawn)(const vec3&);
};

// clang-format off
#define EFFECT(name) {#name, R_##name}
// One spelling serves as the R_ function, as the console command and, behind "Particles", as the
// built-in, so a row cannot pair two different effects by accident.
const named_effect EFFECTS[] = {
    EFFECT(ImpactSparks), EFFECT(AshFlake), EFFECT(ExplosionSmoke), EFFECT(ZingSparks), EFFECT(TarExplosion),
    EFFECT(SparkBlast), EFFECT(SmallTarBurst), EFFECT(ImplosionGlows), EFFECT(ImplosionStreaks),
    EFFECT(ConvergingStreaks), EFFECT(FocusSparkBurst), EFFECT(FlashSparks), EFFECT(GroundMist), EFFECT(RisingMist),
    EFFECT(RedMist), EFFECT(HangingMist), EFFECT(SparkCloud), EFFECT(ExplosionSmall), EFFECT(SmokeCloud),
    EFFECT(SmokeDebris), EFFECT(ExplosionSmall3), EFFECT(TwoColorBurst), EFFECT(SparkleFountain), EFFECT(SmokeWisp),
    EFFECT(SmokeEruption), EFFECT(LavaSplash), EFFECT(TeleportSparkle), EFFECT(RocketPuff),
    EFFECT(FallingWhiteFlamesAt), EFFECT(SkySnowflake), EFFECT(SkyRainStreak), EFFECT(SkyMeteor), EFFECT(SkyMeteorAt),
    EFFECT(PinkSmoke), EFFECT(FogPatch), EFFECT(GreenSparkTrail), EFFECT(BlueSparkTrail), EFFECT(GreenSpark),
    EFFECT(BlueSpark), EFFECT(ColorSparkBurst), EFFECT(Bubble), EFFECT(RedBubble), EFFECT(AlienExplosion),
    EFFECT(DustPuff), EFFECT(TraceHitMarker), EFFECT(GlowBlueSparks), EFFECT(GlowBeamSparks), EFFECT(GlowPaleSparks),
    EFFECT(GlowMegaExplosion), EFFECT(GlowFlash), EFFECT(GlowSmokePuff), EFFECT(GlowDrops),
};
// clang-format on

class LocalBuiltins : public particle_test {
protected:
    // Gives conproc.dat a console command that runs the statements.
    void AddCommand(const std::string& name, const std::string& statements)
    {
        // The two strings grow apart because WriteCommands puts the registrations into the body of
        // Loaded, behind the functions.
        functions += "void " + name + "() {" + statements + "}";
        registrations += "RegisterCommand(\"" + name + "\");";
    }

    void WriteCommands() const
    {
        folder.Write("conproc.dat", TestLogicFile(functions + "void Loaded() {" + registrations + "}"));
    }

    // Enough of the particles that the action makes, from a fixed seed, to tell one effect from another.
    template <typename Action>
    static std::vector<float> ParticlesOf(Action action)
    {
        // Two runs can be compared for exact equality only if both start without particles and
        // with the same random sequence.
        Clear();
        COM_SeedRandom(1);
        action();
        std::vector<float> traits;
        // The factor 1.0f makes the texture a float like the other traits, since a braced list of
        // floats does not take an integer variable.
        for (const particle_t& made : Particles())
            traits.insert(traits.end(), {made.origin.x, made.velocity.z, made.size, made.die, 1.0f * made.texture});
        for (const glowparticle_t& made : Glows())
            traits.insert(traits.end(), {made.origin.x, made.velocity.z, made.size, made.die});
        return traits;
    }

    // Null when nothing plays for it.
    static const channel_t* ChannelOf(int entity, int entity_channel)
    {
        // A slot without an sfx is idle and is passed over, whatever its entity and channel
        // numbers say.
        for (const channel_t& channel : channels.Dynamic())
            if (channel.sfx && channel.entity == entity && channel.entity_channel == entity_channel)
                return &channel;
        return nullptr;
    }

    static void RunBehaviour(edict_t* entity, self_call_code code)
    {
        entity->fields.origin = IN_AIR;
        // The code in weapon selects the behaviour and self the entity it acts on, so both must be
        // set before the program runs.
        entity->fields.weapon = code;
        pr_globals->self = entity->reference;
        PR_ExecuteProgram(function_t::self_call);
    }

private:
    std::string functions, registrations;
};

TEST_F(LocalBuiltins, ServeAClientsGameLogicWithAndWithoutALevel)
{
    AddCommand("show_off", R"(LocalSound("missing.wav", 1, 1);
                              SetMenuEntry("Fly", "noclip", 3);
                              Print(Concat("health ", FloatToString(GetStat(STAT_HEALTH)), "\n"));
                              PrintPrecache();)");
    // Spawn needs the entities of a level. Without one it ends in a Host_Error, which the client
    // has to outlive for the steps that follow.
    AddCommand("meddle", "Spawn().health = 1;");
    WriteCommands();
    StartClient();

    EXPECT_TRUE(Contains(Run("show_off"), "health 0\nActual precache is:  \n"));
    EXPECT_STREQ(Cvar_VariableString("xmenu_3"), "noclip");
    EXPECT_TRUE(Contains(Run("meddle"), "Host_Error: ED_Alloc: no free edicts"));

    EnterMap("start");
    RunFrames(2);
    const std::string output = Run("show_off");
    EXPECT_TRUE(Contains(output, "health 100\nActual precache is: progs/"));
    // The command ran in the client's own progset, so this checks that the game's progset is
    // current again before more frames run.
    EXPECT_EQ(pr_current, &pr_main_progset);
    EXPECT_FALSE(Contains(RunFrames(5), "Error"));
}

TEST_F(LocalBuiltins, WithoutALevelNoneOfTheTableEndsTheProgram)
{
    WriteCommands();
    StartClient({"-simsound"});
    // The reference is taken now because entering a map makes another progset current; the loop
    // switches back through it.
    progset_t& client_logic = *pr_current;
    ASSERT_TRUE(client_logic.IsLoaded());
    for (const char* state : {"before any level", "after a level"}) {
        for (int slot = 1; slot < BUILTIN_COUNT; ++slot) {
            PR_SwitchProgset(client_logic);
            // The arguments are zeroed for each slot, so that what the previous built-in left
            // there does not decide the outcome.
            std::fill_n(pr_globals->call_words, RESERVED_WORDS, 0);
            try {
                // A negative function number calls a built-in directly: slot 5 runs as function
                // -5.
                PR_ExecuteProgram(static_cast<function_t>(-slot));
            } catch (const frame_abort&) {
                // Ending the game is fair.
            } catch (const fatal_error& error) {
                ADD_FAILURE() << "slot " << slot << " " << state << ": " << error.what();
            }
        }
        // Entering and leaving a map here gives the second round the state that an ended level
        // leaves in the client.
        EnterMap("start");
        Run("disconnect");
    }
}

TEST_F(LocalBuiltins, EachParticleEffectIsTheOneOfItsName)
{
    for (const named_effect& effect : EFFECTS) {
        // One point lies in air and one in water, so an effect needs to show in just one of them.
        // They must match IN_AIR and IN_WATER, where the direct calls spawn.
        const std::string call = "Particles" + effect.name;
        AddCommand(effect.name, call + "([150, 10, 200]);" + call + "([-600, -600, 50]);");
    }
    WriteCommands();
    EnterHall();

    for (const named_effect& effect : EFFECTS) {
        // Air comes before water here as in the command, because both calls draw from one random
        // sequence.
        const std::vector<float> expected = ParticlesOf([&] {
            effect.spawn(IN_AIR);
            effect.spawn(IN_WATER);
        });
        // Two empty lists would be equal and prove nothing.
        EXPECT_FALSE(expected.empty()) << effect.name;
        EXPECT_EQ(ParticlesOf([&] { Run(effect.name); }), expected) << effect.name;
    }
}

TEST_F(LocalBuiltins, LinesPicturesAndSoundsComeOutAsAsked)
{
    constexpr rgba_color BLOCK_COLOR{200, 100, 40};
    folder.Write("pics/block.tga", WriteTga(rgba_image(16, 8, BLOCK_COLOR)));
    folder.Write("sound/beep.wav", WriteWav(Tone(440, 1, 11025), {.rate = 11025}));
    AddCommand("line", "ColoredLine([150, 0, 200], [150, 20, 210], [255, 0, 0]);");
    AddCommand("picture", R"(LoadHud("block.tga", "tag", 0, 40, 60); LoadHud("none.tga", "lost", 0, 0, 0);)");
    AddCommand("beep", R"(LocalSound("beep.wav", 3, 0.2);)");
    WriteCommands();
    EnterHall({"-simsound"});

    Run("line; deathmatch 1; line; coop 1; line");
    ASSERT_EQ(Particles().size(), 1u) << "only in a single-player game";
    // The ends of the line add up to 300, 20, 410, whichever of them the particle keeps as its
    // origin.
    EXPECT_TRUE(Near(Particles()[0].origin + Particles()[0].origin2, {300, 20, 410}));

    const std::string output = Run("picture");
    EXPECT_TRUE(Contains(output, "hello from loadhud\npic pics/block.tga, hudx 40, hudy 60\n"));
    // Deliberately, a missing HUD picture is reported as a failure and draws nothing.
    EXPECT_TRUE(Contains(output, "Pic not load\n"));
    Look();
    // The picture is 16 by 8 with its corner at 40, 60, so this pixel is its middle.
    EXPECT_TRUE(SameColor(Pixel(48, 64), BLOCK_COLOR));

    Run("beep");
    const channel_t* beep = ChannelOf(cl.viewentity, 3);
    ASSERT_NE(beep, nullptr);
    // A volume of 0.2 on a scale to 255 gives 51.
    EXPECT_EQ(beep->master_volume, 51);
}

TEST_F(LocalBuiltins, WhileASinglePlayerLevelSpawnsOutputComesOnTheSpot)
{
    // The entities stand 999 and 1001 units from the world's origin, on either side of the
    // distance at which sp_nofarsound 1 drops a sound. The sound b.wav is not precached, so its
    // complaint marks the end of the sequence in both runs.
    folder.Write("progs.dat", TestLogicFile(R"(void worldspawn() {
        PrecacheModel("progs/player.mdl");
        PrecacheSound("a.wav");
        entity near = Spawn(), far = Spawn();
        near.origin = [0, 999, 0];
        far.origin = [0, 1001, 0];
        PrintToAll("near ");   Sound(near, 0, "a.wav", 1, 1);
        PrintTo(world, "far "); Sound(far, 0, "a.wav", 1, 1);
        Sound(near, 0, "b.wav", 1, 1);
    })"));
    StartClient({"-simsound"});
    EXPECT_TRUE(Contains(Run("sp_nofarsound 0; map start"), "near Wata?\nfar Wata?\nS_StartSound: b.wav not"));
    EXPECT_TRUE(Contains(Run("sp_nofarsound 1; map start"), "near Wata?\nfar S_StartSound: b.wav not"));
}

TEST_F(LocalBuiltins, TheLaserFlashesAndTheEchoSounds)
{
    EnterHall({"-simsound"});
    RunBehaviour(ED_Alloc(), SELF_CALL_LASER);
    ASSERT_FALSE(Particles().empty());
    EXPECT_TRUE(Particles()[0].origin == IN_AIR || Particles()[0].origin2 == IN_AIR);

    Run("sound_ecovol 0.5");
    edict_t* echo = ED_Alloc();
    // The echo takes its sound from ammo_nails, here precache entry 2, and its volume from
    // ammo_cells. With sound_ecovol at 0.5, 255 becomes 127.5, which is cut to 127.
    echo->fields.ammo_nails = 2;
    echo->fields.ammo_cells = 255;
    RunBehaviour(echo, SELF_CALL_ECHO);
    const channel_t* channel = ChannelOf(static_cast<int>(echo->reference), 0);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->sfx, cl.sound_precache[2]);
    EXPECT_EQ(channel->master_volume, 127);
    EXPECT_EQ(channel->origin, IN_AIR);
}

}  // namespace
