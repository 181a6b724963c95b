// The entity table: making it, numbering its records, and handing them out.
#include "server/vm/edict.h"

#include "core/console.h"
#include "core/error.h"
#include "core/hunk.h"
#include "core/text.h"
#include "server/server.h"
#include "server/vm/interpreter.h"
#include "server/vm/progset.h"
#include "server/world.h"

// Lays out a level's entities as an array of records beside an array of field blocks, and converts
// between numbers, records and the byte offsets that game logic holds. ED_CreateTable comes first:
// it sizes the blocks from pr_main_progset and fills sv_entities, which the rest reads. ED_Alloc
// picks a record and wipes it; ED_Release marks one free and stamps the time that the reuse rules
// later compare. PR_FindExtensionFields separately fills pr_fields with the offsets of fields that
// game logic may lack.
entity_table sv_entities;
extension_fields pr_fields;

namespace {

// A freed number rests for a while, or clients would slide the new entity over from where the old one was. Early in a
// level there are no clients yet.
struct reuse_rule {
    float early_until;
    double rest_seconds;

    bool operator()(const edict_t& entity) const
    {
        return entity.is_free && (entity.free_time < early_until || sv.time - entity.free_time > rest_seconds);
    }
};

// An entity freed at 1.5 seconds can be taken at once; one freed at 10 seconds only after 10.5.
constexpr reuse_rule USUAL_REUSE{.early_until = 2, .rest_seconds = 0.5};
// Tried only once the table has no unused number left. It takes whatever was freed in the first 32
// seconds at once, and anything later after a twentieth of a second.
constexpr reuse_rule HASTY_REUSE{.early_until = 32, .rest_seconds = 0.05};

// The bits of the effects field that count when the table is full.
constexpr int EFFECT_INDISPENSABLE = 8;
constexpr int EFFECT_EXPENDABLE = 16;

bool IsExpendable(const edict_t& entity)
{
    return Truncate(entity.fields.effects) & EFFECT_EXPENDABLE;
}

bool IsDispensableFlyer(const edict_t& entity)
{
    const int move_type = SV_MoveType(&entity);
    return !(Truncate(entity.fields.effects) & EFFECT_INDISPENSABLE) &&
           (move_type == MOVETYPE_FLY || move_type == MOVETYPE_FLYMISSILE || move_type == MOVETYPE_BOUNCE ||
            move_type == MOVETYPE_BOUNCEMISSILE);
}

// Searches upwards from the first number after the clients, so the world and the client slots are
// never candidates.
template <typename Test>
edict_t* FirstAfterClients(Test test)
{
    for (edict_t& entity : sv_entities.After(sv_entities.client_count))
        if (test(entity))
            return &entity;
    return nullptr;
}

// The steps go from harmless to harmful: a rested record, a number never used, one freed only just
// now, and then entities that may still be in use, those marked expendable before flying ones.
edict_t* ChooseRecord()
{
    if (edict_t* rested = FirstAfterClients(USUAL_REUSE))
        return rested;
    // This is where the table grows. Releasing an entity does not lower num_edicts, so loops over
    // the table still pass its record and must check is_free.
    if (sv_entities.num_edicts < std::ssize(sv_entities.records))
        return &sv_entities.records[sv_entities.num_edicts++];
    if (edict_t* just_freed = FirstAfterClients(HASTY_REUSE))
        return just_freed;
    if (edict_t* expendable = FirstAfterClients(IsExpendable))
        return expendable;
    if (edict_t* flyer = FirstAfterClients(IsDispensableFlyer)) {
        Con_DPrintf("Fly entity removed by engine, MAX_EDICTS error\n");
        return flyer;
    }
    Host_Error("ED_Alloc: no free edicts");
}

// One that was taken while in use stays linked until it is linked anew.
void ED_Reset(edict_t* entity)
{
    ED_ClearFields(entity);
    entity->is_free = false;
    entity->route_points = {};
    entity->content_class = CONTENT_CLASS_NONE;
}

// By Newton's method, which doubles the correct low bits each round.
std::uint32_t InverseModulo32Bits(std::uint32_t odd)
{
    // An odd number is its own inverse modulo 8, so the start has three correct bits and four
    // rounds reach beyond 32. For 3 the inverse goes 3, -21, -1365, and the products 9, -63, -4095
    // differ from 1 by 8, 64 and 4096. An even number has no inverse, and the loop would not end.
    std::uint32_t inverse = odd;
    while (inverse * odd != 1)
        inverse *= 2 - odd * inverse;
    return inverse;
}

template <typename T>
void FindField(optional_field<T>& field, std::string_view name)
{
    field.offset = ED_FieldOffset(name);
}

void PR_FindTargetFields()
{
    FindField(pr_fields.chat_time, "chat_time");
    int number = 1;
    for (optional_field<float>& target : pr_fields.targets)
        FindField(target, COM_TempFormat("target%d", number++));
}

// Pairs each member with its name in game logic, so that one loop can look them all up.
constexpr std::pair<optional_field<float> extension_fields::*, const char*> NUMBER_FIELDS[] = {
    {&extension_fields::ammo_shells1, "ammo_shells1"},
    {&extension_fields::ammo_nails1, "ammo_nails1"},
    {&extension_fields::ammo_lava_nails, "ammo_lava_nails"},
    {&extension_fields::ammo_rockets1, "ammo_rockets1"},
    {&extension_fields::ammo_multi_rockets, "ammo_multi_rockets"},
    {&extension_fields::ammo_cells1, "ammo_cells1"},
    {&extension_fields::ammo_plasma, "ammo_plasma"},
    {&extension_fields::items2, "items2"},
    {&extension_fields::alpha, "alpha"},
    {&extension_fields::renderamt, "renderamt"},
    {&extension_fields::scale, "scale"},
    {&extension_fields::glow_size, "glow_size"},
    {&extension_fields::glow_red, "glow_red"},
    {&extension_fields::glow_green, "glow_green"},
    {&extension_fields::glow_blue, "glow_blue"},
    {&extension_fields::gravity, "gravity"},
    {&extension_fields::autoanimagic, "autoanimagic"},
    {&extension_fields::autoanimagic_lowframe, "autoanimagic_lowframe"},
};

}  // namespace

