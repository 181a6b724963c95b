// The commands with which an artist looks through a model's frames, on a map that has a "viewthing" entity.

#include <algorithm>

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

// Shows the nearest frame that the model has. Null when there is no model.
model_t* ShowFrame(edict_t* thing, float frame)
{
    model_t** shown = ShownModel(thing);
    if (!shown || !*shown)
        return nullptr;
    thing->fields.frame = static_cast<float>(std::clamp(Truncate(frame), 0, std::max(0, (*shown)->numframes - 1)));
    return *shown;
}

void PrintFrameName(model_t* model, int frame)
{
    if (model->type != model_type::alias)
        return;
    const void* mesh = Mod_Extradata(model);
    Con_Printf("frame %i: %s\n", frame,
               model->alias_generation == 1 ? static_cast<const alias_header_t*>(mesh)->frames[frame].name
                                            : static_cast<const alias_v2_header_t*>(mesh)->frames[frame].name);
}

void StepFrame(float step)
{
    edict_t* thing = FindViewThing();
    if (!thing)
        return;
    if (model_t* model = ShowFrame(thing, thing->fields.frame + step))
        PrintFrameName(model, Truncate(thing->fields.frame));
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
    if (edict_t* thing = FindViewThing())
        ShowFrame(thing, COM_Atof(Cmd_Argv(1)));
}

void Host_ViewNext_f()
{
    StepFrame(1);
}

void Host_ViewPrev_f()
{
    StepFrame(-1);
}
