// The glows, effects and lighting flags that models get from their file names alone.
#include <optional>

#include "core/resources/loaders.h"

namespace {

// Names are under progs/, and one that ends in '*' is a prefix. A rule sets only what it mentions.
struct name_rule {
    // Slots that a rule leaves unused hold empty names, which IsNamed never matches.
    std::array<std::string_view, 4> names;
    // An empty optional leaves the model's value as it is, which a plain 0 could not express.
    std::optional<model_effect> effect;
    std::optional<int> corona;
    std::optional<float> glow_radius;
    std::optional<vec3> glow_color;
    std::optional<monster_kind> monster;
};

using enum model_effect;

// The first of three tables, so what it sets can be replaced by the next two. progs/bolt.mdl takes
// its radius of 24 here, its colour from GLOW_COLORS, and its effect and corona of 10 from
// EFFECTS.
constexpr name_rule GLOW_SIZES[] = {
    {.names = {"fire.spr"}, .effect = big_fire, .corona = 10},
    {.names = {"s_explod.spr"}, .effect = explosion, .corona = 10},
    {.names = {"missile.mdl", "multimisil.mdl", "plasma.mdl"}, .glow_radius = 6},
    {.names = {"glow_*", "bolt*", "laser.mdl"}, .glow_radius = 24},
    {.names = {"floater.mdl"}, .glow_radius = 94},
    {.names = {"fx_enginefire.mdl", "fx_ffire.mdl"}, .glow_radius = 30},
    {.names = {"star2.mdl"}, .glow_radius = 10},
};

// Only a colour is given to models whose radius GLOW_SIZES has set; the last two rules bring their
// own radius, as their names are not in that table.
constexpr name_rule GLOW_COLORS[] = {
    {.names = {"missile.mdl"}, .glow_color = vec3{0.7f, 0.49f, 0.28f}},
    {.names = {"plasma.mdl"}, .glow_color = vec3{0, 0.7f, 0}},
    {.names = {"bolt.mdl", "fx_enginefire.mdl", "fx_ffire.mdl", "laser.mdl"}, .glow_color = vec3{0.2f, 0.06f, 0.06f}},
    {.names = {"bolt2.mdl", "floater.mdl", "star2.mdl", "bolt3.mdl"}, .glow_color = vec3{0.06f, 0.06f, 0.2f}},
    {.names = {"gexp.mdl"}, .glow_radius = 20, .glow_color = vec3{0.7f, 0.49f, 0.28f}},
    {.names = {"flare.spr", "bigflare.spr"}, .glow_radius = 40, .glow_color = vec3{0.7f, 0.7f, 0.7f}},
};

// Only the first match counts, so a longer prefix must stand above a shorter one that covers it.
// progs/flame2.mdl becomes large_fire; if the rule for fire* and flame* came first, it would
// become fire_lamp.
constexpr name_rule EFFECTS[] = {
    {.names = {"missile.mdl"}, .effect = missile},
    {.names = {"fire2*", "flame2*"}, .effect = large_fire, .corona = 90},
    {.names = {"fire*", "flame*"}, .effect = fire_lamp, .corona = 90},
    {.names = {"quaddama.mdl"}, .corona = 90},
    {.names = {"lavaball.mdl"}, .effect = falling_flames, .corona = 220},
    {.names = {"bolt.mdl"}, .effect = flame_trail, .corona = 10},
    {.names = {"k_spike.mdl"}, .effect = flame_trail, .corona = 40},
    {.names = {"floater.mdl", "star2.mdl"}, .effect = blue_fire},
    {.names = {"bolt2.mdl"}, .effect = bolt_sparks},
    {.names = {"s_spike.mdl", "spike.mdl"}, .effect = spike},
    {.names = {"laser.mdl"}, .effect = laser},
    {.names = {"s_light.spr"}, .effect = laser, .corona = 100, .glow_radius = 20, .glow_color = vec3{0.8f, 0.8f, 0.8f}},
    {.names = {"glow_*"}, .effect = glow},
    {.names = {"multimisil.mdl"}, .effect = blue_fire_flicker},
    {.names = {"gib*"}, .effect = gib},
    {.names = {"grx_*"}, .effect = grass},
    {.names = {"candle*", "lantern*"}, .effect = candle},
    {.names = {"v_spike.mdl"}, .effect = blue_fire, .glow_radius = 10, .glow_color = vec3{0.8f, 0.2f, 0.8f}},

    {.names = {"player.mdl"}, .effect = footsteps, .monster = monster_kind::player},
    {.names = {"soldier.mdl"}, .effect = footsteps, .monster = monster_kind::soldier},
    {.names = {"enforcer.mdl"}, .effect = footsteps, .monster = monster_kind::enforcer},
    {.names = {"demon.mdl"}, .effect = footsteps, .monster = monster_kind::demon},
    {.names = {"ogre.mdl"}, .effect = footsteps, .monster = monster_kind::ogre},
    {.names = {"knight.mdl"}, .effect = footsteps, .monster = monster_kind::knight},
    {.names = {"shambler.mdl"}, .effect = footsteps, .monster = monster_kind::shambler},

    {.names = {"fx_enginefire.mdl", "fx_ffire.mdl"}, .effect = fireball},
    {.names = {"fx_enginefire2.mdl", "fx_fflux.mdl"}, .effect = falling_flames},
    {.names = {"fx_bigfire.mdl", "fx_bfire.mdl"}, .effect = big_fire},
    {.names = {"fx_fireblue.mdl", "fx_fblue.mdl"}, .effect = blue_fire},
    {.names = {"fx_fogmaker.mdl", "fx_fm.mdl"}, .effect = fog_maker},
    {.names = {"fx_sparkshower.mdl", "fx_sprks.mdl"}, .effect = spark_shower},
    {.names = {"fx_fogmakerlite.mdl", "fx_fmlit.mdl"}, .effect = fog_maker_lite},
    {.names = {"fx_waterfall.mdl", "fx_wfall.mdl"}, .effect = waterfall},
    {.names = {"fx_alien.mdl"}, .effect = alien_blood},
    {.names = {"fx_sun.mdl"}, .effect = sun},
    {.names = {"fx_lux.mdl"}, .effect = lamp},
    {.names = {"fx_xlux.mdl"}, .effect = sparking_lamp},
    {.names = {"fx_laserbeam.mdl"}, .effect = laser_beam},
    {.names = {"fx_glare.mdl"}, .effect = glare},
    {.names = {"fx_glow.mdl"}, .effect = plain_glow},
    {.names = {"fx_vore.mdl"}, .effect = vore},
    {.names = {"fx_light.mdl"}, .effect = light},
};

constexpr std::string_view FULLBRIGHT_NAMES[] = {"laser.mdl", "lavaball.mdl", "gexp.mdl", "bolt*", "flame*"};

// Fullbright models and those with a corona have no shadow either.
constexpr std::string_view SHADOWLESS_NAMES[] = {
    "boss.mdl",    "oldone.mdl", "missile.mdl", "grenade.mdl", "spike.mdl", "s_spike.mdl",
    "zom_gib.mdl", "star2.mdl",  "v_*",         "gib*",        "h_*",       "fx_*",
};

// Names are compared with their case, and a model outside progs/ matches nothing.
bool IsNamed(const model_t& model, std::span<const std::string_view> patterns)
{
    constexpr std::string_view FOLDER = "progs/";
    std::string_view name = model.name;
    // The bare folder is refused too: it would leave an empty name, equal to the unused slots of a
    // rule.
    if (!name.starts_with(FOLDER) || name == FOLDER)
        return false;
    name.remove_prefix(FOLDER.size());
    for (const std::string_view pattern : patterns) {
        // The pattern gib* is cut to gib and matches gib1.mdl, while a pattern without a star must
        // equal the whole name.
        if (pattern.ends_with('*') ? name.starts_with(pattern.substr(0, pattern.size() - 1)) : name == pattern)
            return true;
    }
    return false;
}

// Applies one rule at most, and leaves the model alone when none matches. Rules of one table are
// not merged, so a rule must hold everything that its names should get from that table.
void ApplyFirstMatch(model_t& model, std::span<const name_rule> rules)
{
    for (const name_rule& rule : rules) {
        if (!IsNamed(model, rule.names))
            continue;
        // A value that the rule lacks falls back to the model's own, which may come from an
        // earlier table.
        model.effect = rule.effect.value_or(model.effect);
        model.corona_size = rule.corona.value_or(model.corona_size);
        model.glow_radius = rule.glow_radius.value_or(model.glow_radius);
        model.glow_color = rule.glow_color.value_or(model.glow_color);
        model.monster = rule.monster.value_or(model.monster);
        return;
    }
}

}  // namespace

// Clears the glow, then lets the tables fill it in. The effect and the monster kind are not
// cleared, so without a matching rule they keep what they held before the call.
void Mod_SetEffectFlagsByName(model_t& model)
{
    model.draw_mesh = !std::string_view(model.name).starts_with("progs/fx_");
    model.glow_radius = 0;
    model.glow_color = {};
    ApplyFirstMatch(model, GLOW_SIZES);
    ApplyFirstMatch(model, GLOW_COLORS);
    ApplyFirstMatch(model, EFFECTS);

    model.fullbright = IsNamed(model, FULLBRIGHT_NAMES);
    // Must come before the corona is cleared below. progs/fire1.mdl is neither fullbright nor in
    // the shadowless list, and loses its shadow only through its corona of 90.
    model.no_shadow = model.fullbright || model.corona_size != 0 || IsNamed(model, SHADOWLESS_NAMES);
    if (model.effect == fire_lamp)
        model.corona_size = 0;  // the effect brings its own flares
}
