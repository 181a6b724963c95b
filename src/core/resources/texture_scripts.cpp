// scripts/textures.txt: the effects that surfaces get from the names of their textures.
#include "core/console.h"
#include "core/resources/model.h"
#include "core/resources/script_reader.h"
#include "core/resources/scripts.h"
#include "core/resources/texture.h"
#include "core/text.h"

// Reads the blocks of textures.txt into a fixed table of scripts and gives out indexes into it by
// texture name. R_LoadTextureScripts empties the table, fills it from slot 1 up and then turns
// stage names into indexes, so lookups find nothing until it has run. The images and models that a
// script names are loaded when a lookup finds it, together with those of the stages linked after
// it. Index 0 stands for no script and ends a chain of stages.
std::array<rscript_t, MAX_SCRIPTS> texture_scripts;

namespace {

struct switch_keyword {
    const char* word;
    bool rscript_t::*flag;
};

constexpr switch_keyword SWITCH_KEYWORDS[] = {
    {"water", &rscript_t::water},
    {"nodraw", &rscript_t::no_draw},
    {"fullbrights", &rscript_t::fullbrights},
    {"istele", &rscript_t::teleporter},
    {"issky", &rscript_t::sky},
    {"islava", &rscript_t::liquid},
    {"iswater", &rscript_t::liquid},
    {"fsnow", &rscript_t::snow},
    {"frain", &rscript_t::rain},
    {"flight", &rscript_t::light},
    {"ftele", &rscript_t::teleport_effect},
};

void ReadAnimation(script_reader& in, rscript_t& script)
{
    const int count = Truncate(in.Number());
    script.animated = true;
    // A second anim in the same block replaces the frames of the first instead of adding to them.
    script.frames.clear();
    for (int frame = 0; frame < count && frame < MAX_SCRIPT_FRAMES; frame++)
        script.frames.push_back({in.Word()});
}

void ReadSetting(script_reader& in, rscript_t& script)
{
    const std::string setting = COM_Lowercase(in.Word());
    // Read before the setting is recognised, so that an unknown one still takes its number out of
    // the stream.
    const float value = in.Number();
    if (setting == "alpha")
        script.alpha = value;
    else if (setting == "blendfunc")
        script.blend_function = Truncate(value);
    else if (setting == "texscale")
        script.texture_scale = value;
    else if (setting == "envmap")
        script.environment_map = Truncate(value);
    else if (setting == "animtime")
        script.animation_time = value;
}

void ReadKeyword(const std::string& keyword, script_reader& in, rscript_t& script)
{
    if (keyword == "turb") {
        script.turbulent = true;
        // Elements in braces are evaluated from left to right, which keeps the two numbers in the
        // order of the file.
        script.turbulence = {in.Number(), in.Number()};
    } else if (keyword == "turbvert") {
        script.vertex_wave = true;
        script.vertex_wave_amplitude = in.Number();  // three more follow, which nothing uses
    } else if (keyword == "grass" || keyword == "grass2") {
        // The comparison is the index: grass fills element 0 and grass2 element 1.
        script.grass[keyword == "grass2"] = {.enabled = true, .model_name = in.Word(), .density = in.Number()};
    } else if (keyword == "detail") {
        script.has_detail = true;
        script.detail_name = in.Word();
        script.detail_scale = in.Number();
    } else if (keyword == "smokefire") {
        script.smoke_fire = true;
        script.smoke_fire_number = Truncate(in.Number());
        script.smoke_fire_value = in.Number();
    } else if (keyword == "scroll") {
        script.scrolls = true;
        script.scroll = {in.Number(), in.Number()};
    } else if (keyword == "stage") {
        script.stage_name = in.Word();
    } else if (keyword == "map") {
        script.has_map = true;
        script.image_name = in.Word();
    } else if (keyword == "anim") {
        ReadAnimation(in, script);
    } else if (keyword == "set") {
        ReadSetting(in, script);
    }
    // The flags are or-ed because two words share one. For "islava" the row of "iswater" comes
    // later, and a plain assignment there would clear liquid again.
    for (const auto& [word, flag] : SWITCH_KEYWORDS)
        script.*flag |= keyword == word;
}

// Slot 0 has the empty name.
int IndexOf(std::string_view name)
{
    // The first match wins, so the empty name gives 0 although unfilled slots are nameless too,
    // and of two scripts with one name the earlier is used.
    for (int index = 0; index < MAX_SCRIPTS; index++) {
        if (COM_EqualNoCase(texture_scripts[index].name, name))
            return index;
    }
    return 0;
}

// A link that would close a ring of stages is left out.
void LinkStages()
{
    // Links made so far hold no ring, so each walk ends. If 1 names 2 and 2 names 1, slot 1 gets
    // its link first; the walk for slot 2 then goes from 1 to 2, meets itself, and slot 2 gets 0.
    for (int index = 1; index < MAX_SCRIPTS; index++) {
        const int stage = IndexOf(texture_scripts[index].stage_name);
        int reached = stage;
        while (reached != 0 && reached != index)
            reached = texture_scripts[reached].stage;
        texture_scripts[index].stage = reached == 0 ? stage : 0;
    }
}

// Before any game exists there is no game for a damaged model to end, so it is left out after its message.
enum class grass_loading { during_a_level, at_start_up };

void R_LoadScriptTextures(rscript_t& script, grass_loading when)
{
    if (script.image_name.empty())
        script.image_name = script.name;
    for (script_frame& frame : script.frames)
        frame.texture_number = GL_LoadImageTexture(frame.image_name, false, true);
    script.texture_number = GL_LoadImageTexture(script.image_name, false, true);
    for (script_grass& grass : script.grass) {
        if (grass.enabled) {
            grass.model = when == grass_loading::at_start_up ? Mod_LoadOrLeaveOut(grass.model_name)
                                                             : Mod_LoadByName(grass.model_name, false);
            // A grass whose model is null is switched off, and stays off until the scripts are
            // read again.
            grass.enabled = grass.model != nullptr;
        }
    }
    if (script.has_detail) {
        script.detail_texture = GL_LoadImageTexture(script.detail_name, false, true);
        script.has_detail = script.detail_texture != 0;
    }
}

int FindTextureScript(std::string_view name, grass_loading when)
{
    const int index = IndexOf(name);
    // Ends because LinkStages leaves no rings; index 0 loads nothing.
    for (int stage = index; stage != 0; stage = texture_scripts[stage].stage)
        R_LoadScriptTextures(texture_scripts[stage], when);
    return index;
}

}  // namespace

void R_LoadTextureScripts()
{
    // Emptied before the file is opened, so that a failed load leaves no old scripts behind.
    texture_scripts.fill({});
    script_reader in("textures.txt");
    if (!in)
        return Con_Printf(" &f9000 *Failed to load Rscript &r\n");
    Con_Printf(" *Loaded Rscript\n");

    for (int index = 1; const auto name = in.NextBlock(); index++) {
        // Tested only once a further block has been found, so a file that exactly fills the table
        // gives no message.
        if (index == MAX_SCRIPTS) {
            Con_Printf("Only the first %i texture scripts are used\n", MAX_SCRIPTS - 1);
            break;
        }
        texture_scripts[index].name = *name;
        while (const auto keyword = in.NextKeyword())
            ReadKeyword(*keyword, in, texture_scripts[index]);
    }
    // Has to wait for the last block, since a stage may name a script that stands later in the
    // file.
    LinkStages();
}

int R_FindTextureScript(std::string_view name)
{
    return FindTextureScript(name, grass_loading::during_a_level);
}

int R_FindStartUpTextureScript(std::string_view name)
{
    return FindTextureScript(name, grass_loading::at_start_up);
}
