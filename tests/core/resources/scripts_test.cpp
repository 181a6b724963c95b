// Texture scripts, model scripts, and the effects that models get from their names.
#include "core/resources/scripts.h"

#include "core/resources/model.h"
#include "core/text.h"
#include "sample/writers/models.h"
#include "tests/support/engine_test.h"

namespace {

// Feeds script text and small meshes to the loaders and checks what ends up in texture_scripts and
// in the model records. The fixture's helpers write a file and load it at once, so other files
// that must be there first are written before they are called. Scripts fill the table in the order
// of the text, starting at 1, because R_FindTextureScript answers 0 for a name it lacks. Model
// scripts are read before the models that they change.
class Scripts : public engine_test {
protected:
    Scripts() { StartCore({"-game", "mod"}); }

    void LoadTextureScripts(const std::string& text)
    {
        folder.Write("scripts/textures.txt", text);
        R_LoadTextureScripts();
    }

    const model_t& Model(const std::string& name)
    {
        folder.Write(name, WriteAliasModel(BoxMesh({0, 0, 0}, {1, 1, 1}), {{{4, 4}}}, {.flags = 8}));
        return *Mod_LoadByName(name, true);
    }
};

TEST_F(Scripts, TextureKeywordsTakeTheirArguments)
{
    // A script's name is the word right before its brace, so "ignored" starts nothing. Unknown
    // words such as "nonsense", and unknown settings such as "set other 5", are passed over
    // without upsetting what follows.
    LoadTextureScripts("ignored first {\r\n TURB 1 2e1 turbvert 3 9 9 9 scroll -4 .5 smokefire 6.9 7 map water\r\n"
                       "grass a.mdl 8 grass2 b.mdl 9 detail fine 10 nonsense set Alpha 0.25 set blendfunc 1.7\r\n"
                       "set texscale 2 set envmap 3 set animtime 4 set other 5 }\r\n"
                       "second { turb } third { }");
    const rscript_t& first = texture_scripts[1];
    EXPECT_EQ(first.name, "first");
    EXPECT_TRUE(first.turbulent && first.vertex_wave && first.scrolls && first.smoke_fire && first.has_map);
    EXPECT_FALSE(first.water) << "that word was the argument of map";
    EXPECT_EQ(first.turbulence, (std::array{1.0f, 20.0f}));
    EXPECT_EQ(first.scroll, (std::array{-4.0f, 0.5f}));
    EXPECT_EQ(std::tuple(first.vertex_wave_amplitude, first.smoke_fire_number, first.smoke_fire_value),
              std::tuple(3, 6, 7));
    EXPECT_EQ(first.grass[0].model_name + first.grass[1].model_name + first.detail_name, "a.mdlb.mdlfine");
    EXPECT_EQ(std::tuple(first.grass[0].density, first.grass[1].density, first.detail_scale), std::tuple(8, 9, 10));
    EXPECT_EQ(
        std::tuple(first.alpha, first.blend_function, first.texture_scale, first.environment_map, first.animation_time),
        std::tuple(0.25f, 1, 2, 3, 4));
    // The turb of "second" meets a brace where its two numbers should be; had it taken that brace,
    // "third" would not start a block at index 3. The lookup ignores case.
    EXPECT_EQ(R_FindTextureScript("Third"), 3) << "a missing number must not swallow the end of its block";
    EXPECT_EQ(texture_scripts[3].alpha, 1);
    EXPECT_EQ(R_FindTextureScript("ignored"), 0);
}

TEST_F(Scripts, LimitsAndRingsOfStagesAreContained)
{
    // The script announces 25 frames but keeps 20, and the loop supplies exactly that many names.
    // Each "nodraw" is used up as a frame's name, so no_draw stays false, while the five words
    // after them are keywords again, although a count of 25 would cover them.
    std::string text = "long { anim 25";
    for (int frame = 0; frame < 20; frame++)
        text += " nodraw";
    text += " fsnow frain islava issky istele } a { stage b } b { stage a } self { stage self }";
    // Four scripts come before these, so s5 lands at index 5. Index 511 is the last place, and
    // s512 is dropped.
    for (int index = 5; index < 600; index++)
        text += COM_Format(" s%i { }", index);
    LoadTextureScripts(text);

    const rscript_t& animation = texture_scripts[1];
    EXPECT_EQ(animation.frames.size(), 20u);
    EXPECT_TRUE(!animation.no_draw && animation.snow && animation.rain && animation.liquid && animation.teleporter);
    EXPECT_EQ(texture_scripts[R_FindTextureScript("a")].stage, 3);
    // Deliberately, a ring of stages is cut where it closes; followed round, it never ended.
    EXPECT_EQ(texture_scripts[R_FindTextureScript("b")].stage, 0);
    EXPECT_EQ(texture_scripts[R_FindTextureScript("self")].stage, 0);
    EXPECT_EQ(R_FindTextureScript("s511"), 511);
    EXPECT_EQ(R_FindTextureScript("s512"), 0);
}

TEST_F(Scripts, TheCopyUnderTheGameNameComesFirst)
{
    R_LoadModelScripts();
    EXPECT_EQ(TakeOutput(), " &f9000 *Failed to load mscript 'mod/scripts/models.txt'&r\n");
    folder.Write("mod/scripts/textures.txt", "preferred { }");
    LoadTextureScripts("general { }");
    EXPECT_EQ(texture_scripts[1].name, "preferred");
}

TEST_F(Scripts, AModelScriptOverridesWhatTheNameAndTheFileGave)
{
    folder.Write(
        "scripts/models.txt",
        "PROGS/plain.mdl { USE_SUN glow 1 2 3 4 corona 33.5 noshadown effects 1 8 5 effects 2 8 6 flags 1 flags 4 }"
        "\nprogs/lavaball.mdl { use_VORE }");
    R_LoadModelScripts();

    const model_t& plain = Model("progs/plain.mdl");
    EXPECT_EQ(plain.effect, model_effect::scripted);
    for (const model_effect effect : {model_effect::sun, model_effect::lamp, model_effect::entity_effects})
        EXPECT_TRUE(plain.HasEffect(effect));
    EXPECT_FALSE(plain.HasEffect(model_effect::vore));
    // The first numbers of the two effects entries combine, 1 and 2 to 3, while the last number is
    // replaced, 5 by 6. The flags combine too, 1 and 4 to 5, and the 8 from the mesh file is gone.
    EXPECT_EQ(plain.script_effects, (std::array{3, 8, 6}));
    EXPECT_EQ(std::tuple(plain.flags, plain.corona_size, plain.no_shadow), std::tuple(5, 33, true));

    // The script sets neither flags nor a corona here, so the file's 8 and the 220 that comes with
    // the name remain beside the added effect.
    const model_t& ball = Model("progs/lavaball.mdl");
    EXPECT_TRUE(ball.HasEffect(model_effect::falling_flames) && ball.HasEffect(model_effect::vore));
    EXPECT_FALSE(ball.HasEffect(model_effect::entity_effects) || ball.fullbright || ball.no_shadow);
    EXPECT_EQ(std::tuple(ball.flags, ball.corona_size), std::tuple(8, 220));
}

TEST_F(Scripts, NamesAloneGiveEffects)
{
    using enum model_effect;
    // The effect, the corona, the glow's radius, no shadow, fullbright, and whether the mesh is drawn.
    const std::pair<const char*, std::tuple<model_effect, int, float, bool, bool, bool>> cases[] = {
        {"progs/fire.spr", {fire_lamp, 0, 0, true, false, true}},
        {"progs/s_explod.spr", {explosion, 10, 0, true, false, true}},
        {"progs/flame2.mdl", {large_fire, 90, 0, true, true, true}},
        {"progs/missile.mdl", {missile, 0, 6, true, false, true}},
        {"progs/s_light.spr", {laser, 100, 20, true, false, true}},
        {"progs/bolt3.mdl", {none, 0, 24, true, true, true}},
        {"progs/v_spike.mdl", {blue_fire, 0, 10, true, false, true}},
        {"progs/knight.mdl", {footsteps, 0, 0, false, false, true}},
        {"progs/fx_ffire.mdl", {fireball, 0, 30, true, false, false}},
        {"progs/fx_unlisted.mdl", {none, 0, 0, true, false, false}},
        {"progs/PLAYER.mdl", {none, 0, 0, false, false, true}},
        {"other/missile.mdl", {none, 0, 0, false, false, true}},
    };
    // The same mesh is written under each name, even one ending in .spr, so the differences come
    // from the name alone.
    for (const auto& [name, expected] : cases) {
        const model_t& m = Model(name);
        EXPECT_EQ(std::tuple(m.effect, m.corona_size, m.glow_radius, m.no_shadow, m.fullbright, m.draw_mesh), expected)
            << name;
    }
    EXPECT_EQ(Model("progs/knight.mdl").monster, monster_kind::knight);
}

}  // namespace
