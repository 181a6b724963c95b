// The sample game's levels and rules, played on foot in the engine.

#include "client/state.h"
#include "server/server.h"
#include "server/world.h"
#include "tests/support/engine_test.h"

namespace {

// Plays the sample game by console commands, as a player with a keyboard would, and checks the
// outcome in the server's entities and the client's state. PlayUntil is the loop under it all: it
// asks a condition, runs one frame and gives up after this many frames. Walk and PressFireUntil
// pass it conditions that also steer, so aiming and key presses happen once before each frame. The
// limit holds for a single wait, not for a whole test.
constexpr int MOST_FRAMES_TO_WAIT = 400;

class SampleGame : public engine_test {
protected:
    void Start(const std::string& settings = "")
    {
        // SDL reads the driver's name when it starts up audio, so this has to come before
        // StartClient.
        setenv("SDL_AUDIODRIVER", "dummy", true);
        StartClient();
        // The settings must be in force before the map is entered: deathmatch, for one, decides
        // whether monsters are placed.
        Run("r_norefresh 1; cl_forwardspeed 320; " + settings);
        EnterMap("start");
    }

    static entity_fields& Player() { return EDICT_NUM(1)->fields; }
    static vec3 Eyes() { return Player().origin + Player().view_offset; }

    // Pitch is positive downwards, hence the minus sign. The direction {0, 10, -10} gives pitch 45
    // and yaw 90.
    static void LookAlong(const vec3& direction)
    {
        cl.viewangles = vec3{-std::atan2(direction.z, std::hypot(direction.x, direction.y)),
                             std::atan2(direction.y, direction.x), 0} /
                        DEGREES_TO_RADIANS;
    }

    // Returns the first match in entity order, not the nearest, or null. The trace ignores the
    // player, in whose body it starts, and must end on the entity itself, so one behind a wall
    // does not count.
    static const edict_t* WardenInSight()
    {
        for (const edict_t& entity : sv_entities.After(1)) {
            if (!entity.is_free && entity.fields.health > 0 && VectorLength(entity.fields.origin - Eyes()) < 600 &&
                SV_Move(Eyes(), {}, {}, entity.fields.origin, MOVE_NORMAL, EDICT_NUM(1)).ent == &entity)
                return &entity;
        }
        return nullptr;
    }

    // A condition that already holds runs no frame. The exception fails the test and names the
    // place where the player got stuck.
    template <typename Condition>
    void PlayUntil(Condition done)
    {
        for (int frame = 0; !done(); frame++) {
            if (frame == MOST_FRAMES_TO_WAIT) {
                const vec3 at = Player().origin;
                throw std::runtime_error("stuck at " + testing::PrintToString(std::tuple(at.x, at.y, at.z)));
            }
            RunFrames(1);
        }
    }

    // Shoots every warden that comes into sight on the way. Also ends when the player is carried off.
    void Walk(std::initializer_list<vec3> route)
    {
        for (const vec3& goal : route) {
            vec3 last = Player().origin;
            PlayUntil([&] {
                const edict_t* warden = WardenInSight();
                LookAlong((warden ? warden->fields.origin - Eyes() : goal - Player().origin));
                Run(warden ? "-forward; +attack" : "-attack; +forward");
                // More than 200 units between two frames is no walking but a teleporter. This
                // needs the place of the frame before, so last is updated only afterwards.
                const bool carried_off = VectorLength(Player().origin - last) > 200;
                last = Player().origin;
                return carried_off || cl.intermission || VectorLength(goal - last) < 28;
            });
        }
        Run("-forward; -attack");
    }

    template <typename Condition>
    void PressFireUntil(Condition done)
    {
        bool down = false;
        PlayUntil([&] {
            // The button is let go on alternate frames, so that the game sees new presses and not
            // one long one.
            Run((down = !down) ? "+attack" : "-attack");
            return done();
        });
        Run("-attack");
    }

    void PressFireUntilIn(std::string_view map)
    {
        // The server has the new map's name before the client has finished joining, so all three
        // are asked for.
        PressFireUntil([&] { return sv.map_name == map && cls.signon == SIGNON_COMPLETE && !cl.intermission; });
    }
};

}  // namespace

