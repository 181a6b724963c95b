// scripts/models.txt: the effects and lighting flags that a game gives to models.
#include <algorithm>

#include "core/console.h"
#include "core/resources/model.h"
#include "core/resources/script_reader.h"
#include "core/resources/scripts.h"
#include "core/text.h"

namespace {

// Reads the blocks of models.txt into a list of records, and copies the settings of a matching
// record into a model. R_LoadModelScripts empties and refills the list, and ReadKeyword turns the
// words of a block into fields of its newest record. R_ApplyModelScript searches that same list by
// name, so it finds nothing until a load has run. Settings pass from record to model in
// R_CopyModelScript, where some replace the model's own and others give way to them.
struct mscript_t {
    std::string name;
    // Stays empty without a "corona" keyword, so that the model's own size can be told from a
    // scripted 0.
    std::optional<int> corona_size;
    std::uint64_t switches = 0;
    // The first two gather bits over repeated "effects" lines; the third is a plain number, and
    // the last one read counts.
    std::array<float, 3> effect_words{};
    int flags = 0;
    bool fullbright = false;
    bool no_shadow = false;
};

std::vector<mscript_t> model_scripts;

struct effect_keyword {
    const char* word;
    model_effect effect;
};

// The four numbers after "glow" have no effect, and neither have use_GRASS2, use_FOOTSOUND and use_FLIES1.
constexpr effect_keyword EFFECT_KEYWORDS[] = {
    {"use_FIRE2", model_effect::missile},
    {"use_MISSILE", model_effect::missile},
    {"use_FIRELAMP", model_effect::fire_lamp},
    {"use_BLUEFIRE2", model_effect::blue_fire_flicker},
    {"use_BLUEFIRE", model_effect::blue_fire},
    {"use_DOWFIRE", model_effect::fireball},
    {"use_ENGINEFIRE2", model_effect::falling_flames},
    {"use_BIGFIRE", model_effect::big_fire},
    {"use_FOGMAKER", model_effect::fog_maker},
    {"use_FOGMAKERLITE", model_effect::fog_maker_lite},
    {"use_WATERFALL", model_effect::waterfall},
    {"use_SPARKSHOWER", model_effect::spark_shower},
    {"use_ALIENBLOOD", model_effect::alien_blood},
    {"use_BOLTFX", model_effect::bolt_sparks},
    {"use_SUN", model_effect::sun},
    {"use_LASER", model_effect::laser},
    {"use_SPIKE", model_effect::spike},
    {"glow", model_effect::lamp},
    {"use_LUX", model_effect::lamp},
    {"use_GIB", model_effect::gib},
    {"use_GRASS", model_effect::grass},
    {"use_LUX2", model_effect::candle},
    {"use_LASERBEAM", model_effect::laser_beam},
    {"use_LIGHT", model_effect::light},
    {"use_VORE", model_effect::vore},
    {"use_WALLSMOKE", model_effect::wall_smoke},
};

constexpr std::uint64_t SwitchOf(model_effect effect)
{
    // The one must be 64 bits wide, since the shift may pass 31. Effect number 3 gives 8; numbers
    // must stay below 64.
    return std::uint64_t{1} << static_cast<int>(effect);
}

void ReadKeyword(const std::string& keyword, script_reader& in, mscript_t& script)
{
    if (keyword == "corona") {
        script.corona_size = Truncate(in.Number());
    } else if (keyword == "fullbright") {
        script.fullbright = true;
    } else if (keyword == "noshadown") {
        script.no_shadow = true;
    } else if (keyword == "flags") {
        script.flags |= Truncate(in.Number());
    } else if (keyword == "effects") {
        auto& words = script.effect_words;
        // Each call also reads the next number, and a braced list runs from left to right, which
        // keeps the file's order. "effects 1 2 5" followed by "effects 4 2 7" leaves 5, 2 and 7.
        const auto combined = [&](float word) { return static_cast<float>(Truncate(word) | Truncate(in.Number())); };
        words = {combined(words[0]), combined(words[1]), in.Number()};
    }
    // The keyword arrives in lower case while the table has capitals, hence the comparison without
    // case. A word that matches nothing is skipped.
    for (const auto& [word, effect] : EFFECT_KEYWORDS) {
        if (COM_EqualNoCase(keyword, word))
            script.switches |= SwitchOf(effect);
    }
}

void R_CopyModelScript(const mscript_t& script, model_t& model)
{
    model.corona_size = script.corona_size.value_or(model.corona_size);
    model.fullbright = script.fullbright;
    model.no_shadow = script.no_shadow;
    model.script_switches = script.switches;
    std::ranges::transform(script.effect_words, model.script_effects.begin(), Truncate);
    if (script.flags != 0)
        model.flags = script.flags;
    // This must follow the assignment of script_switches above, which would wipe the added bit.
    if (script.flags != 0 || script.effect_words != std::array<float, 3>{})
        model.script_switches |= SwitchOf(model_effect::entity_effects);
}

}  // namespace

void R_LoadModelScripts()
{
    model_scripts.clear();
    script_reader in("models.txt");
    if (!in)
        return Con_Printf(" &f9000 *Failed to load mscript '%s'&r\n", in.PreferredPath().c_str());
    Con_Printf(" *Loaded mscript\n");

    while (const auto name = in.NextBlock()) {
        // The next block's name has been read by now, so 511 records are kept and the message
        // needs a 512th block.
        if (model_scripts.size() == MAX_SCRIPTS - 1)
            return Con_Printf("Only the first %i model scripts are used\n", MAX_SCRIPTS - 1);
        model_scripts.push_back({.name = *name});
        while (const auto keyword = in.NextKeyword())
            ReadKeyword(*keyword, in, model_scripts.back());
    }
}

void R_ApplyModelScript(model_t& model)
{
    for (const mscript_t& script : model_scripts) {
        if (!COM_EqualNoCase(script.name, model.name))
            continue;
        Con_DPrintf("Finishing mscript for %s\n", script.name.c_str());
        R_CopyModelScript(script, model);
        // An effect that the model already has is kept, though the script's switches are copied
        // all the same.
        if (model.effect == model_effect::none)
            model.effect = model_effect::scripted;
        return;
    }
}
