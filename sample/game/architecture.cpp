// The pieces that both levels are built of.

#include "sample/game/architecture.h"

namespace {

// Builds recurring parts of a level out of the boxes, rooms, liquids, lights and entities of a
// map_source. The larger pieces are put together from the smaller ones, with Block as the base of
// pillars, braziers and lamps. Heights are measured along z, and the sizes are fixed numbers that
// have to fit each other.
constexpr float BAND_HEIGHT = 32;
constexpr float STEP_HEIGHT = 16;
constexpr float SKY_THICKNESS = 16;

constexpr vec3 Up(float height)
{
    return {0, 0, height};
}

}  // namespace

void Block(map_source& map, const vec3& place, float radius, float height, const face_textures& faces)
{
    map.Box(place - vec3{radius, radius, 0}, place + vec3{radius, radius, height}, faces);
}

// The two bands repeat the lowest and highest 32 units of the room with other wall textures,
// passing on its floor or ceiling texture. In a hall lower than 64 units they would overlap.
void Hall(map_source& map, const vec3& mins, const vec3& maxs, const face_textures& faces)
{
    map.Room(mins, maxs, faces);
    map.Room(mins, {maxs.x, maxs.y, mins.z + BAND_HEIGHT}, {"plinth", faces.floor.c_str(), "plinth"});
    map.Room({mins.x, mins.y, maxs.z - BAND_HEIGHT}, maxs, {"frieze", "frieze", faces.ceiling.c_str()});
}

void OpenAir(map_source& map, const vec3& mins, const vec3& maxs, const char* floor, const char* sky)
{
    // The shell of sky lies outside the room, 16 units thick, as a lid and four walls. It does not
    // reach below the floor, so low keeps the height of mins.
    const vec3 low = mins - vec3{SKY_THICKNESS, SKY_THICKNESS, 0};
    const vec3 high = maxs + vec3{SKY_THICKNESS, SKY_THICKNESS, SKY_THICKNESS};
    map.Room(mins, maxs, floor).Sky({low.x, low.y, maxs.z}, high, sky);
    map.Sky(low, {mins.x, high.y, maxs.z}, sky).Sky({maxs.x, low.y, mins.z}, high, sky);
    map.Sky(low, {high.x, mins.y, maxs.z}, sky).Sky({low.x, maxs.y, mins.z}, high, sky);
}

void Stairs(map_source& map, const vec3& mins, const vec3& maxs, rising direction)
{
    for (float top = mins.z + STEP_HEIGHT; top <= maxs.z; top += STEP_HEIGHT) {
        // Each step is a slab from its own front edge to the far end of the box, so it lies under
        // all higher ones. A box 144 deep and 96 high gets six steps, set back by 0, 24, 48 and so
        // on to 120. A height that is no multiple of 16 loses the remainder: 40 gives steps up to
        // 32.
        const float setback = (maxs.y - mins.y) * (top - STEP_HEIGHT - mins.z) / (maxs.z - mins.z);
        const bool north = direction == rising::north;
        map.Box({mins.x, north ? mins.y + setback : mins.y, top - STEP_HEIGHT},
                {maxs.x, north ? maxs.y : maxs.y - setback, top}, {"plinth", "paving", "plinth"});
    }
}

void Pillar(map_source& map, const vec3& place, float height)
{
    // The shaft runs the full height inside the wider foot and cap, which need 32 units between
    // them.
    Block(map, place, 16, height, "fluting");
    Block(map, place, 24, 16, "plinth");
    Block(map, place + Up(height - 16), 24, 16, "plinth");
}

void Brazier(map_source& map, const vec3& place)
{
    Block(map, place, 8, 32, "fluting");
    Block(map, place + Up(32), 16, 8, {"plates", "lamp_warm", "plates"});
    // The bowl ends at 40, so the flame and the light both start above it, in the open.
    map.Entity("light_flame", place + Up(48)).Light(place + Up(80), 300, WARM_LIGHT * 0.9f, FLICKERING_LIGHT);
}

void Lamp(map_source& map, const vec3& place, bool warm)
{
    Block(map, place - Up(16), 16, 16, warm ? "lamp_warm" : "lamp_cold");
    // The lamp's box ends 16 below the ceiling, and the light sits 40 below that, outside the
    // solid box.
    map.Light(place - Up(56), 380, warm ? WARM_LIGHT : COLD_LIGHT);
}

void Gateway(map_source& map, const vec3& place, const char* trigger, entity_keys keys)
{
    Pillar(map, place - vec3{64, 0, 0}, 128);
    Pillar(map, place + vec3{64, 0, 0}, 128);
    map.Box(place + vec3{-96, -24, 128}, place + vec3{96, 24, 160}, {"frieze", "plinth", "plinth"});
    // The sheet spans the 96 units between the two shafts. The trigger below is narrower but
    // deeper, reaching 8 units to each side of the middle against the sheet's 4.
    map.Liquid(place - vec3{48, 4, 0}, place + vec3{48, 4, 128}, map_contents::water, "*teleport");
    map.Light(place + vec3{0, -48, 64}, 260, {0.8f, 0.45f, 1}, PULSING_LIGHT);
    map.BrushEntity(trigger, std::move(keys)).Box(place - vec3{40, 8, 0}, place + vec3{40, 8, 128});
}

void Place(map_source& map, const char* classname, const vec3& place, int angle)
{
    // The place is on the floor, and the entity's origin goes 24 units above it.
    map.Entity(classname, place + Up(24), {{"angle", std::to_string(angle)}});
}