TEST_F(SampleGame, CanBePlayedFromThePorchToTheFinale)
{
    Start();
    Run("god");
    Walk({{0, 100, 24},
          {-60, 300, -30},
          {-70, 368, -90},
          {-560, 368, -90},
          {-700, 340, -40},
          {-700, 500, 24},
          {-608, 512, 24}});
    // The client's stats come by message from the server, so the pickups need a moment to show.
    RunFrames(2);
    EXPECT_EQ(cl.stats[STAT_SECRETS], 1);
    EXPECT_EQ(cl.stats[STAT_ARMOR], 100);

    // Back through the tunnel, out by the pool's steps, up the ramp, and through the door.
    Walk({{-700, 500, 24}, {-700, 350, -50}, {-560, 368, -90}, {-70, 368, -90}, {-60, 290, -20}, {-60, 150, 24}});
    Walk({{170, 150, 24},
          {216, 480, 24},
          {216, 760, 120},
          {384, 816, 120},
          {216, 760, 120},
          {0, 780, 120},
          {0, 1200, 120}});
    EXPECT_EQ(cl.stats[STAT_ACTIVEWEAPON], 2);

    // Over the bridge, up the lift, through the teleporter, and out.
    Walk({{0, 1560, 120}, {0, 1690, 124}});
    // Stands still on the lift until it is almost at the top, as the next goals lie at height 312.
    PlayUntil([] { return Player().origin.z > 311; });
    Walk({{100, 1690, 312}, {272, 1690, 312}, {272, 1790, 312}, {1280, 760, 24}});
    ASSERT_EQ(cl.intermission, INTERMISSION_SCORES);
    EXPECT_GE(cl.stats[STAT_MONSTERS], 4);
    EXPECT_EQ(cl.stats[STAT_TOTALMONSTERS], 6);

    PressFireUntilIn("summit");
    EXPECT_EQ(cl.stats[STAT_ARMOR], 100);
    // The new level sets the player up afresh, so the command is given again.
    Run("god");
    Walk({{0, 0, 72}});
    PressFireUntil([] { return cl.intermission == INTERMISSION_FINALE; });
    PressFireUntilIn("start");
    EXPECT_EQ(cl.stats[STAT_ARMOR], 0);

    for (const char* complaint :
         {"ouldn't", "Failed to", "failed to", "texture not found", "Can't", "Unknown", "precache", "NO buff"})
        EXPECT_FALSE(Contains(folder.Log(), complaint)) << complaint << " in:\n" << folder.Log();
}

TEST_F(SampleGame, AWardenHuntsDownAnIdlePlayerWhoThenStartsAgain)
{
    Start();
    Player().origin = {0, 780, 121};
    Player().health = 40;
    PlayUntil([] { return cl.stats[STAT_HEALTH] <= 0; });
    PressFireUntil([] { return cls.signon == SIGNON_COMPLETE && cl.stats[STAT_HEALTH] == 100; });
    // The level's start lies at y = -416, far from the place of death at 780.
    EXPECT_EQ(Player().origin.y, -416);
}

TEST_F(SampleGame, LavaKillsAndADeathmatchRespawnsWithoutRestarting)
{
    Start("deathmatch 1");
    EXPECT_EQ(cl.stats[STAT_TOTALMONSTERS], 0);
    Player().origin = {200, 1376, 100};
    PlayUntil([] { return Player().health <= 0; });
    const double death_time = sv.time;
    PressFireUntil([] { return Player().health == 100; });
    // Loading the level again would set the server's clock back, so a later time shows that play
    // went on.
    EXPECT_GT(sv.time, death_time);
    EXPECT_EQ(Player().frags, -1);
}

TEST_F(SampleGame, TheTourPlaysToItsEnd)
{
    StartClient();
    Run("r_norefresh 1; playdemo tour");
    for (int frame = 0; frame < MOST_FRAMES_TO_WAIT && cl.time < 14; frame++)
        RunFrames(1);
    // The loop also ends when its frames run out; only this check tells that the demo got far
    // enough.
    EXPECT_GE(cl.time, 14);
    EXPECT_GT(cl.num_statics, 10);
    EXPECT_FALSE(Contains(RunFrames(40), "Host_Error"));
}
