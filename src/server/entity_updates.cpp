// Entity updates: how each entity differs from its baseline, and which of them a player gets to see.

#include "server/entity_updates.h"

#include <algorithm>
#include <vector>

#include "core/console.h"
#include "core/host_state.h"
#include "core/resources/model.h"
#include "server/entity_kinds.h"
#include "server/upcalls.h"

namespace {

// Turns the entities into network updates in two stages. SV_EncodeEntityUpdates, which must come
// first in a frame, encodes each entity that may be drawn into frame_updates, as its differences
// from its baseline. SV_WriteEntities then copies into one player's message the updates that pass
// IsShown, which tests the entity's own restrictions and the leafs visible from the player's eyes.
// frame_form is shared by all players: the first message that overflows switches it to brief and
// re-encodes everything, and it stays so until the next frame is encoded.
constexpr float FAT_PVS_RADIUS = 8;
// An offset of this much or less along an axis counts as no change, and that coordinate is left
// out.
constexpr float ORIGIN_TOLERANCE = 0.1f;

constexpr float SEE_THROUGH_ALPHA = 0.3f;
constexpr float FULL_RENDER_AMOUNT = 255;
constexpr float MAX_SCALE = 4;
constexpr float MAX_GLOW_SIZE = 1024;
constexpr int UPD_GLOW = UPD_GLOWSIZE | UPD_GLOWRED | UPD_GLOWGREEN | UPD_GLOWBLUE;

constexpr int BYTE_BITS = 8;
// Must hold an update with every field present: three flag bytes, the entity number, six single
// bytes, three coordinates, three angles and six floats, which alone take 24 bytes.
constexpr int MAX_UPDATE_SIZE = 48;
constexpr double OVERFLOW_REPORT_SECONDS = 1;

// What the optional fields and the content class say about an entity's look.
struct appearance {
    float alpha = 1;  // a negative one hides the entity
    float scale = 1;
    float glow_size = 0;
    vec3 glow_color;
};

// Keeps what IsShown needs next to the encoded bytes, so that serving a client is a test and a
// copy. The entity pointer stays because a switch to the brief form reads the fields again.
struct entity_update {
    const edict_t* entity;
    bool has_model;
    bool is_picture;
    entity_t hidden_from;  // the world stands for nobody in both
    entity_t only_for;
    // Set by Encode; the bytes beyond it mean nothing.
    int size;
    std::array<byte, MAX_UPDATE_SIZE> bytes;
};

// The brief form leaves out an alpha of 0, a scale of 1 and a glow of nothing, since a client draws the same without
// them. They are most of a common update. It is kept for frames that would not fit otherwise.
enum class update_form { full, brief };

std::vector<entity_update> frame_updates;
update_form frame_form;

// Later sources win over earlier ones: the optional fields come first, then renderamt for the
// alpha, then the content class for the glow.
appearance AppearanceOf(const edict_t* entity)
{
    const int content_class = entity->content_class;
    const bool see_through = content_class == CONTENT_CLASS_GLASS || content_class == CONTENT_CLASS_ICE ||
                             content_class == CONTENT_CLASS_WATER_WALL;
    appearance look{.alpha = pr_fields.alpha.Get(entity, see_through ? SEE_THROUGH_ALPHA : 1),
                    .scale = std::min(pr_fields.scale.Get(entity, 1), MAX_SCALE),
                    .glow_size = std::min(pr_fields.glow_size.Get(entity), MAX_GLOW_SIZE),
                    .glow_color = {pr_fields.glow_red.Get(entity), pr_fields.glow_green.Get(entity),
                                   pr_fields.glow_blue.Get(entity)}};

    // A renderamt of 0 leaves the alpha alone. 128 gives about 0.5, and 255 gives 1, which
    // UpdateFlags does not send.
    if (const float amount = pr_fields.renderamt.Get(entity); amount != 0)
        look.alpha = amount / FULL_RENDER_AMOUNT;
    // The size becomes a marker and red carries the class number, while green and blue keep their
    // values. This comes after the cap on the glow size, which must not alter the marker.
    if (content_class != CONTENT_CLASS_NONE) {
        look.glow_size = GLOW_SIZE_CONTENT_CLASS;
        look.glow_color.x = static_cast<float>(content_class);
    }
    return look;
}

// Each bit announces a value that WriteUpdate will write, except those for the signal, the step
// movement and the width of the header.
int UpdateFlags(const edict_t* entity, const appearance& look)
{
    const entity_fields& fields = entity->fields;
    const entitystate_t& baseline = entity->baseline;
    int flags = UPD_SIGNAL;
    const auto announce = [&flags](int flag, bool wanted) { flags |= wanted ? flag : 0; };

    for (int axis = 0; axis < 3; axis++) {
        announce(UPD_ORIGIN_FLAGS[axis], std::abs(fields.origin[axis] - baseline.origin[axis]) > ORIGIN_TOLERANCE);
        announce(UPD_ANGLE_FLAGS[axis], fields.angles[axis] != baseline.angles[axis]);
    }
    announce(UPD_NOLERP, fields.move_type == MOVETYPE_STEP);
    announce(UPD_COLORMAP, fields.colormap != baseline.colormap);
    announce(UPD_SKIN, fields.skin != baseline.skin);
    announce(UPD_FRAME, fields.frame != baseline.frame);
    announce(UPD_EFFECTS, fields.effects != baseline.effects);
    announce(UPD_MODEL, fields.model_index != baseline.model_index);
    // An alpha of 1 is left out in both forms; the brief one also drops 0.
    if (frame_form == update_form::full || look.alpha != 0)
        announce(UPD_ALPHA, look.alpha < 1);
    // In the full form even a scale of 1 is sent. With the glow that makes 20 bytes of floats for
    // an entity of ordinary looks, which the brief form saves.
    if (frame_form == update_form::full || look.scale != 1)
        announce(UPD_SCALE, look.scale > 0);
    if (frame_form == update_form::full || look.glow_size != 0 || look.glow_color != vec3{})
        announce(UPD_GLOW, look.glow_size >= 0 || look.glow_size == GLOW_SIZE_CONTENT_CLASS);
    // Only the high byte is compared. Frame 300 is 1 * 256 + 44, so against a baseline frame of 0
    // both frame bits are set, but against 256 only UPD_FRAME is.
    announce(UPD_FRAME2, static_cast<byte>(Truncate(fields.frame) >> BYTE_BITS) != baseline.frame >> BYTE_BITS);
    announce(UPD_LONGENTITY, entity->number >> BYTE_BITS != 0);

    // These two come last because they depend on all the bits above. A bit in the third byte also
    // makes this shift nonzero, so the second byte is announced whenever the third is needed.
    announce(UPD_MOREBITS, flags >> BYTE_BITS != 0);
    announce(UPD_EXTEND1, flags >> 2 * BYTE_BITS != 0);
    return flags;
}

// The order of the writes is the wire format. The reader has only the flags to tell which values
// follow, so a change here has to be matched there.
void WriteUpdate(const edict_t* entity, sizebuf& message)
{
    const entity_fields& fields = entity->fields;
    const appearance look = AppearanceOf(entity);
    const int flags = UpdateFlags(entity, look);
    const auto write_if = [&](int flag, auto write, auto value) {
        if (flags & flag)
            write(message, value);
    };

    // The lowest byte goes first, since a reader learns from it whether more flag bytes follow.
    MSG_WriteByte(message, flags);
    write_if(UPD_MOREBITS, MSG_WriteByte, flags >> BYTE_BITS);
    write_if(UPD_EXTEND1, MSG_WriteByte, flags >> 2 * BYTE_BITS);
    (flags & UPD_LONGENTITY ? MSG_WriteShort : MSG_WriteByte)(message, entity->number);

    write_if(UPD_MODEL, MSG_WriteByte, Truncate(fields.model_index));
    write_if(UPD_FRAME, MSG_WriteByte, Truncate(fields.frame));
    write_if(UPD_COLORMAP, MSG_WriteByte, Truncate(fields.colormap));
    write_if(UPD_SKIN, MSG_WriteByte, Truncate(fields.skin));
    write_if(UPD_EFFECTS, MSG_WriteByte, Truncate(fields.effects));
    for (int axis = 0; axis < 3; axis++) {
        write_if(UPD_ORIGIN_FLAGS[axis], MSG_WriteCoord, fields.origin[axis]);
        write_if(UPD_ANGLE_FLAGS[axis], MSG_WriteAngle, fields.angles[axis]);
    }
    write_if(UPD_ALPHA, MSG_WriteFloat, look.alpha);
    write_if(UPD_SCALE, MSG_WriteFloat, look.scale);
    // UPD_GLOW is four bits that are announced together, so the four values are written together
    // or not at all.
    for (const float value : {look.glow_size, look.glow_color.x, look.glow_color.y, look.glow_color.z})
        write_if(UPD_GLOW, MSG_WriteFloat, value);
    write_if(UPD_FRAME2, MSG_WriteByte, Truncate(fields.frame) >> BYTE_BITS);
}

// Merges the visibility of each leaf that the surroundings of the point may reach. With a radius
// of 8, a distance of 20 follows the front child only and -20 the back one; at 5 the front is
// searched by recursion and the loop goes on with the back.
void AddVisibleLeafs(const bsp_tree_item* item, const vec3& point, std::span<byte> visible)
{
    while (!item->IsLeaf()) {
        const bsp_node_t& node = item->Node();
        const float distance = node.plane->DistanceTo(point);
        if (std::abs(distance) <= FAT_PVS_RADIUS)
            AddVisibleLeafs(node.children[0], point, visible);
        item = node.children[distance > FAT_PVS_RADIUS ? 0 : 1];
    }
    // A leaf inside a wall adds nothing to what can be seen.
    if (item->contents == CONTENTS_SOLID)
        return;
    const byte_span row = Mod_LeafVisibility(&item->Leaf(), sv.world_model);
    for (std::size_t i = 0; i < visible.size(); i++)
        visible[i] |= row[i];
}

// Leaf 19 is bit 3 of byte 2. An entity that is in no leaf touches none.
bool TouchesAny(const edict_t* entity, byte_span leafs)
{
    const auto first = entity->leaf_numbers.begin();
    return std::any_of(first, first + entity->leaf_count,
                       [&](int leaf) { return leafs[leaf / BYTE_BITS] >> leaf % BYTE_BITS & 1; });
}

bool IsShown(const entity_update& update, const edict_t* player, byte_span visible_leafs)
{
    // Comes before the other tests, so a player gets its own update even without a model or when
    // hidden from itself.
    if (update.entity == player)
        return true;
    if (!update.has_model || update.hidden_from == player->reference)
        return false;
    if (update.only_for != entity_t::world && update.only_for != player->reference)
        return false;
    // Reached only by entities with a model that this player is allowed to see.
    return update.is_picture || TouchesAny(update.entity, visible_leafs);
}

// Four edges run along each axis, from the corners of the face at its low end.
void DrawBox(const vec3& mins, const vec3& maxs)
{
    for (int axis = 0; axis < 3; axis++) {
        // For axis 0 these are 1 and 2. Corner 3 then starts at the high end of both, and its edge
        // runs from mins.x to maxs.x.
        const int across = (axis + 1) % 3;
        const int above = (axis + 2) % 3;
        for (int corner = 0; corner < 4; corner++) {
            vec3 start = mins;
            start[across] = (corner & 1 ? maxs : mins)[across];
            start[above] = (corner & 2 ? maxs : mins)[above];
            vec3 end = start;
            end[axis] = maxs[axis];
            R_DebugLine(start, end);
        }
    }
}

// Overwrites the bytes from the start, in the form that frame_form names at the moment, so it can
// be repeated.
void Encode(entity_update& update)
{
    sizebuf encoded{.data = update.bytes.data(), .maxsize = MAX_UPDATE_SIZE};
    WriteUpdate(update.entity, encoded);
    update.size = encoded.cursize;
}

// False when not all of them had room.
bool WriteShownUpdates(const edict_t* player, byte_span visible_leafs, sizebuf& message)
{
    for (const entity_update& update : frame_updates) {
        if (!IsShown(update, player, visible_leafs))
            continue;
        // Stops at the first update that does not fit, even if a smaller one further on would. The
        // message thus ends with a whole update.
        if (update.size > message.Room())
            return false;
        SZ_Write(message, byte_span(update.bytes).first(update.size));
        if (mod_showbbox.Enabled())
            DrawBox(update.entity->fields.abs_min, update.entity->fields.abs_max);
    }
    return true;
}

// A crowded level overflows in every frame and for every client.
void ReportOverflow()
{
    // Shared by all clients, so there is at most one report a second in total.
    static double quiet_until = 0;
    if (host_state.real_time < quiet_until)
        return;
    quiet_until = host_state.real_time + OVERFLOW_REPORT_SECONDS;
    Con_Printf("packet overflow\n");
}

}  // namespace

