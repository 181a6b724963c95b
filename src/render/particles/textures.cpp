// The textures of particles, and the few other resources that the renderer loads along with them.
#include "client/variables.h"
#include "core/console.h"
#include "core/resources/model.h"
#include "core/resources/scripts.h"
#include "core/resources/texture.h"
#include "core/text.h"
#include "render/particles/recipe.h"
#include "render/particles/shapes.h"

// Fills the particle texture set once at load time and then hands out textures from it, often at
// random within a kind. R_LoadParticleTextures has to run first, because R_PickParticleTexture and
// R_PlaceholderTexture only read what it stored. Each entry comes from an image under particle/
// or, failing that, from a generated shape, and some entries are generated in any case. The same
// load brings in the grass models, the cloud and the detail textures, along with those named in
// the texture scripts.
particle_texture_set particle_textures;
model_t* grass_model = nullptr;
int cloud_texture = 0;
int detail_texture = 0;
int geodetail_texture = 0;

namespace {

// 0 when the game has no such image.
int R_LoadParticleTexture(const std::string& name)
{
    const std::optional<image_t> image = loadimage(COM_Format("particle/%s", name.c_str()), false);
    return image ? GL_LoadTexture(name, *image, true, true) : 0;
}

// Skips the search for an image, so a file of the same name in the game does not replace this
// shape.
int BuiltIn(const std::string& identifier, particle_shape shape)
{
    return GL_LoadTexture(identifier, R_MakeParticleShape(shape), true, true);
}

// The identifier is used only for the generated shape. ImageOr("fglow", dot, "flareglow") looks
// for particle/fglow and, when that gives 0, uploads a dot as "flareglow"; without a third
// argument the name serves for both.
int ImageOr(const std::string& name, particle_shape shape, const char* built_in_identifier = nullptr)
{
    const int texture = R_LoadParticleTexture(name);
    return texture != 0 ? texture : BuiltIn(built_in_identifier ? built_in_identifier : name, shape);
}

model_t* LoadGrass(std::string_view name)
{
    model_t* model = Mod_LoadOrLeaveOut(name);
    // The model can be null here, and that null is passed on, so users of grass_model and
    // grass.model have to test it.
    if (model)
        model->effect = model_effect::grass;
    return model;
}

void LoadScenery()
{
    grass_model = LoadGrass("textures/grass.mdl");
    cloud_texture = GL_LoadImageTexture(r_cloudimage.string, false, true);
    if (cloud_texture != 0)
        Con_DPrintf("Cloud image ok\n");
    else
        Con_DPrintf("Cant find cloud texture '%s'\n", r_cloudimage.string);

    for (rscript_t& script : texture_scripts) {
        // A script that the console background has used already has tried its models.
        for (script_grass& grass : script.grass) {
            if (grass.enabled && !grass.model_name.empty())
                grass.model = LoadGrass(grass.model_name);
        }
        if (!script.detail_name.empty())
            script.detail_texture = GL_LoadImageTexture(script.detail_name, false, true);
    }
    detail_texture =
        GL_LoadFirstImageTexture({"textures/vantorel_detail.pcx", "textures/detail.pcx", "textures/detail"}, false);
    geodetail_texture = GL_LoadImageTexture("textures/vantorel_geodetail.tga", false, true);
}

int PickFireTexture()
{
    // Picks 0 to 4 are frames of the fire cycle, 5 is the plain dot, 6 smoke and 7 the flama
    // texture.
    const int pick = Below(8);
    if (pick < 5)
        return particle_textures.fire_cycle[pick];
    return pick == 6 ? SmokeTexture() : pick == 7 ? particle_textures.flama : particle_textures.particle;
}

}  // namespace

// Messages can name a texture by its number, so the order matters.
void R_LoadParticleTextures()
{
    using enum particle_shape;
    LoadScenery();

    particle_texture_set& set = particle_textures;
    // Has to be set before the flies, which fall back on it when their own image is absent.
    set.particle = ImageOr("particle", dot);
    set.bparticle = BuiltIn("bparticle", dot);
    for (int index = 0; int& fly : set.fly) {
        const int image = R_LoadParticleTexture(COM_Format("fly%d", index++));
        fly = image != 0 ? image : set.particle;
    }
    set.fglow = ImageOr("fglow", dot, "flareglow");
    for (int index = 0; const particle_shape puff : {puff1, puff2, puff3, puff4}) {
        set.smoke[index] = ImageOr(COM_Format("smoke%d", index + 1), puff);
        set.b_smoke[index] = BuiltIn(COM_Format("b_smoke%d", index + 1), puff);
        index++;
    }
    set.blood = ImageOr("blood", blood);
    set.bubble = ImageOr("bubble", bubble);
    for (int index = 0; const char* name : {"snow", "snow1", "snow2"})
        set.snow[index++] = ImageOr(name, snowflake);
    set.rain = ImageOr("rain_tex", rain, "rain");
    set.fire = R_LoadParticleTexture("fire");
    // Three tries in order: particle/fire, then particle/flama, then a generated dot under the
    // identifier "fire".
    if (set.fire == 0)
        set.fire = ImageOr("flama", dot, "fire");
    for (int index = 0; int& frame : set.fire_cycle)
        frame = ImageOr(COM_Format("fcycle%d", index++), dot, "fire");
    set.flare = ImageOr("flare", flare);
    set.bolt = ImageOr("bolt", flare);
    set.money = ImageOr("money", money);
    set.flama = ImageOr("flama", flame);
    set.circle = ImageOr("circle", ring);
    set.focus = ImageOr("focus", focus);
    for (int number = 1; int& zing : set.zing)
        zing = ImageOr(COM_Format("zing%d", number++), focus);
}

int R_PickParticleTexture(texture_class kind)
{
    const particle_texture_set& set = particle_textures;
    switch (kind) {
    case texture_class::fire: return PickFireTexture();
    case texture_class::smoke_or_dot: return Coin() ? set.particle : set.smoke[Coin()];
    case texture_class::snow: return std::array{set.snow[0], set.snow[1], set.snow[2], set.rain}[Below(3)];
    case texture_class::zing: return set.zing[Below(3)];
    case texture_class::smoke:
        // The mask gives 0 to 3, one for each entry: 2, for example, is the second loadable smoke
        // and 3 its generated twin.
        return std::array{set.smoke[0], set.b_smoke[0], set.smoke[1], set.b_smoke[1]}[COM_Rand() & 3];
    case texture_class::built_in_smoke: return set.b_smoke[Below(3)];
    case texture_class::fly: return set.fly[Below(2)];
    }
    return set.particle;
}

int R_PlaceholderTexture()
{
    // The result is still 0 when neither texture has been loaded.
    return particle_textures.particle != 0 ? particle_textures.particle : detail_texture;
}
