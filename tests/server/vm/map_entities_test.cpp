// Spawning a map's entities, and the behaviours that the engine gives to those of other games.
#include "core/cvar.h"
#include "server/server.h"
#include "server/vm/interpreter.h"
#include "server/vm/progset.h"
#include "server/vm/self_call.h"
#include "server/vm/upcalls.h"
#include "server/world.h"
#include "tests/server/vm/machine_test.h"

namespace {

constexpr vec3 SPOT = {-100, 0, 50};

class MapEntities : public machine_test {
protected:
    MapEntities()
    {
        // Decorations such as misc_staticsmoke name no model in these maps and are given one of
        // these, so the files must exist before the level spawns.
        for (const char* name : {"fm", "lux", "xlux", "glow", "glare", "laserbeam", "infocam", "sparkshower"})
            AddModel(std::string("progs/fx_") + name + ".mdl");
        AddModel("progs/own.mdl");
    }

    void AddBrush(const std::string& classname, entity_keys keys = {})
    {
        // Several expected numbers below rest on this box: its top is at 64, its middle at -180,
        // 0, 37, and it lies on the straight line from SPOT towards x = -300.
        map.BrushEntity(classname, std::move(keys)).Box({-200, -20, 10}, {-160, 20, 64});
    }

    // The static entities at the start of the sign-on buffer: their models, each with its alpha byte if it has one.
    static std::string Statics()
    {
        std::string list;
        // A record is 14 bytes long, or 15 with the alpha at byte 14, and byte 1 is the model
        // index. The walk ends at the first other message, so it sees just the statics that lead
        // the buffer.
        for (const byte* next = sv.signon.data; *next == svc_spawnstatic || *next == svc_spawnstaticalpha;) {
            const bool has_alpha = *next == svc_spawnstaticalpha;
            list += sv.model_precache[next[1]] + (has_alpha ? ":" + std::to_string(next[14]) : "") + " ";
            next += 14 + has_alpha;
        }
        return list;
    }

    std::string Touch(edict_t* self, edict_t* other)
    {
        TakeOutput();
        pr_globals->self = self->reference;
        pr_globals->other = other->reference;
        // The fixed time makes think times predictable: a behaviour that thinks again after 0.1
        // seconds must set 10.1.
        pr_globals->time = 10;
        PR_ExecuteProgram(function_t::self_call);
        return TakeOutput();
    }

    // A think is run as a touch by entity 0, the world.
    std::string Think(edict_t* self) { return Touch(self, EDICT_NUM(0)); }

