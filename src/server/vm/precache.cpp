// What a level declares while it loads.
#include "server/vm/precache.h"

#include "core/console.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "core/resources/model.h"
#include "core/text.h"
#include "server/messages.h"
#include "server/vm/interpreter.h"
#include "server/vm/upcalls.h"

namespace {

constexpr int STATIC_MODEL_SIZE = 14;
constexpr int STATIC_SOUND_SIZE = 10;

constexpr std::pair<std::string_view, std::string_view> PARTICLE_FIRES[] = {
    {"progs/flame.mdl", "progs/fire.mdl"},
    {"progs/flame2.mdl", "progs/fire2.mdl"},
    {"progs/flame3.mdl", "progs/fire2.mdl"},
};

void PR_RejectBlankString(const char* text)
{
    if (COM_IsSeparator(text[0]))
        PR_ProgramError("Bad string");
}

// The entry that holds the name, or else the first free one, or else the size of the list.
std::size_t PlaceInList(std::span<const char* const> list, std::string_view name)
{
    std::size_t index = 0;
    while (index < list.size() && list[index] && list[index] != name)
        ++index;
    return index;
}

// The name is copied, since game logic may have made it in a buffer that it uses again.
int AddToList(std::span<const char*> list, const char* name, const char* overflow_message)
{
    if (sv.state != server_state::loading)
        PR_ProgramError("PF_Precache_*: Precache can only be done in spawn functions");
    PR_RejectBlankString(name);

    const std::size_t index = PlaceInList(list, name);
    if (index == list.size())
        PR_ProgramError("%s", overflow_message);
    if (!list[index])
        list[index] = Hunk_CopyString(name, "precache");
    return static_cast<int>(index);
}

void WriteStatic(server_message kind, const edict_t* entity, int model_index)
{
    const entity_fields& fields = entity->fields;
    MSG_WriteByte(ED_SignonWithRoom(STATIC_MODEL_SIZE), kind);
    SV_WriteEntityState(sv.signon, {.origin = fields.origin,
                                    .angles = fields.angles,
                                    .model_index = static_cast<std::uint16_t>(model_index),
                                    .frame = static_cast<std::uint16_t>(Truncate(fields.frame)),
                                    .colormap = static_cast<byte>(Truncate(fields.colormap)),
                                    .skin = static_cast<byte>(Truncate(fields.skin))});
}

// Game logic may name a file that the game lacks: that ends its game, not the program. A file that its loader
// refuses leaves the entry without a model, as the loader has said why. Inline models are looked for elsewhere.
model_t* LoadPrecachedModel(const char* name)
{
    model_t* model = Mod_LoadByName(name, false);
    if (!model && name[0] != '*' && !COM_FileExists(name))
        PR_ProgramError("Mod_NumForName: %s not found", name);
    return model;
}

}  // namespace

int ED_PrecacheModelName(const char* name)
{
    const int index = AddToList(sv.model_precache, ED_PreferParticleFire(name), "PF_precache_model: overflow");
    if (!sv.models[index])
        sv.models[index] = LoadPrecachedModel(sv.model_precache[index]);
    return index;
}

int ED_PrecacheSoundName(const char* name)
{
    return AddToList(sv.sound_precache, name, "PF_precache_sound: overflow");
}

std::optional<int> ED_FindModel(std::string_view name)
{
    const std::size_t index = PlaceInList(sv.model_precache, name);
    if (index == sv.model_precache.size() || !sv.model_precache[index])
        return std::nullopt;
    return static_cast<int>(index);
}

const char* ED_PreferParticleFire(const char* name)
{
    for (const auto& [flame, fire] : PARTICLE_FIRES)
        if (gl_particle_fire.Enabled() && flame == name)
            if (const std::optional<int> index = ED_FindModel(fire))
                return sv.model_precache[*index];
    return name;
}

sizebuf& ED_SignonWithRoom(int size)
{
    if (sv.signon.Room() < size)
        PR_ProgramError("the sign-on buffer is full");
    return sv.signon;
}

void ED_WriteStaticModel(const edict_t* entity, int model_index)
{
    WriteStatic(svc_spawnstatic, entity, model_index);
}

void ED_WriteStaticModelAlpha(const edict_t* entity, int model_index, int alpha)
{
    WriteStatic(svc_spawnstaticalpha, entity, model_index);
    MSG_WriteByte(ED_SignonWithRoom(1), alpha);
}

void ED_WriteStaticSound(const vec3& origin, const char* sample, float volume, float attenuation)
{
    const int index = SV_SoundPrecacheIndex(sample);
    if (index == 0) {
        Con_Printf("no precache: %s\n", sample);
        return;
    }
    sizebuf& signon = ED_SignonWithRoom(STATIC_SOUND_SIZE);
    MSG_WriteByte(signon, svc_spawnstaticsound);
    MSG_WritePosition(signon, origin);
    MSG_WriteByte(signon, index);
    MSG_WriteByte(signon, Truncate(volume * DEFAULT_SOUND_VOLUME));
    MSG_WriteByte(signon, Truncate(attenuation * SOUND_ATTENUATION_STEPS));
}
