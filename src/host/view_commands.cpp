// The commands with which an artist looks through a model's frames, on a map that has a "viewthing" entity.

#include <algorithm>
#include <vector>

#include "client/state.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/resources/mesh.h"
#include "core/resources/model.h"
#include "core/text.h"
#include "host/command_handlers.h"
#include "server/entity_kinds.h"

namespace {

edict_t* FindViewThing()
{
    for (edict_t& entity : sv_entities.All()) {
        if (!entity.is_free && SV_HasClassName(&entity, "viewthing"))
            return &entity;
    }
    Con_Printf("No viewthing on map\n");
    return nullptr;
}

// The entry of the client's table that the entity is drawn with. Only the local view follows a change of it.
model_t** ShownModel(const edict_t* thing)
{
    const int index = Truncate(thing->fields.model_index);
    return index > 0 && index < MAX_MODELS ? &cl.model_precache[index] : nullptr;
}

// Shows the nearest of the frames and returns it.
int ShowFrame(edict_t* thing, float frame, int frame_count)
{
    const int shown = std::clamp(Truncate(frame), 0, std::max(0, frame_count - 1));
    thing->fields.frame = static_cast<float>(shown);
    return shown;
}

// The names of a mesh's frames, as its data has them: reading it may load it again, from a file with fewer frames than
// the model had. Pointers into the cache, valid until its next allocation.
std::vector<const char*> FrameNames(model_t* model)
{
    const void* mesh = Mod_Extradata(model);
    std::vector<const char*> names;
    const auto take = [&](const auto& frames) {
        for (const auto& frame : frames)
            names.push_back(frame.name);
    };
    if (model->alias_generation == 1)
        take(static_cast<const alias_header_t*>(mesh)->frames);
    else
        take(static_cast<const alias_v2_header_t*>(mesh)->frames);
    return names;
}

void StepFrame(float step)
{
    edict_t* thing = FindViewThing();
    if (!thing)
        return;
    model_t** shown = ShownModel(thing);
    if (!shown || !*shown)
        return;
    model_t* model = *shown;
    const float frame = thing->fields.frame + step;
    if (model->type != model_type::alias) {
        ShowFrame(thing, frame, model->numframes);
        return;
    }
    const std::vector<const char*> names = FrameNames(model);
    const int number = ShowFrame(thing, frame, static_cast<int>(names.size()));
    Con_Printf("frame %i: %s\n", number, names[number]);
}

// A file larger than any model can be is refused here, where loading it would end the game.
bool RefuseTooLarge(const char* name)
{
    const std::optional<file_stream> file = COM_FOpenFile(name);
    if (!file || file->Length() <= MAX_GAME_FILE_SIZE)
        return false;
    Con_Printf("%s is too large: %lld bytes, where %lld fit\n", name, static_cast<long long>(file->Length()),
               static_cast<long long>(MAX_GAME_FILE_SIZE));
    return true;
}

}  // namespace

void Host_ViewModel_f()
{
    edict_t* thing = FindViewThing();
    if (!thing)
        return;
    if (RefuseTooLarge(Cmd_Argv(1)))
        return;
    model_t* model = Cmd_Argc() > 1 ? Mod_LoadByName(Cmd_Argv(1), false) : nullptr;
    if (!model)
        return Con_Printf("Can't load %s\n", Cmd_Argv(1));
    thing->fields.frame = 0;
    if (model_t** shown = ShownModel(thing))
        *shown = model;
}

void Host_ViewFrame_f()
{
    edict_t* thing = FindViewThing();
    if (!thing)
        return;
    if (model_t** shown = ShownModel(thing); shown && *shown)
        ShowFrame(thing, COM_Atof(Cmd_Argv(1)), (*shown)->numframes);
}

void Host_ViewNext_f()
{
    StepFrame(1);
}

void Host_ViewPrev_f()
{
    StepFrame(-1);
}