    // Spawns one brush entity, and returns it with something that touches it.
    std::pair<edict_t*, edict_t*> Scene(const std::string& classname, entity_keys keys = {})
    {
        // Without this the brush of an earlier Scene would spawn again, and Find could return the
        // wrong one.
        map.entities.clear();
        AddBrush(classname, std::move(keys));
        Start("");
        return {Find(classname), ED_Alloc()};
    }
};

TEST_F(MapEntities, SkillAndDeathmatchLeaveSomeOut)
{
    // The results below show what each flag does: 256 leaves a thing out at skill 0, 512 at skill
    // 1, 1024 at skill 3, and 2048 in deathmatch, where the three skill flags have no effect.
    for (const char* flags : {"0", "256", "512", "1024", "2048"})
        map.Entity("thing", SPOT, {{"spawn_flags", flags}});

    // The level keeps the skill with which it began to spawn.
    const std::string source = R"(void thing() { Show(self.spawn_flags); CvarSet("skill", "0"); })";
    // This first start brings the server up, so that the loop can run console settings on it.
    Start(source);
    // Deathmatch stays off from the second row on. The skill has to be named in each later row,
    // since spawning a thing sets it back to 0.
    for (const auto& [settings, spawned] : {std::pair{"deathmatch 1", "\n0 256 512 1024 "},
                                            {"deathmatch 0; skill 0", "\n0 512 1024 2048 "},
                                            {"skill 1", "\n0 256 1024 2048 "},
                                            {"skill 3", "\n0 256 512 2048 "}}) {
        Run(settings);
        EXPECT_TRUE(Contains(Start(source), spawned)) << settings;
    }
}

TEST_F(MapEntities, UnknownClassesGoQuietlyUnlessAskedAbout)
{
    map.Entity("mystery", SPOT);
    EXPECT_FALSE(Contains(Start(""), "mystery"));
    EXPECT_FALSE(Find("mystery"));
    // With this setting the same map names the class that found no spawn function. Number 9 is the
    // first entity behind the world and the client slots.
    Run("temp1 666");
    EXPECT_TRUE(Contains(Start(""), "No spawn function for:\n\nEDICT 9:"));
}

TEST_F(MapEntities, DecorationsBecomeStaticUnlessTheGameKnowsThem)
{
    for (const char* classname : {"static_brush", "func_water", "func_illusionary", "func_wall"})
        AddBrush(classname, {{"alpha", "0.5"}});
    map.Entity("misc_model", SPOT, {{"model", "progs/own.mdl"}})
        .Entity("item_mdl", SPOT, {{"message", "progs/own.mdl"}});
    for (const char* classname : {"misc_staticsmoke", "light_environment", "env_glow", "light_glare", "light_drama",
                                  "light_fluoro", "light_fluorospark", "info_intermission", "light", "path_corner"})
        map.Entity(classname, SPOT);
    map.Entity("play_ambient", {1, 0, 0}, {{"noise", "hum.wav"}});

    Start("");
    // Two records carry an alpha, 0.5 of 255 cut to 127; static_brush and func_water get none
    // although the same key was set. The light and the path_corner leave nothing here.
    EXPECT_EQ(Statics(),
              "*1 *2 *3:127 *4:127 progs/own.mdl progs/own.mdl progs/fx_fm.mdl progs/fx_lux.mdl progs/fx_glow.mdl "
              "progs/fx_glare.mdl progs/fx_glare.mdl progs/fx_lux.mdl progs/fx_xlux.mdl progs/fx_infocam.mdl ");
    // Fourteen records of 14 bytes and two alpha bytes come to 198, where the ambient sound's
    // message starts. Its x of 1 is sent in eighths of a unit, hence the bytes 8 and 0.
    EXPECT_EQ(Numbers(sv.signon.Contents().subspan(14 * 14 + 2, 10)), (std::vector{29, 8, 0, 0, 0, 0, 0, 1, 255, 192}));
    // The world and the client slots are all that is left, so the entities that became static were
    // freed.
    EXPECT_EQ(ED_Count().in_use, 1 + sv_persistent.max_clients);

    mod_showlight.value = 2;
    // A func_wall of the game's own keeps that brush out of the statics, and misc_teleporttrain
    // takes over light_drama, which stays an entity with the glare model. The setting above makes
    // the light and the path_corner visible, as the last two statics.
    Start("void func_wall() {} void misc_teleporttrain() { self.frags = 1; }");
    EXPECT_FALSE(Contains(Statics(), "*4"));
    EXPECT_TRUE(Statics().ends_with("fx_infocam.mdl progs/fx_lux.mdl progs/fx_sparkshower.mdl "));
    EXPECT_EQ(Find("light_drama")->fields.frags, 1);
    EXPECT_EQ(Find("light_drama")->fields.model_index, SV_ModelIndex(GLARE_MODEL));
}

TEST_F(MapEntities, OtherSpawnFunctionsStandIn)
{
    map.Entity("light", SPOT)
        .Entity("hostage_entity", SPOT, {{"skin", "3"}})
        .Entity("env_sound", SPOT)
        .Entity("gift", SPOT);
    mod_cityofangels.value = 7;
    mod_handicap.value = 2;
    Start(R"(void monster_dog() { self.solid = SOLID_SLIDEBOX; self.health += 10; }
             void monster_army() { self.frags = 1; } void monster_enforcer() { self.frags = 1; }
             void light_fluoro() { self.frags = 2; } void gift() { self.solid = SOLID_TRIGGER; self.health = 10; })");
    // The light is spawned by monster_dog, whose 10 points of health become 20 under a handicap of
    // 2. The gift is a trigger and not a slide box, so it keeps its 10.
    EXPECT_EQ(Find("light")->fields.health, 20);
    EXPECT_EQ(Find("gift")->fields.health, 10);
    // Either soldier function leaves this mark; the skin of 3 that the map asked for is reset to
    // 0.
    EXPECT_EQ(Find("hostage_entity")->fields.frags, 1);
    EXPECT_EQ(Find("hostage_entity")->fields.skin, 0);
    EXPECT_EQ(Find("env_sound")->fields.frags, 2);
}

TEST_F(MapEntities, BodiesGetTheirKindsAndSurviveTheFirstSeconds)
{
    struct body {
        const char* classname;
        // The code is the behaviour number expected in the weapon field. A 0 there stands for the
        // ladder, but also for bodies that have no behaviour, which the missing T and K tell
        // apart.
        int move_type, solid, code, content_class;
        std::string_view traits;  // Shown, Touched, thinKs
    };
    const body bodies[] = {
        {"func_ladder", 7, 1, 0, 0, "T"},         {"func_healer", 7, 1, 1, 0, "T"},
        {"func_ammo", 7, 1, 2, 0, "T"},           {"func_rotate", 7, 4, 3, 0, "TK"},
        {"func_forcefield", 7, 1, 4, 0, "T"},     {"func_pushable", 10, 3, 5, 0, "ST"},
        {"func_weakwall", 7, 4, 6, 0, "ST"},      {"func_floormirror", 0, 1, 7, 0, "T"},
        {"func_floor", 0, 1, 8, 0, "T"},          {"func_conveyor", 0, 1, 14, 0, "T"},
        {"func_vehicle1", 7, 4, 15, 55, "ST"},    {"func_floathing", 7, 4, 0, 55, "S"},
        {"func_glass", 7, 4, 0, 56, "S"},         {"func_ice", 7, 4, 0, 57, "S"},
        {"func_waterwall", 7, 4, 0, 58, "S"},     {"misc_fan", 0, 2, 11, 0, "SK"},
        {"decor_zumacar", 10, 2, 17, 0, "ST"},    {"traffic_gen1", 5, 2, 18, 0, "SK"},
        {"decor_lasertoplayer", 0, 0, 9, 0, "K"}, {"misc_spark", 0, 0, 12, 0, "K"},
    };
    for (const auto& [classname, move_type, solid, code, content_class, traits] : bodies) {
        SCOPED_TRACE(classname);
        map.entities.clear();
        // Classes with this prefix need a brush of the map for a model; the rest are points, with
        // a model file if they are solid.
        if (std::string_view(classname).starts_with("func_"))
            AddBrush(classname);
        else
            map.Entity(classname, SPOT, {{"model", solid ? "progs/own.mdl" : ""}});
        Start("");

        const entity_fields& fields = Find(classname)->fields;
        // Packing the three values into vectors compares them in one step and shows them together
        // on failure.
        EXPECT_EQ((vec3{fields.move_type, fields.solid, fields.weapon}),
                  (vec3{1.0f * move_type, 1.0f * solid, 1.0f * code}));
        EXPECT_EQ(Find(classname)->content_class, content_class);
        // The letters are joined in the order S, T, K, which the table has to follow.
        EXPECT_EQ(std::string(fields.model_index && *PR_String(fields.model) ? "S" : "") +
                      (fields.touch == function_t::self_call ? "T" : "") +
                      (fields.think == function_t::self_call ? "K" : ""),
                  traits);
        if (solid == SOLID_BSP) {
            // The trace at height 50 enters the brush at x = -160, so it must report this entity
            // as what it hit.
            EXPECT_EQ(SV_Move(SPOT, {}, {}, {-300, 0, 50}, MOVE_NORMAL, nullptr).ent, Find(classname));
        }
        RunFrames(100);
        EXPECT_TRUE(sv.active);
        // Deliberately, no behaviour changes the world's movement type, though the world is the other of every
        // think and of whatever hits a wall.
        EXPECT_EQ(EDICT_NUM(0)->fields.move_type, MOVETYPE_PUSH);
    }
}

TEST_F(MapEntities, DispensersStopAtTheirLimits)
{
    auto [healer, patient] = Scene("func_healer", {{"health", "100"}});
    patient->fields.health = 98;
    // The healer's own health is the limit: 98 rises by one per touch to 100 and stays there.
    for (const float health : {99, 100, 100}) {
        Touch(healer, patient);
        EXPECT_EQ(patient->fields.health, health);
    }

    auto [crate, gunner] = Scene("func_ammo", {{"ammo_nails", "1"}, {"ammo_shells", "5"}});
    Touch(crate, gunner);
    Touch(crate, gunner);
    // A touch hands out a single round. One touch fills the nails to their limit of 1, so the
    // other goes to the shells, which stop well short of 5.
    EXPECT_EQ(gunner->fields.ammo_nails, 1);
    EXPECT_EQ(gunner->fields.ammo_shells, 1);

    // A function named touch_ and the class in the map's logic replaces the built-in behaviour:
    // 100 doubled is 200, past the usual limit. The file must be in place before Scene starts the
    // level that loads it.
    folder.Write("clogic.dat", Compile("void touch_func_healer() { other.health = self.health * 2; }").FileBytes());
    std::tie(healer, patient) = Scene("func_healer", {{"health", "100"}});
    Touch(healer, patient);
    EXPECT_EQ(patient->fields.health, 200);
    EXPECT_EQ(pr_current, &pr_main_progset);
}

TEST_F(MapEntities, TriggersMoveWhatTouchesThem)
{
    auto [trigger, walker] = Scene("func_ladder");
    Touch(trigger, walker);
    EXPECT_EQ(walker->fields.move_type, MOVETYPE_PITCHFLY);

    std::tie(trigger, walker) = Scene("func_floor");
    // At 60 the walker has sunk below the top of the floor and is still falling, so the touch has
    // to lift it, stop it and mark it as standing.
    walker->fields.origin.z = 60;
    walker->fields.velocity.z = -50;
    Touch(trigger, walker);
    EXPECT_EQ(walker->fields.origin.z, trigger->fields.abs_max.z);
    EXPECT_EQ(walker->fields.velocity.z, 0);
    EXPECT_TRUE(SV_HasFlag(walker, FL_ONGROUND));

    std::tie(trigger, walker) = Scene("func_conveyor", {{"move_dir", "30 0 0"}});
    SV_SetFlag(walker, FL_ONGROUND);
    // A walker who holds jump is not carried. The two touches after that both give 30, which shows
    // that the speed is set and not added up.
    for (const float jumping : {1, 0, 0}) {
        walker->fields.button2 = jumping;
        Touch(trigger, walker);
        EXPECT_EQ(walker->fields.velocity.x, jumping ? 0 : 30);
    }

    std::tie(trigger, walker) = Scene("func_forcefield");
    walker->fields.origin = {-170, 5, 40};
    EXPECT_EQ(Touch(trigger, walker), "hola!\n");
    // The push leads away from the middle of the brush: -170 less -180 is 10, and 5 less 0 is 5.
    // The 20 upwards is not that difference, which would be 3.
    EXPECT_EQ(walker->fields.velocity, (vec3{10, 5, 20}));

    std::tie(trigger, walker) = Scene("func_floormirror");
    walker->fields.origin = {1, 2, 80};
    walker->fields.abs_max.z = 56;
    Touch(trigger, walker);
    EXPECT_EQ(trigger->fields.origin, (vec3{1, 2, 24}));
    EXPECT_EQ(trigger->fields.angles[ROLL], 180);
}

TEST_F(MapEntities, AWeakWallBreaksLooseAndCanThenBePushed)
{
    auto [wall, pusher] = Scene("func_weakwall", {{"health", "2"}});
    // A health of 2 lasts for two touches, and the third finds the wall loose and prints nothing.
    for (const char* printed : {"touch!\n", "touch!\n", ""})
        EXPECT_EQ(Touch(wall, pusher), printed);
    EXPECT_EQ(wall->fields.move_type, MOVETYPE_BOUNCE);

    pusher->fields.origin = {-400, 30, 0};
    Touch(wall, pusher);
    // The wall moves away from the pusher. The difference of -30 in y is kept, while the far
    // larger one in x is held to 100.
    EXPECT_EQ(wall->fields.velocity, (vec3{100, -30, 0}));
}

TEST_F(MapEntities, VehiclesCarryTheirDriverWhileTheWayIsFree)
{
    auto [vehicle, driver] = Scene("func_vehicle1", {{"frags", "4"}});
    Touch(vehicle, driver);
    EXPECT_EQ(vehicle->fields.origin.x, 0) << "the driver is in the air";

    SV_SetFlag(driver, FL_ONGROUND);
    Touch(vehicle, driver);
    // The frags key is the distance covered per touch, for the vehicle and its driver alike.
    EXPECT_EQ(vehicle->fields.origin.x, 4);
    EXPECT_EQ(driver->fields.origin.x, 4);
    // A hundred steps of 4 would take the front from about -156 to 244, far beyond the pillar at
    // 100, so stopping there is the vehicle's own doing.
    for (int step = 0; step < 100; ++step)
        Touch(vehicle, driver);
    EXPECT_NEAR(vehicle->fields.abs_max.x, 100, 5) << "at the pillar";

    vehicle->fields.weapon = SELF_CALL_CAR;
    vehicle->fields.origin = vehicle->fields.old_origin = {};
    // The origin was set by hand, so the entity is linked again to bring its bounds and its place
    // in the world up to date.
    SV_LinkEdict(vehicle, false);
    driver->fields.view_angle[YAW] = 90;
    Touch(vehicle, driver);
    EXPECT_NEAR(vehicle->fields.angles[YAW], 1, 0.01);
    // The car turns one degree per touch towards its driver's view, then drives 4 units that way:
    // 4 times the sine of 1 degree is about 0.07.
    EXPECT_NEAR(vehicle->fields.origin.y, 0.07, 0.005);
}

TEST_F(MapEntities, ThinkersTurnBobSparkAndGo)
{
    auto [rotator, thinker] = Scene("func_rotate", {{"angle", "89"}, {"view_angle", "10 0 3"}});
    Think(rotator);
    // The think turns the angle from 89 to 90 degrees, so the radius of 10 points along y, with
    // the height of 3 unchanged.
    EXPECT_NEAR(VectorLength(rotator->fields.origin - vec3{0, 10, 3}), 0, 0.001);

    entity_fields& fields = thinker->fields;
    fields.weapon = SELF_CALL_FAN;
    fields.angular_velocity[YAW] = 360;
    Think(thinker);
    // The fan turns by a hundredth of its angular velocity per think, so 360 gives 3.6.
    EXPECT_NEAR(fields.angles[YAW], 3.6, 0.01);
    EXPECT_FLOAT_EQ(fields.next_think, 10.1f);

    Cvar_Set("temp1", "8");
    // At this time the sine of 0.2 times the time is 1, the top of the swing: the middle height of
    // 100 plus the reach of 8 from temp1 prints 108.
    sv.time = std::numbers::pi / 2 / 0.2;
    fields.weapon = SELF_CALL_BOB;
    fields.move_dir.z = 100;
    EXPECT_EQ(Think(thinker), "zis :108.000000\n");

    fields.weapon = SELF_CALL_SPARK;
    Think(thinker);
    // The spark has just allocated its glare, which is therefore the last entity in the table.
    edict_t* glare = &sv_entities.All().back();
    EXPECT_EQ(glare->content_class, CONTENT_CLASS_GLARE);
    // The sideways speed may come out with either sign, so its size alone is checked.
    EXPECT_FLOAT_EQ(std::abs(glare->fields.velocity.y), 1);
    EXPECT_EQ(glare->fields.next_think, 12.5f);
    // The glare's own think, due 2.5 seconds after it was made, removes it.
    Think(glare);
    EXPECT_TRUE(glare->is_free);

    fields.weapon = SELF_CALL_ECHO;
    Think(thinker);
    EXPECT_TRUE(thinker->is_free);
}

}  // namespace
