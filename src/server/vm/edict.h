// Entities: the engine's record of each, the table that holds them, and the fields that are found by name.
#pragma once

#include <bit>
#include <cstring>
#include <span>

#include "net/protocol.h"
#include "server/vm/values.h"

constexpr int MAX_ENTITY_LEAFS = 256;
constexpr int ROUTE_POINTS = 3;

class area_list;

// An entity's place in one of the collision world's lists.
struct area_link_t {
    area_list* list = nullptr;  // null while it is in none
    int index = 0;
};

// The fields lie in a block of their own, which holds nothing else: whatever game logic writes, it cannot reach the
// engine's part of an entity.
struct edict_t {
    entity_fields& fields;
    const int number;
    const entity_t reference;  // how game logic knows it
    bool is_free = false;
    float free_time = 0;
    int content_class = CONTENT_CLASS_NONE;
    area_link_t area_link;
    entitystate_t baseline;
    std::array<vec3, ROUTE_POINTS> route_points;  // the way round an obstacle, for a chasing monster
    unsigned route_count = 0;
    int leaf_count = 0;
    std::array<std::uint16_t, MAX_ENTITY_LEAFS> leaf_numbers{};
};

// The server's entities. Number 0 is the world; the client slots follow. All is empty while no level is loaded.
struct entity_table {
    std::span<edict_t> records;  // MAX_EDICTS of them
    int num_edicts = 0;          // the highest number used so far, plus one
    int client_count = 0;
    byte* field_blocks = nullptr;           // an entity value is a byte offset from here
    int field_words = 0;                    // in each block; always odd
    std::uint32_t field_words_inverse = 0;  // modulo 2^32

    // The number of the entity that a value designates, or more than any entity's when it designates none. It divides
    // by the size of a block, and only the multiples of that come out small.
    std::uint32_t NumberOf(entity_t value) const
    {
        return std::rotr(static_cast<std::uint32_t>(value) * field_words_inverse,
                         std::countr_zero(unsigned{WORD_SIZE}));
    }

    // Null when the value designates no entity.
    edict_t* Find(entity_t value) const
    {
        return NumberOf(value) < records.size() ? &records[NumberOf(value)] : nullptr;
    }

    // Both include free entities, and not those that are added later.
    std::span<edict_t> All() const { return records.first(num_edicts); }
    std::span<edict_t> After(int number) const { return All().subspan(number < num_edicts ? number + 1 : num_edicts); }
};

extern entity_table sv_entities;

// The words that each entity gets under game logic that declares so many: all that the engine uses, and a spare one.
constexpr int ED_FieldBlockWords(int declared_words)
{
    return ((declared_words > FIXED_FIELD_WORDS ? declared_words : FIXED_FIELD_WORDS) + 1) | 1;
}

// Makes the table in level memory, after PR_LoadGameLogic. The world and the clients' entities are in use, and zero.
void ED_CreateTable(int client_count);

// A number outside the table is fatal.
edict_t* EDICT_NUM(int number);

// The entity's number; one at or beyond num_edicts ends the game.
int NUM_FOR_EDICT(const edict_t* entity);

// The entity that a value of game logic designates. A value that designates none is a program error.
edict_t* PR_Entity(entity_t value);

edict_t* ED_Alloc();
void ED_Release(edict_t* entity);

// Zeroes all of its fields.
void ED_ClearFields(edict_t* entity);

// Of the entities in use.
struct entity_counts {
    int in_use = 0;
    int with_model = 0;
    int solid = 0;
    int stepping = 0;
};

entity_counts ED_Count();

inline byte* ED_FieldBytes(const edict_t* entity)
{
    return reinterpret_cast<byte*>(&entity->fields);
}

// Fields and globals have no type but the one that they are read with.
template <typename T>
T PR_ReadValue(const byte* place)
{
    T value;
    std::memcpy(static_cast<void*>(&value), place, sizeof value);
    return value;
}

template <typename T>
void PR_WriteValue(byte* place, const T& value)
{
    std::memcpy(place, &value, sizeof value);
}

// A field that game logic need not have.
template <typename T>
struct optional_field {
    int offset = 0;  // in bytes; 0 when it is missing

    explicit operator bool() const { return offset != 0; }

    T Get(const edict_t* entity, T value_when_missing = {}) const
    {
        return offset != 0 ? PR_ReadValue<T>(ED_FieldBytes(entity) + offset) : value_when_missing;
    }

    // Does nothing when it is missing.
    void Set(edict_t* entity, T value) const
    {
        if (offset != 0)
            PR_WriteValue(ED_FieldBytes(entity) + offset, value);
    }
};

constexpr int FIRST_EXTRA_BUTTON = 3;

struct extension_fields {
    std::array<optional_field<float>, 6> buttons;  // button3 to button8
    optional_field<float> ammo_shells1, ammo_nails1, ammo_lava_nails, ammo_rockets1, ammo_multi_rockets;
    optional_field<float> ammo_cells1, ammo_plasma, items2;
    optional_field<entity_t> nodrawtoclient, drawonlytoclient;
    optional_field<float> alpha, renderamt, scale, glow_size, glow_red, glow_green, glow_blue;
    optional_field<float> gravity, autoanimagic, autoanimagic_lowframe;
    optional_field<string_t> targetname;
    optional_field<float> chat_time;
    std::array<optional_field<float>, 4> targets;  // target1 to target4
};

// Those of the loaded progs.dat.
extern extension_fields pr_fields;

// The byte offset of a field of the current progset; 0 when it has none of that name.
int ED_FieldOffset(std::string_view name);

void PR_FindExtensionFields();
