// Temporary entities, beams and static emitters.
#include "client/temp_entities.h"

#include <algorithm>

#include "client/lights.h"
#include "client/static_fx.h"
#include "core/keys.h"
#include "core/resources/model.h"
#include "tests/client/client_test.h"

namespace {

// This must equal the size of the client's emitter table, because TakeEmitterCount subtracts the
// free slots from it.
constexpr int EMITTER_SLOTS = 340;

// Both helpers find out indirectly what the client holds: one repeats frames until a beam shows,
// the other fills the emitter table until it complains.
class TempEntities : public client_test {
protected:
    // A beam shows its segments in about every second frame.
    std::vector<clentity_t> SegmentsOf(const packet& beam)
    {
        std::vector<clentity_t> segments;
        // An empty result means that nothing showed in 50 frames, which is how a test can tell
        // that a beam has expired. The entities are copied because the next frame builds the list
        // again.
        for (int frame = 0; frame < 50 && segments.empty(); frame++) {
            Tick(beam);
            for (const clentity_t* entity : CL_VisibleEntities())
                segments.push_back(*entity);
        }
        return segments;
    }

    // Finds out by filling the table with emitters that do nothing, and then empties it.
    int TakeEmitterCount()
    {
        // The count starts at -1 because the add that overflows is counted too: with no free slot,
        // one add brings it to 0. The first TakeOutput() drops older output, so that the
        // comparison sees only what the last add printed.
        int free_slots = -1;
        for (TakeOutput(); TakeOutput() != "OVERFLOW: PRJ flood\n"; free_slots++)
            CL_AddStaticFX({}, emitter_kind{3}, emitter_behaviour::stay);
        // The emitters that were counted go as well, so a second call finds none.
        CL_ClearStaticFX();
        return EMITTER_SLOTS - free_slots;
    }
};

packet Emitter(int behaviour, int lifetime, int scale)
{
    // The byte after the kind is the version. 1 is accepted, while 2 ends the game.
    return Packet({svc_temp_entity, TE_STATICFX, 1})
        .Position({0, 0, 50})
        .Position({})
        .Bytes({1, behaviour, lifetime, scale, 0});
}

}  // namespace

TEST_F(TempEntities, EachKindTakesItsPayloadAndMakesItsLight)
{
    // The payload size is in bytes without the kind, and the light is the radius found in the
    // first light slot, 0 where the kind makes none.
    struct kind_case {
        int kind, payload_size;
        float light;
    };
    Start({"-simsound"});
    folder.Write("progs/beam.mdl", folder.Read("progs/bolt.mdl"));
    folder.Write("progs/star2.mdl", folder.Read("progs/bolt.mdl"));
    Join();
    Run("cl_nolerp 1");
    for (const kind_case& row :
         {kind_case{0, 6, 32}, {1, 6, 32},  {2, 6, 32},   {3, 6, 500},  {4, 6, 300},  {7, 6, 32},    {8, 6, 32},
          {10, 6, 0},          {11, 6, 32}, {12, 8, 300}, {14, 14, 0},  {15, 14, 0},  {16, 6, 32},   {17, 18, 0},
          {18, 24, 0},         {19, 6, 20}, {20, 6, 80},  {21, 6, 280}, {22, 6, 80},  {46, 18, 0},   {50, 6, 0},
          {51, 6, 0},          {52, 20, 0}, {5, 14, 300}, {6, 14, 300}, {9, 14, 300}, {13, 14, 300}, {47, 14, 300}}) {
        // With all lights gone, a kind's light lands in slot 0, where the check looks for it.
        CL_ClearLights();
        packet message = Packet({svc_temp_entity, row.kind});
        // The bytes form low-endian pairs with a high byte of 0: 47, 49, 51 and so on. A beam thus
        // gets the valid entity number 47, and coordinates stay within a few units, as 47 / 8 =
        // 5.875.
        for (int index = 0; index < row.payload_size; index++)
            message.Bytes({index % 2 ? 0 : 47 + index});
        EXPECT_EQ(Deliver(message.Text(svc_print, "in step")), "in step") << row.kind;
        EXPECT_NEAR(cl_dlights[0].radius, row.light, 0.001) << row.kind;
    }
}

