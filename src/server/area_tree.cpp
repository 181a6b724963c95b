// Linking entities into the collision world, and the triggers that they touch there.

#include "server/area_tree.h"

#include <algorithm>

#include "core/resources/model.h"
#include "core/scope_exit.h"
#include "server/game_calls.h"
#include "server/server.h"
#include "server/upcalls.h"
#include "server/world.h"

namespace {

// Keeps each linked entity in one node of a tree over the map, and finds the triggers that a
// linked entity overlaps. SV_ClearWorld builds the tree from the world model's box, before
// anything is linked. SV_LinkEdict then unlinks the entity, widens its box, notes the world leaves
// it touches and lists it as trigger or solid, and can finish by running touch functions. Entity
// and list refer to each other through area_link, so both ends change together.
constexpr int AREA_DEPTH = 4;

// A list is closed up once one in so many of its entries is a gap.
constexpr std::size_t ENTRIES_PER_GAP = 8;

// Moves stop a little short of what they hit, so boxes are widened in order to touch it all the same.
constexpr vec3 BOX_MARGIN{1, 1, 1};
constexpr vec3 ITEM_MARGIN{15, 15, 0};

// Depths 0 to 4 need 1 + 2 + 4 + 8 + 16 = 31 nodes, so 32 are enough. Nodes and entities hold
// pointers into this array, so it must not move.
std::array<area_node_t, 2 << AREA_DEPTH> sv_areanodes;
int sv_numareanodes = 0;

// A stack, since a touch function can move another entity into triggers of its own.
std::vector<edict_t*> pending_touches;

area_node_t* SV_CreateAreaNode(int depth, const vec3& mins, const vec3& maxs)
{
    area_node_t& node = sv_areanodes[sv_numareanodes++];
    node = {};
    if (depth == AREA_DEPTH)
        return &node;

    const vec3 size = maxs - mins;
    // The longer side is halved, and equal sides are split along y: a map of 4096 by 2048 is cut
    // along x first.
    node.axis = size.x > size.y ? 0 : 1;
    node.dist = 0.5f * (maxs[node.axis] + mins[node.axis]);
    vec3 upper_mins = mins;
    vec3 lower_maxs = maxs;
    upper_mins[node.axis] = lower_maxs[node.axis] = node.dist;
    node.above = SV_CreateAreaNode(depth + 1, upper_mins, maxs);
    node.below = SV_CreateAreaNode(depth + 1, mins, lower_maxs);
    return &node;
}

void SetAbsoluteBox(edict_t* entity)
{
    entity_fields& fields = entity->fields;
    vec3 mins = fields.mins;
    vec3 maxs = fields.maxs;
    // A turned brush gets the same cube at each angle. Corners {-8, -8, 0} and {8, 8, 16} give a
    // radius of about 19.6.
    if (SV_IsTurnedBrush(entity)) {
        if (fields.model_index < 0 || fields.model_index > MAX_MODELS)
            Host_Error("SOLID_BSP with invalid modelindex!\n");
        const float radius = std::max(VectorLength(mins), VectorLength(maxs));
        maxs = {radius, radius, radius};
        mins = -maxs;
    }
    const vec3& margin = SV_HasFlag(entity, FL_ITEM) ? ITEM_MARGIN : BOX_MARGIN;
    fields.abs_min = fields.origin + mins - margin;
    fields.abs_max = fields.origin + maxs + margin;
}

int SidesOfPlane(const vec3& mins, const vec3& maxs, const bsp_plane_t& plane)
{
    if (plane.type >= PLANE_NOT_AXIAL)
        return BoxOnPlaneSide(mins, maxs, plane);
    // A face lying on the plane does not count as crossing. For a box from 0 to 10, a plane at 0
    // leaves it in front, one at 10 behind, and one at 5 gives both.
    if (plane.dist <= mins[plane.type])
        return SIDE_FRONT;
    return plane.dist >= maxs[plane.type] ? SIDE_BACK : SIDE_BOTH;
}

void SV_FindTouchedLeafs(edict_t* entity, const bsp_tree_item* item)
{
    while (!item->IsLeaf()) {
        const bsp_node_t& node = item->Node();
        const int sides = SidesOfPlane(entity->fields.abs_min, entity->fields.abs_max, *node.plane);
        if (sides == SIDE_BOTH)
            SV_FindTouchedLeafs(entity, node.children[0]);
        // A box on both sides has its front part done by the recursion, and the loop goes on
        // behind.
        item = node.children[sides != SIDE_FRONT];
    }

    // Leaves are numbered as in a visibility row, which begins with leaf 1.
    const auto number = &item->Leaf() - sv.world_model->leafs.data() - 1;
    if (item->contents != CONTENTS_SOLID && number >= 0 && number < sv.world_model->numleafs &&
        entity->leaf_count < MAX_ENTITY_LEAFS)
        entity->leaf_numbers[entity->leaf_count++] = static_cast<std::uint16_t>(number);
}

area_node_t& NodeHolding(const vec3& mins, const vec3& maxs)
{
    area_node_t* node = &sv_areanodes[0];
    while (!node->IsLeaf()) {
        // A box that only touches the dividing plane stays in this node. CollectTouches skips a
        // side on the same strict terms, so the two must change together.
        if (mins[node->axis] > node->dist)
            node = node->above;
        else if (maxs[node->axis] < node->dist)
            node = node->below;
        else
            break;
    }
    return *node;
}

// Asked just before each touch, because an earlier touch may have moved or changed either entity
// since the trigger was collected.
bool Triggers(const edict_t* trigger, const edict_t* entity)
{
    const entity_fields& fields = trigger->fields;
    return trigger != entity && fields.touch != function_t::none && fields.solid == SOLID_TRIGGER &&
           SV_BoxesTouch(entity->fields.abs_min, entity->fields.abs_max, fields.abs_min, fields.abs_max);
}

void CollectTouches(const edict_t* entity, const area_node_t& node)
{
    node.triggers.ForEachTouching(entity->fields.abs_min, entity->fields.abs_max,
                                  [](edict_t* trigger) { pending_touches.push_back(trigger); });
    if (node.IsLeaf())
        return;
    if (entity->fields.abs_max[node.axis] > node.dist)
        CollectTouches(entity, *node.above);
    if (entity->fields.abs_min[node.axis] < node.dist)
        CollectTouches(entity, *node.below);
}

// A touch function may free or move anything, so the triggers are collected first and checked in their turn.
void SV_TouchLinks(edict_t* entity)
{
    const std::size_t first = pending_touches.size();
    const scope_exit forget([first] { pending_touches.resize(first); });
    CollectTouches(entity, SV_AreaRoot());

    // Indexed, since a nested call can make the vector grow and move. With 3 triggers at 0 to 2,
    // the nested call uses 3 onwards and cuts back to 3 when done.
    for (std::size_t i = first; i < pending_touches.size(); i++) {
        edict_t* trigger = pending_touches[i];
        if (Triggers(trigger, entity))
            SV_RunTouch(trigger, entity);
    }
}

}  // namespace

