// The keys of a map's world entity that set up its look: sky box, fog and texture wads.
#include <algorithm>

#include "core/console.h"
#include "core/resources/loaders.h"
#include "core/resources/upcalls.h"
#include "core/resources/wad.h"
#include "core/text.h"

namespace {

constexpr const char* FOG_COLOR_VARIABLES[] = {"gl_fogred", "gl_foggreen", "gl_fogblue"};

constexpr std::pair<std::string_view, const char*> FOG_KEYS[] = {
    {"_fog_end", "gl_fogend"},    {"_fog_start", "gl_fogstart"}, {"fog_red", "gl_fogred"},
    {"fog_green", "gl_foggreen"}, {"fog_blue", "gl_fogblue"},
};

// A dedicated server has no fog variables.
void SetFog(const char* variable, float value)
{
    if (Cvar_FindVar(variable) && std::isfinite(value))
        Cvar_Set(variable, COM_Format("%f", value));
}

// The channels that the text leaves out stay as they are.
void SetFogColor(const char* text, bool after_density, float full_scale)
{
    vec3 color;
    const int count = std::sscanf(text, after_density ? "%*f %f %f %f" : "%f %f %f", &color.x, &color.y, &color.z);
    for (int channel = 0; channel < count; channel++)
        SetFog(FOG_COLOR_VARIABLES[channel], color[channel] / full_scale);
}

// The folders in the list are those of the map maker's machine; only the file names count.
void LoadWads(std::string_view list)
{
    while (!list.empty()) {
        const std::string_view item = list.substr(0, list.find(';'));
        list.remove_prefix(std::min(item.size() + 1, list.size()));
        const std::string file_name(item.substr(item.find_last_of("\\/:") + 1));
        if (file_name.empty())
            continue;
        const std::string path = COM_Format("%s/%s", gl_themefolder.string, file_name.c_str());
        Con_Printf(" *Loading wad data '%s'  \n", path.c_str());
        W_LoadTextureWadFile(path, false);
    }
}

void ApplyKey(std::string_view key, const std::string& value)
{
    if (key == "sky" || key == "skyname" || key == "_skybox" || key == "vlsky")
        R_SetSkyBox(value);
    else if (key == "fog")
        SetFogColor(value.c_str(), true, 1);
    else if (key == "_fog_color")
        SetFogColor(value.c_str(), false, 100);
    else if (key == "wad")
        LoadWads(value);
    for (const auto& [fog_key, variable] : FOG_KEYS) {
        if (key == fog_key)
            SetFog(variable, COM_Atof(value));
    }
}

}  // namespace

void CL_ReadWorldKeys(const char* entities)
{
    R_SetSkyBox("");
    const char* text = COM_Parse(entities);
    if (!text || com_token[0] != '{')
        return;
    while ((text = COM_Parse(text)) && com_token[0] != '}') {
        std::string key = com_token;
        key.erase(key.find_last_not_of(' ') + 1);
        if (!(text = COM_Parse(text)))
            return;
        ApplyKey(key, com_token);
    }
}