bool SV_IsPicture(const edict_t* entity)
{
    const model_t* model = SV_ModelOf(entity);
    return model && model->type == model_type::picture;
}

byte_span SV_FatPVS(const vec3& point)
{
    static std::vector<byte> visible;
    // Rounded up to whole bytes: 13 leafs take 2.
    visible.assign((sv.world_model->numleafs + BYTE_BITS - 1) / BYTE_BITS, 0);
    if (!sv.world_model->nodes.empty())
        AddVisibleLeafs(&sv.world_model->nodes[0], point, visible);
    return visible;
}

void SV_EncodeEntityUpdates()
{
    frame_updates.clear();
    frame_form = update_form::full;
    for (const edict_t& entity : sv_entities.After(0)) {
        const bool has_model = entity.fields.model_index != 0 && *PR_String(entity.fields.model);
        // Client slots are kept without a model because IsShown always grants players their own
        // update. A negative alpha drops the entity for everybody, its own player included.
        if ((!has_model && entity.number > sv_persistent.max_clients) || pr_fields.alpha.Get(&entity) < 0)
            continue;

        frame_updates.push_back({.entity = &entity,
                                 .has_model = has_model,
                                 .is_picture = SV_IsPicture(&entity),
                                 .hidden_from = pr_fields.nodrawtoclient.Get(&entity),
                                 .only_for = pr_fields.drawonlytoclient.Get(&entity)});
        Encode(frame_updates.back());
    }
}

void SV_WriteEntities(const edict_t* player, sizebuf& message)
{
    const byte_span visible_leafs = SV_FatPVS(player->fields.origin + player->fields.view_offset);
    // Lets the second attempt discard the partial first one without losing what the message held
    // before.
    const int size_before = message.cursize;
    bool complete = WriteShownUpdates(player, visible_leafs, message);
    // Happens at most once a frame. Players served earlier keep their full updates, and later ones
    // get the brief form straight away.
    if (!complete && frame_form == update_form::full) {
        frame_form = update_form::brief;
        std::for_each(frame_updates.begin(), frame_updates.end(), Encode);
        message.cursize = size_before;
        complete = WriteShownUpdates(player, visible_leafs, message);
    }
    if (!complete)
        ReportOverflow();
}