void area_list::Append(edict_t* entity)
{
    entity->area_link = {this, static_cast<int>(entries.size())};
    entries.push_back({entity->fields.abs_min, entity->fields.abs_max, entity});
}

void area_list::Remove(edict_t* entity)
{
    entries[entity->area_link.index].entity = nullptr;
    entity->area_link = {};
    // With 40 entries, four gaps are left alone (32 < 40) and the fifth closes the list up. A list
    // of 8 or fewer is closed up at each removal.
    if (++gaps * ENTRIES_PER_GAP < entries.size())
        return;

    std::erase_if(entries, [](const entry& listed) { return !listed.entity; });
    gaps = 0;
    // The erasure shifts entries down, so each stored index must be set again, or a later Remove
    // would clear another entity's entry.
    for (int index = 0; const entry& listed : entries)
        listed.entity->area_link.index = index++;
}

const area_node_t& SV_AreaRoot()
{
    return sv_areanodes[0];
}

void SV_ClearWorld()
{
    CL_InitBoxHull();
    sv_numareanodes = 0;
    SV_CreateAreaNode(0, sv.world_model->mins, sv.world_model->maxs);
}

void SV_UnlinkEdict(edict_t* entity)
{
    if (area_list* list = entity->area_link.list)
        list->Remove(entity);
}

void SV_LinkEdict(edict_t* entity, bool touch_triggers)
{
    SV_UnlinkEdict(entity);
    if (entity->number == 0 || entity->is_free)
        return;

    const entity_fields& fields = entity->fields;
    SetAbsoluteBox(entity);
    entity->leaf_count = 0;
    if (fields.model_index != 0 && !sv.world_model->nodes.empty())
        SV_FindTouchedLeafs(entity, &sv.world_model->nodes[0]);
    // A non-solid entity still has its box and leaves brought up to date, but no list holds it.
    if (fields.solid == SOLID_NOT)
        return;

    area_node_t& node = NodeHolding(fields.abs_min, fields.abs_max);
    (fields.solid == SOLID_TRIGGER ? node.triggers : node.solids).Append(entity);
    // Last, since a touch function may link this entity again or free it.
    if (touch_triggers)
        SV_TouchLinks(entity);
}