void ED_CreateTable(int client_count)
{
    const int field_words = ED_FieldBlockWords(pr_main_progset.entity_field_count);
    const int block_size = field_words * WORD_SIZE;

    // With room for a vector that starts at the very last word.
    auto* blocks = static_cast<byte*>(Hunk_AllocName(MAX_EDICTS * block_size + sizeof(vec3), "edicts"));
    auto* records = static_cast<edict_t*>(Hunk_AllocName(MAX_EDICTS * sizeof(edict_t), "edicts"));
    for (int number = 0; number < MAX_EDICTS; ++number) {
        // Constructed in place because a record has a reference and constant members, which cannot
        // be assigned later. Its reference is the byte offset of its block: with blocks of 428
        // bytes, entity 3 is known to game logic as 1284.
        std::construct_at(&records[number],
                          edict_t{.fields = *reinterpret_cast<entity_fields*>(blocks + number * block_size),
                                  .number = number,
                                  .reference = static_cast<entity_t>(number * block_size)});
    }

    // The world and the client slots count as handed out from the start, so the first number that
    // ED_Alloc can add is client_count + 1. The inverse exists because ED_FieldBlockWords gives an
    // odd number.
    sv_entities = {.records = {records, MAX_EDICTS},
                   .num_edicts = client_count + 1,
                   .client_count = client_count,
                   .field_blocks = blocks,
                   .field_words = field_words,
                   .field_words_inverse = InverseModulo32Bits(field_words)};
}

edict_t* EDICT_NUM(int number)
{
    // Checks against the whole table rather than num_edicts, so a record that has not been handed
    // out yet can be named.
    if (number < 0 || number >= std::ssize(sv_entities.records))
        Sys_Error("EDICT_NUM: bad number %i", number);
    return &sv_entities.records[number];
}

int NUM_FOR_EDICT(const edict_t* entity)
{
    // Without a table this prints a message and answers 0, the number of the world, instead of
    // ending the game.
    if (sv_entities.records.empty()) {
        Con_Printf("NUM_FOR_EDICT Call before init!\n");
        return 0;
    }
    if (entity->number >= sv_entities.num_edicts)
        Host_Error("NUM_FOR_EDICT: bad pointer %d/%d", entity->number, sv_entities.num_edicts);
    return entity->number;
}

// Accepts each record in the table, free ones included. What fails is an offset that is not a
// multiple of the block size or lies past the last block.
edict_t* PR_Entity(entity_t value)
{
    edict_t* entity = sv_entities.Find(value);
    if (!entity)
        PR_ProgramError("bad entity value %d", static_cast<int>(value));
    return entity;
}

edict_t* ED_Alloc()
{
    edict_t* entity = ChooseRecord();
    // Wiping happens here and not on release, so a new entity starts with zero fields whichever
    // way its record was chosen.
    ED_Reset(entity);
    return entity;
}

void ED_Release(edict_t* entity)
{
    SV_UnlinkEdict(entity);
    entity->is_free = true;
    entity->free_time = static_cast<float>(sv.time);

    // Only these fields are reset. The others keep their last values, readable through old
    // references, until ED_Alloc hands the record out again.
    entity_fields& fields = entity->fields;
    fields.model = string_t::none;
    fields.model_index = fields.colormap = fields.skin = fields.frame = 0;
    fields.take_damage = 0;
    fields.solid = SOLID_NOT;
    fields.origin = fields.angles = {};
    fields.next_think = -1;
}

void ED_ClearFields(edict_t* entity)
{
    // Covers the whole block with its spare word. The engine's part of the record is separate and
    // stays as it was.
    std::memset(ED_FieldBytes(entity), 0, sv_entities.field_words * WORD_SIZE);
}

entity_counts ED_Count()
{
    entity_counts counts;
    for (const edict_t& entity : sv_entities.All()) {
        if (entity.is_free)
            continue;
        ++counts.in_use;
        counts.with_model += entity.fields.model != string_t::none;
        counts.solid += entity.fields.solid != SOLID_NOT;
        counts.stepping += entity.fields.move_type == MOVETYPE_STEP;
    }
    return counts;
}

int ED_FieldOffset(std::string_view name)
{
    // Definitions count in words, while optional_field and the other users of this offset count in
    // bytes.
    const progs_def_t* definition = ED_FieldDefNamed(name);
    return definition ? definition->offset * WORD_SIZE : 0;
}

// Looks in the current progset, so that of progs.dat must be current. Each field is looked up
// again on each run, and a missing one gets offset 0, so no offset from earlier game logic
// lingers.
void PR_FindExtensionFields()
{
    PR_FindTargetFields();
    int number = FIRST_EXTRA_BUTTON;
    for (optional_field<float>& button : pr_fields.buttons)
        FindField(button, COM_TempFormat("button%d", number++));
    for (const auto& [field, name] : NUMBER_FIELDS)
        FindField(pr_fields.*field, name);
    FindField(pr_fields.nodrawtoclient, "nodrawtoclient");
    FindField(pr_fields.drawonlytoclient, "drawonlytoclient");
    FindField(pr_fields.targetname, "targetname");
}
