// Built-ins that make, dress, find and remove entities, and set up the level.
#include "core/command.h"
#include "core/console.h"
#include "core/resources/model.h"
#include "core/text.h"
#include "server/server.h"
#include "server/vm/builtins.h"
#include "server/vm/entity_motion.h"
#include "server/vm/interpreter.h"
#include "server/vm/precache.h"
#include "server/vm/strings.h"
#include "server/world.h"

namespace {

// The byte offset of the field that a parameter names.
int ParmField(int parm)
{
    // A field is a number of words from the start of an entity's fields. The limit is the size of
    // one entity, so the offset returned always lies within it.
    const int field = PR_Parm<std::int32_t>(parm);
    if (field < 0 || field >= sv_entities.field_words)
        PR_ProgramError("bad field value %d", field);
    return field * WORD_SIZE;
}

// Returns only for a name in the precache list; any other is a program error, so callers can use
// the index without a test.
int PrecachedModel(const char* name)
{
    const std::optional<int> index = ED_FindModel(name);
    if (!index)
        PR_ProgramError("no precache: %s\n", name);
    return *index;
}

// The test keeps only the pointer to the text, so it must be used up within the same built-in
// call, as ReturnNext and ReturnChain do. The field is a byte offset from ParmField.
auto HasText(int field, const char* text)
{
    return [=](const edict_t& entity) {
        return std::strcmp(PR_String(PR_ReadValue<string_t>(ED_FieldBytes(&entity) + field)), text) == 0;
    };
}

// The first entity in use after that of parameter 0 that passes the test, or else the world.
template <typename Test>
void ReturnNext(Test test)
{
    // The search begins behind the given entity, so game logic can pass the last result back in to
    // go on. The world starts a search as parameter and ends it as result.
    for (const edict_t& entity : sv_entities.After(PR_ParmEntity(0)->number))
        if (!entity.is_free && test(entity))
            return PR_Return(entity.reference);
    PR_Return(entity_t::world);
}

// All that pass the test, linked from the highest number down.
template <typename Test>
void ReturnChain(Test test)
{
    // Every search links through the same chain field, so a new one relinks entities that an older
    // chain still runs through.
    entity_t head = entity_t::world;
    // Each match points to the one found before it. With matches 2, 5 and 9, entity 2 points to
    // the world, 5 to 2 and 9 to 5, and 9 is returned.
    for (edict_t& entity : sv_entities.After(0))
        if (!entity.is_free && test(entity))
            entity.fields.chain = std::exchange(head, entity.reference);
    PR_Return(head);
}

void PF_spawn()
{
    PR_Return(ED_Alloc()->reference);
}

void PF_remove()
{
    edict_t* entity = PR_ParmEntity(0);
    // PF_error does not return, so the world never reaches ED_Release.
    if (entity->number == 0) {
        Con_Printf("Tries to remove world!\n");
        PF_error();
    }
    ED_Release(entity);
}

void PF_copyentity()
{
    // Parameter 0 is the source and parameter 1 the target. Using memmove keeps the copy valid
    // when both are the same entity.
    std::memmove(ED_FieldBytes(PR_ParmEntity(1)), ED_FieldBytes(PR_ParmEntity(0)), sv_entities.field_words * WORD_SIZE);
}

void PF_setorigin()
{
    SV_SetEntityOrigin(PR_ParmEntity(0), PR_ParmVector(1));
}

void PF_setsize()
{
    PF_SetBounds(PR_ParmEntity(0), PR_ParmVector(1), PR_ParmVector(2));
}

void PF_setmodel()
{
    edict_t* entity = PR_ParmEntity(0);
    // The name may be exchanged here, so this has to happen before the lookup: index, name and
    // bounds must all belong to the same model.
    const char* name = ED_PreferParticleFire(PR_ParmString(1));
    const int index = PrecachedModel(name);

    // The list's own copy outlasts a name that game logic has put together.
    const char* lasting_name = PR_IsHeapText(sv.model_precache[index]) ? sv.model_precache[index] : name;
    entity->fields.model = index == 0 ? string_t::none : PR_StringValue(lasting_name);
    entity->fields.model_index = static_cast<float>(index);
    // Where the list has no model at this index, the bounds below become zero.
    const model_t* model = sv.models[index];
    PF_SetBounds(entity, model ? model->mins : vec3{}, model ? model->maxs : vec3{});
}

void PF_tostatic()
{
    edict_t* entity = PR_ParmEntity(0);
    // The message is written from the entity's fields, so it has to come before the release. A
    // model that is not precached ends the program first.
    ED_WriteStaticModel(entity, PrecachedModel(PR_String(entity->fields.model)));
    ED_Release(entity);
}

void PF_nextentity()
{
    ReturnNext([](const edict_t&) { return true; });
}

void PF_Find()
{
    ReturnNext(HasText(ParmField(1), PR_ParmString(2)));
}

void PF_findinradius()
{
    ReturnChain([center = PR_ParmVector(0), radius = PR_ParmFloat(1)](const edict_t& entity) {
        // The distance is taken to the middle of the entity's box, and one exactly at the radius
        // still counts. Entities that are SOLID_NOT are left out.
        return entity.fields.solid != SOLID_NOT && VectorLength(center - SV_BoxCenter(&entity)) <= radius;
    });
}

void PF_findchain()
{
    const char* text = PR_ParmString(1);
    // An empty text would match every entity whose field is empty, so it gives an empty chain
    // instead.
    if (*text == '\0')
        return PR_Return(entity_t::world);
    ReturnChain(HasText(ParmField(0), text));
}

void PF_findchainfloat()
{
    ReturnChain([field = ParmField(0), number = PR_ParmFloat(1)](const edict_t& entity) {
        return PR_ReadValue<float>(ED_FieldBytes(&entity) + field) == number;
    });
}

void PF_edictstats()
{
    const entity_counts counts = ED_Count();
    // Selectors 0 to 3 pick from this list in order. Any other, such as 4 or -1, gives the count
    // of stepping entities.
    const int selectable[] = {sv_entities.num_edicts, counts.in_use, counts.with_model, counts.solid};
    const int selector = PR_ParmInt(0);
    const bool is_listed = selector >= 0 && selector < std::ssize(selectable);
    PR_ReturnFloat(static_cast<float>(is_listed ? selectable[selector] : counts.stepping));
}

// The values are compared as floats, which serves for entities too.
void PF_targetcheck()
{
    const float wanted = PR_ParmFloat(1);
    // Zero stands for no entity, and an entity is no target of itself.
    if (PR_ParmFloat(0) == wanted || PR_ParmFloat(0) == 0 || wanted == 0)
        return PR_ReturnFloat(0);

    const edict_t* entity = PR_ParmEntity(0);
    // Bit 0 of the whole part belongs to the first target, bit 1 to the second, and so on. With 5,
    // a match on the first or third target returns 2 and one on the second returns 1.
    int marks = Truncate(pr_fields.chat_time.Get(entity));
    for (const optional_field<float>& target : pr_fields.targets) {
        if (target.Get(entity) == wanted)
            return PR_ReturnFloat(marks & 1 ? 2 : 1);
        marks >>= 1;
    }
    PR_ReturnFloat(0);
}

// Hands parameter 0 back as the result. The model and sound precaches end with it for the same
// result, and slots 68 and 77 do nothing else.
void PF_precache_noop()
{
    PR_Return(PR_Parm<string_t>(0));
}

void PF_precache_model()
{
    ED_PrecacheModelName(PR_ParmString(0));
    PF_precache_noop();
}

void PF_precache_sound()
{
    ED_PrecacheSoundName(PR_ParmString(0));
    PF_precache_noop();
}

void PF_lightstyle()
{
    const int style = PR_ParmInt(0);
    if (style < 0 || style >= MAX_LIGHTSTYLES)
        PR_ProgramError("bad light style %d", style);
    const char* pattern = sv.light_styles[style] = PR_ParmString(1);
    // Until the server is active the pattern is only stored, and no client is sent a message.
    if (sv.state != server_state::active)
        return;

    for (client_t& client : sv_persistent.Clients()) {
        if (client.active || client.spawned) {
            MSG_WriteByte(client.message, svc_lightstyle);
            MSG_WriteByte(client.message, style);
            MSG_WriteString(client.message, pattern);
        }
    }
}

void PF_changelevel()
{
    const char* map = PR_ParmString(0);
    // The name goes into the command without quotes, so a semicolon is refused too. The flag is
    // set only once the name has passed: a bad name does not use up the change, and after a good
    // one further calls add no command.
    if (!PR_IsQuotable(map) || std::strchr(map, ';'))
        Con_Printf("PF_changelevel: bad map name\n");
    else if (!std::exchange(sv_persistent.changelevel_issued, true))
        Cbuf_AddText(COM_Format("changelevel %s\n", map));
}

void PF_loadspawnparms()
{
    const client_t* client = PR_ParmClient(0);
    if (!client)
        PR_ProgramError("Entity is not a client");
    pr_globals->spawn_parms = client->spawn_parms;
}

// Some slots share a function: 20 and 75 both precache a model, 19 and 76 a sound.
constexpr builtin_row ROWS[] = {
    {2, PF_setorigin},      {3, PF_setmodel},        {4, PF_setsize},          {14, PF_spawn},
    {15, PF_remove},        {18, PF_Find},           {19, PF_precache_sound},  {20, PF_precache_model},
    {22, PF_findinradius},  {35, PF_lightstyle},     {47, PF_nextentity},      {68, PF_precache_noop},
    {69, PF_tostatic},      {70, PF_changelevel},    {75, PF_precache_model},  {76, PF_precache_sound},
    {77, PF_precache_noop}, {78, PF_loadspawnparms}, {91, PF_edictstats},      {180, PF_targetcheck},
    {400, PF_copyentity},   {402, PF_findchain},     {403, PF_findchainfloat},
};

}  // namespace

constinit builtin_list ENTITY_BUILTINS = ROWS;