TEST_F(TempEntities, BeamsAreLaidInSegmentsAndExpire)
{
    Join();
    std::vector<clentity_t> segments = SegmentsOf(Packet().Beam(TE_BOLT2, 5, {0, 0, 10}, {0, 0, 210}));
    // The beam is 200 long and a segment covers 30, so seven are needed, and the last starts 6 *
    // 30 = 180 from the first.
    ASSERT_EQ(segments.size(), 7u);
    EXPECT_STREQ(segments[0].model->name, "progs/bolt2.mdl");
    EXPECT_EQ(std::pair(segments[0].angles[PITCH], segments[0].angles[YAW]), std::pair(90.0f, 0.0f));
    EXPECT_TRUE(Near(segments[6].origin - segments[0].origin, {0, 0, 180}));

    // The same entity's next beam takes its place.
    segments =
        SegmentsOf(Packet().Beam(TE_MODELBEAM, 5, {0, 0, 10}, {0, -200, 10}).Bytes({6}).String("progs/bolt.mdl"));
    ASSERT_EQ(segments.size(), 10u);
    EXPECT_TRUE(Near(segments[3].angles, {0, 270, 0}));

    for (int frame = 0; frame < 6; frame++)
        Tick();
    EXPECT_TRUE(SegmentsOf({}).empty());
}

TEST_F(TempEntities, ThePlayersBeamFollowsThePlayer)
{
    Join();
    const packet beam = Packet().Beam(TE_BOLT, 1, {0, 40, 80}, {100, 40, 80});
    // At 0 the beam starts where the message says. At 1 it takes the player's place but keeps the
    // height of the message, and at 2 it takes the player's height of 24 too. The x coordinate is
    // left out of the comparison.
    for (const auto& [adjust, y, z] : {std::tuple{"0", 40, 80}, {"1", 0, 80}, {"2", 0, 24}}) {
        Run(std::string("r_beamadjust ") + adjust);
        const vec3 start = SegmentsOf(beam).at(0).origin;
        EXPECT_TRUE(Near({0, start.y, start.z}, vec3(0, y, z))) << adjust;
    }
}

TEST_F(TempEntities, FullTablesDropWhatComesNext)
{
    Join();
    Run("r_norefresh 1");
    packet beams;
    // A beam of 1000 units has 34 segments, so these 240 fill the entity list even if about half
    // of them show. That overflow is silent.
    for (int entity = 1; entity <= 240; entity++)
        beams.Beam(TE_BOLT, entity, {-500, 0, 50}, {500, 0, 50});
    EXPECT_EQ(Tick(beams), "");
    EXPECT_EQ(visible_entity_count, MAX_VISIBLE_ENTITIES);
    EXPECT_EQ(CL_NewTempEntity(), nullptr);
    // The 240 beams are still alive and hold every slot, so a beam of one more entity is dropped
    // with a message.
    EXPECT_EQ(Tick(Packet().Beam(TE_BOLT, 241, {}, {})), "beam list overflow!\n");
}

TEST_F(TempEntities, EmittersRetireByTheirBehaviour)
{
    struct behaviour_case {
        // The two last numbers are frame counts: after the first the emitter must still be there,
        // after the second it must be gone.
        int behaviour, lifetime, scale, alive_after, gone_after;
    };
    Join();
    Run("r_norefresh 1; cl_nolerp 1");

    // Fading by a 43rd a frame takes a hundred frames to reach a tenth, and a little less as time runs out.
    for (const behaviour_case& row : {behaviour_case{2, 1, 100, 18, 23},
                                      {3, 43, 100, 85, 100},
                                      {4, 0, 55, 4, 5},
                                      {6, 200, 11, 100, 220},
                                      {5, 9, 100, 0, 1}}) {
        // Counting empties the table, so each of the two measurements starts with a new emitter in
        // its frame 0.
        for (const int frames : {row.alive_after, row.gone_after}) {
            for (int frame = 0; frame < frames; frame++) {
                Tick(frame == 0 ? Emitter(row.behaviour, row.lifetime, row.scale) : packet{});
                TakeSent();
            }
            // Behaviour 5 has 0 as its first count. No frame runs then and no emitter is made, so
            // none is expected there.
            EXPECT_EQ(TakeEmitterCount(), frames == row.alive_after && frames > 0) << row.behaviour << ' ' << frames;
        }
    }
}

TEST_F(TempEntities, EmittersWaitForTheKeysAndEndWithTheLevel)
{
    Join();
    key_dest = key_destination::console;
    // Behaviour 5 goes within one frame while the keys belong to the game, but with the console
    // open it stays.
    Tick(Emitter(5, 0, 100));
    EXPECT_EQ(TakeEmitterCount(), 1);

    Tick(Emitter(1, 0, 100));
    // On purpose, static emitters are cleared on every new level, on a remote client and in a demo too; they used to
    // outlive their level.
    Deliver(SignOnPacket());
    EXPECT_EQ(TakeEmitterCount(), 0);
}
