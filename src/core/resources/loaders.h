// The loaders of each model format, for the registry. They throw damaged_data for what they have no message of their
// own for.
#pragma once

#include <vector>

#include "core/byte_reader.h"
#include "core/resources/model.h"

// False, with a message, for a map of an unknown version.
bool Mod_LoadBrushModel(model_t& model, byte_span file);

// Whether the file begins with a version of map that the loader takes.
bool Mod_HasMapVersion(byte_span file);

void Mod_LoadAliasModel(model_t& model, byte_span file);
void Mod_LoadV2AliasModel(model_t& model, byte_span file);
void Mod_LoadV3Model(model_t& model, byte_span file);
void Mod_LoadSpriteModel(model_t& model, byte_span file);

// The file that stands in for every model that is only an effect.
std::vector<byte> Mod_BuiltInEffectFile();

// The glow, effect, corona and lighting flags that follow from the model's name.
void Mod_SetEffectFlagsByName(model_t& model);

// Parts of the map loader.

// A refusal in the words that the engine has always used for it, with no lump named before them.
struct worded_damage : damaged_data {
    using damaged_data::damaged_data;
};

void CL_ReadWorldKeys(const char* entities);
void Mod_LoadTextures(model_t& map, byte_span lump);
void Mod_LoadLighting(model_t& map, byte_span lump);
