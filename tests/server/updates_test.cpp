// What clients are told about entities, sounds and themselves, and what the engine does to entities after each frame.

#include "core/random.h"
#include "server/client_output.h"
#include "server/entity_frame.h"
#include "server/entity_updates.h"
#include "server/messages.h"
#include "tests/support/level_test.h"

namespace {

using Updates = level_test;
using bytes = std::vector<byte>;

// The bytes are copied before the clear, so each call returns only what was written since the one
// before.
bytes TakeDatagram()
{
    const bytes written(sv.datagram.Contents().begin(), sv.datagram.Contents().end());
    SZ_Clear(sv.datagram);
    return written;
}

TEST_F(Updates, AnUpdateHasTheDocumentedBytes)
{
    StartLevel();
    edict_t* entity = nullptr;
    // Entities are used up to number 300 and the last one is given back, so that AddBox gets a
    // number too large for one byte.
    while (!entity || entity->number < 300)
        entity = ED_Alloc();
    ED_Release(entity);
    entity = AddBox({10, 0.05f, 0});
    entity->baseline.model_index = static_cast<std::uint16_t>(entity->fields.model_index);
    pr_fields.alpha.Set(entity, 1);
    pr_fields.glow_size.Set(entity, -2);

    edict_t* viewer = EDICT_NUM(1);
    pr_fields.alpha.Set(viewer, -1);
    viewer->fields.origin.z = 100;
    fixed_sizebuf<64> message;
    SV_EncodeEntityUpdates();
    SV_WriteEntities(viewer, message);
    // Entity 300 is 44 + 256, and x is 10 * 8 = 80, in eighths of a unit. The rest goes unsaid: y
    // is only 0.05 from its baseline, the model equals the baseline, and an alpha of 1 and a glow
    // size of -2 add no bytes. The viewer is left out by its own alpha of -1.
    EXPECT_EQ(bytes(message.data, message.data + message.cursize), (bytes{0x83, 0x40, 44, 1, 80, 0}));
}

TEST_F(Updates, AFullUpdateAndFullClientDataHaveTheDocumentedBytes)
{
    StartLevel();
    edict_t* player = EDICT_NUM(1);
    entity_fields& fields = player->fields;
    fields.origin = {1, 2, 3};
    fields.angles = {45, 90, 135};
    fields.move_type = MOVETYPE_STEP;
    fields.model_index = 7;
    fields.frame = 0x0908;
    fields.colormap = 10;
    fields.skin = 11;
    fields.effects = 12;
    // The six floats from here on are powers of two whose four bytes are zero but for the last,
    // from 0x3f for 0.5 up to 0x44 for 512, so two that changed places would show.
    pr_fields.alpha.Set(player, 0.5f);
    pr_fields.scale.Set(player, 2);
    pr_fields.glow_size.Set(player, 8);
    pr_fields.glow_red.Set(player, 32);
    pr_fields.glow_green.Set(player, 128);
    pr_fields.glow_blue.Set(player, 512);
    SV_EncodeEntityUpdates();
    SV_WriteEntities(player, sv.datagram);
    EXPECT_EQ(TakeDatagram(),
              (bytes{0xff, 0xbf, 0x7f, 1,    7, 8,  10, 11,   12,              // flags, entity, model to effects
                     8,    0,    32,   16,   0, 64, 24, 0,    96,              // origin and angles
                     0,    0,    0,    0x3f, 0, 0,  0,  0x40, 0,  0, 0, 0x41,  // alpha, scale, glow size
                     0,    0,    0,    0x42, 0, 0,  0,  0x43, 0,  0, 0, 0x44,  // glow colour
                     9}));

    fields.damage_save = 3;
    fields.damage_take = 4;
    fields.damage_inflictor = player->reference;
    fields.fix_angle = 1;
    fields.view_offset.z = 12;
    fields.ideal_pitch = -1;
    fields.punch_angle = {1, 2, 3};
    // Velocity is sent divided by 16 in a signed byte: 64 is 4, 80 is 5, and -96 is -6, which
    // reads as 250. Each part follows the punch angle of the same axis.
    fields.velocity = {64, 80, -96};
    fields.items = 0x0201;
    fields.water_level = WATER_LEVEL_WAIST;
    fields.weapon_frame = 20;
    fields.armor_value = 21;
    fields.health = 0x0102;
    fields.current_ammo = 30;
    fields.ammo_shells = 31;
    fields.ammo_nails = 32;
    fields.ammo_rockets = 33;
    fields.ammo_cells = 34;
    fields.weapon = 64;
    SV_WriteClientData(player, sv.datagram);
    EXPECT_EQ(TakeDatagram(), (bytes{19, 3,    4,    8,  0,   16, 0,  24, 0,          // damage
                                     10, 32,   64,   96,                              // forced view
                                     15, 0xff, 0x7a, 12, 255, 1,  4,  2,  5, 3, 250,  // flags, view, punch and velocity
                                     1,  2,    0,    0,  20,  21, 0,  // items, weapon frame, armor, model
                                     2,  1,    30,   31, 32,  33, 34, 64}));
}

TEST_F(Updates, EveryValueArrives)
{
    map.Entity("thing", {100, 100, 100}, {{"frame", "300"}, {"skin", "2"}});
    StartLevel();
    protocol_client& client = Join("ann");
    edict_t* thing = Find("thing");
    // Each call plays a frame of its own, so two checks in a row look at two different updates.
    // The changed values are therefore held in one copy below, and the flash in effects is gone at
    // the next call.
    const auto seen = [&] {
        Play(1);
        return client.level.entities.at(thing->number);
    };
    EXPECT_EQ(seen().frame, 300);
    EXPECT_EQ(seen().skin, 2);
    EXPECT_EQ(seen().origin, (vec3{100, 100, 100}));
    EXPECT_FALSE(seen().flags & (UPD_ORIGIN1 | UPD_MODEL | UPD_SKIN));

    Place(thing, {-20.5f, 100, 300});
    thing->fields.angles = {45, -90, 90};
    thing->fields.effects = 2 | 8;
    pr_fields.alpha.Set(thing, 0.5f);
    pr_fields.scale.Set(thing, 9);
    pr_fields.glow_size.Set(thing, 5000);
    pr_fields.glow_blue.Set(thing, 0.25f);
    const seen_entity changed = seen();
    EXPECT_EQ(changed.origin, (vec3{-20.5f, 100, 300}));
    EXPECT_EQ(changed.angles, (vec3{45, -90, 90}));
    EXPECT_EQ(changed.alpha, 0.5f);
    EXPECT_EQ(changed.scale, 4);
    EXPECT_EQ(changed.glow_size, 1024);
    EXPECT_EQ(changed.glow_color, (vec3{0, 0, 0.25f}));
    EXPECT_EQ(changed.effects, 2 | 8);
    EXPECT_EQ(seen().effects, 8) << "a flash lasts one frame";

    // The entity's glow_size still holds 5000 here, so the content class takes precedence over the
    // entity's own glow.
    thing->content_class = CONTENT_CLASS_ICE;
    EXPECT_EQ(seen().glow_size, -1);
    EXPECT_EQ(seen().glow_color.x, 57);
}

TEST_F(Updates, WhoSeesWhat)
{
    // Both far_off and the picture stand in this second room, at the same point. The box is out of
    // sight there, while the picture reaches both clients all the same.
    map.Room({2000, 0, 0}, {2200, 200, 200});
    map.Entity("picture", {2100, 100, 100});
    folder.Write("pics/button.lmp", "never drawn by a server");
    StartLevel(R"(void picture() { PrecacheModel("pics/button.lmp"); SetModel(self, "pics/button.lmp"); })");
    protocol_client& ann = Join("ann");
    protocol_client& bob = Join("bob");
    edict_t* plain = AddBox({200, 0, 100});
    edict_t* far_off = AddBox({2100, 100, 100});
    edict_t* not_for_ann = AddBox({300, 0, 100});
    edict_t* only_for_ann = AddBox({400, 0, 100});
    edict_t* hidden = AddBox({500, 0, 100});
    pr_fields.nodrawtoclient.Set(not_for_ann, EntityOf(ann)->reference);
    pr_fields.drawonlytoclient.Set(only_for_ann, EntityOf(ann)->reference);
    pr_fields.alpha.Set(hidden, -1);
    // A player without a model is not sent to others, but he is still sent his own entity.
    EntityOf(bob)->fields.model_index = 0;
    Play(1);

    for (const auto& [entity, by_ann, by_bob] : {std::tuple{plain, true, true},
                                                 {far_off, false, false},
                                                 {Find("picture"), true, true},
                                                 {not_for_ann, false, true},
                                                 {only_for_ann, true, false},
                                                 {hidden, false, false},
                                                 {EntityOf(bob), false, true}}) {
        EXPECT_EQ(ann.level.entities.contains(entity->number), by_ann) << entity->number;
        EXPECT_EQ(bob.level.entities.contains(entity->number), by_bob) << entity->number;
    }
}

// On purpose, the room test uses each update's real size, and a crowded frame omits default alpha, scale and glow,
// so that no datagram ends halfway through an entity.
TEST_F(Updates, ACrowdedDatagramLeavesOutWhatGoesWithoutSayingAndThenEndsAtTheLastWholeEntity)
{
    StartLevel();
    protocol_client& client = Join("ann");
    edict_t* odd = AddBox({400, 0, 100});
    pr_fields.scale.Set(odd, 2);
    pr_fields.glow_red.Set(odd, 0.5f);
    const auto add_crowd = [] {
        for (int count = 0; count < 600; count++)
            AddBox({500, 500, 100}, MOVETYPE_NONE, SOLID_NOT);
    };
    add_crowd();
    EXPECT_FALSE(Contains(Play(2), "packet overflow\n"));
    // These are the 600 boxes, the odd one and the player. Alpha, scale and glow take 24 bytes an
    // entity, 14400 for the crowd alone, so this many fit in 8000 bytes only while the defaults
    // stay out.
    EXPECT_EQ(client.level.entities.size(), 602u);
    EXPECT_EQ(client.level.entities.at(odd->number).scale, 2);
    EXPECT_EQ(client.level.entities.at(odd->number).glow_color.x, 0.5f);

    add_crowd();
    EXPECT_TRUE(Contains(Play(2), "packet overflow\n"));
    EXPECT_GT(client.largest_datagram, 8000u - 48);
    EXPECT_LE(client.largest_datagram, 8000u);
    EXPECT_GT(client.level.entities.size(), 200u);
    EXPECT_NEAR(client.level.time, sv.time, 1e-4);
}

// Deliberately, a full broadcast datagram loses that frame's effects whole; it is not fatal and leaves no half message.
TEST_F(Updates, AFloodOfEffectsCostsOnlyThatFramesEffects)
{
    // Each message is 1 + 1 + 4 + 2 = 8 bytes, of which the last six stand for three coordinates.
    // The count comes from health: 1500 messages are 12000 bytes, more than a datagram holds, so
    // none arrives, while 10 are 80 bytes and all arrive.
    StartLevel(R"(
        void Effects()
        {
            for (float count = 0; count < self.health; count++) {
                WriteByte(TO_ALL, SVC_TEMP_ENTITY);
                WriteByte(TO_ALL, TE_SPIKE);
                WriteLong(TO_ALL, 0);
                WriteShort(TO_ALL, 0);
            }
        })");
    protocol_client& client = Join("ann");
    edict_t* source = AddBox({200, 0, 100});
    source->fields.think = Function("Effects");
    for (const auto& [written, arrived] : {std::pair{1500, 0}, {10, 10}}) {
        source->fields.health = static_cast<float>(written);
        source->fields.next_think = 1;
        const int datagrams = client.datagram_count;
        Play(1);
        EXPECT_EQ(client.datagram_count, datagrams + 1);
        EXPECT_EQ(client.level.message_counts[svc_temp_entity], arrived);
    }
}

TEST_F(Updates, SoundsAndBurstsHaveTheDocumentedBytes)
{
    StartLevel();
    const edict_t* source = AddBox({1, 2, -4});  // entity 5, whose middle is at height 0
    const char* splash = "misc/h2ohit1.wav";

    SV_StartSound(source, 7, splash, 200, 1);
    // The bytes 47, 0 join the entity and the channel: 5 * 8 + 7. The 1 before the volume says
    // that one follows, since 200 differs from the 255 that goes unsaid, as an attenuation of 1
    // does.
    EXPECT_EQ(TakeDatagram(), (bytes{6, 1, 200, 47, 0, 1, 8, 0, 16, 0, 0, 0}));
    SV_StartSound(source, 0, splash, 255, 4);
    // Attenuation is counted in 64ths, and 4 * 64 = 256 is held to the 255 that a byte can take.
    EXPECT_EQ(TakeDatagram(), (bytes{6, 2, 255, 40, 0, 1, 8, 0, 16, 0, 0, 0}));
    host_client = &sv_persistent.slots[0];
    // From here on the client being served has the extended protocol, which gives a sound on
    // channel 0 with full volume and attenuation 1 a short form: the sound and the place, without
    // the entity.
    host_client->protocol = PROTOCOL_EXTENDED;
    SV_StartSound(source, 0, splash, 255, 1);
    EXPECT_EQ(TakeDatagram(), (bytes{46, 1, 8, 0, 16, 0, 0, 0}));
    SV_SendParticle({}, {10, -10, 0.01f}, 73, 20);
    // The direction is sent times 16 and held to a signed byte: 160 becomes 127, -160 becomes
    // -128, written as 128, and 0.16 becomes 0.
    EXPECT_EQ(TakeDatagram(), (bytes{18, 0, 0, 0, 0, 0, 0, 127, 128, 0, 20, 73}));

    // A sound is written only while at most 7984 bytes are used, 16 short of 8000. The short form
    // takes 8 bytes, so 7984 grows to 7992, and at 7985 nothing is added.
    for (const auto& [filled, added] : {std::pair{7984, 8u}, {7985, 0u}}) {
        SZ_GetSpace(sv.datagram, filled);
        SV_StartSound(source, 0, splash, 255, 1);
        EXPECT_EQ(TakeDatagram().size(), filled + added);
    }
    SV_StartSound(source, 0, "none.wav", 255, 1);
    EXPECT_TRUE(Contains(TakeOutput(), "SV_StartSound: none.wav not precacheed\n"));
    EXPECT_EQ(ErrorOf([&] { SV_StartSound(source, 8, splash, 255, 1); }), "SV_StartSound: channel = 8");
}

TEST_F(Updates, ASoundThatThePhysicsStartsIsWrittenInFullEvenAfterServingAnUpgradedClient)
{
    StartLevel(R"(void Noise() { Sound(self, 0, "misc/h2ohit1.wav", 1, 1); })");
    protocol_client& client = Join("ann");
    client.Command("upgrade NcskuXw6");
    ASSERT_TRUE(client.WaitUntil([&] { return client.level.protocol == PROTOCOL_EXTENDED; }));

    edict_t* source = AddBox({200, 0, 100});
    // Noise plays on channel 0 at full volume and attenuation 1, just what gets the short form
    // while an extended client is being served. The physics write to the datagram that goes to all
    // clients, so the full form has to be used.
    source->fields.think = Function("Noise");
    source->fields.next_think = 1;
    Play(1);
    EXPECT_EQ(client.level.message_counts[svc_sound], 1);
    EXPECT_EQ(client.level.message_counts[svc_pointsound], 0);
}

TEST_F(Updates, APlayerIsToldItsStatusItsDamageOnceAndEverybodysFrags)
{
    StartLevel();
    protocol_client& ann = Join("ann");
    protocol_client& bob = Join("bob");
    entity_fields& fields = EntityOf(ann)->fields;
    fields.health = -30;
    fields.armor_value = 150;
    fields.ammo_cells = 9;
    fields.weapon = 32;
    fields.weapon_model = fields.model;
    fields.items = 5;
    // The field is set once and three frames are played, so the single damage message checked
    // below means that the server clears it after telling.
    fields.damage_take = 10;
    fields.frags = -2.5f;
    pr_globals->server_flags = 9;
    Play(3);

    for (const auto& [stat, value] :
         {std::pair{STAT_HEALTH, -30}, {STAT_ARMOR, 150}, {STAT_CELLS, 9}, {STAT_ACTIVEWEAPON, 32}, {STAT_WEAPON, 2}})
        EXPECT_EQ(ann.level.stats[stat], value) << stat;
    // server_flags go into the top four bits: 9 << 28 is 0x90000000, and the 5 from items stays
    // below.
    EXPECT_EQ(static_cast<unsigned>(ann.level.items), 0x90000005u);
    EXPECT_EQ(ann.level.message_counts[svc_damage], 1);
    // The fraction is cut off towards zero, so -2.5 arrives as -2 and not as -3.
    EXPECT_EQ(bob.level.players[0].frags, -2);
    EXPECT_EQ(bob.level.message_counts[svc_updatefrags], 4 + 1) << "one for each slot at the sign-on, and the change";
}

TEST_F(Updates, EntitiesAnimateThemselvesAndFadeOutOnce)
{
    StartLevel();
    edict_t* entity = AddBox({0, 0, 100});
    pr_fields.autoanimagic.Set(entity, 4);
    pr_fields.autoanimagic_lowframe.Set(entity, 2);
    // The frames run down from autoanimagic to the low frame and then start at the top again.
    for (const float frame : {4.0f, 3.0f, 2.0f, 4.0f}) {
        Play(1);
        EXPECT_EQ(entity->fields.frame, frame);
    }

    entity->fields.fade_mode = 23;
    pr_fields.alpha.Set(entity, 0.045f);
    Play(3);
    EXPECT_FALSE(entity->is_free);
    Play(1);
    ASSERT_TRUE(entity->is_free);
    const float freed_at = entity->free_time;
    Play(2);
    // On purpose, a free entity is not faded and released again, which would keep moving its time of release.
    EXPECT_EQ(entity->free_time, freed_at);
}

TEST_F(Updates, FliesFindOnlyCorpsesAndOnlyAtTheSecondSetting)
{
    StartLevel();
    edict_t* living = AddBox({0, 0, 100});
    edict_t* corpse = AddBox({100, 0, 100});
    corpse->fields.health = -1;
    // Flies come by chance, so a fixed seed makes the run repeatable, and 5000 frames give the
    // chance time to strike.
    COM_SeedRandom(1);
    for (const auto& [setting, effects] : {std::pair{1.0f, 0.0f}, {2.0f, 1.0f}}) {
        r_efflies.value = setting;
        for (int frame = 0; frame < 5000; frame++)
            SV_UpdateEntityFrame();
        EXPECT_EQ(corpse->fields.effects, effects);
        EXPECT_EQ(living->fields.effects, 0);
    }
}

TEST_F(Updates, APictureHearsOfThePointer)
{
    StartLevel(R"(
        void Report() { Print(FloatToString(trace_fraction)); Print("/"); Print(FloatToString(trace_in_open)); Print(" "); })");
    edict_t* picture = ED_Alloc();
    picture->fields.origin = {10, 10, 0};
    // abs_max holds the size here, not a corner: the picture ends at 10 + 20 = 30, so 29 is inside
    // and 30 is not. The left edge itself, at 10, is outside too.
    picture->fields.abs_max = {20, 20, 0};
    picture->fields.touch = picture->fields.use = Function("Report");

    // The steps form one sequence, since each result depends on the place and flags of the step
    // before. Setting the flags reports 2/2 and 4/32 once, and repeating the step reports nothing.
    // Leaving with the flags still set ends the press as well: 4/64 comes as it does on a release,
    // but 2/4 takes the place of 2/8.
    const std::pair<hud_pointer, const char*> STEPS[] = {
        {{10, 15}, ""},
        {{15, 15}, "1/1 8/4 "},
        {{15, 15, true, true}, "2/2 4/32 "},
        {{15, 15, true, true}, ""},
        {{15, 15}, "8/4 2/8 4/64 "},
        {{29, 29, true, true}, "2/2 4/32 "},
        {{30, 29, true, true}, "1/256 2/4 4/64 "},
    };
    for (const auto& [pointer, events] : STEPS) {
        SV_MouseHudHitTest(picture, pointer);
        EXPECT_EQ(TakeOutput(), events);
    }
}

}  // namespace
