// Liquid surfaces: their swirl and waves, and what their vertices give off.
#include "render/liquids.h"

#include "client/state.h"
#include "client/static_fx.h"
#include "core/random.h"
#include "render/particles/effects.h"
#include "render/polygons.h"
#include "render/variables.h"
#include "server/variables.h"

namespace {

// Liquid surfaces are drawn with texture coordinates that sway with time, and their vertices throw
// off particles while client effects run. R_DrawLiquidSurface runs the emitters before it tests
// for invisibility, so an undrawn surface still emits. RunEmitters picks one emitter by the start
// of the texture's name and calls it at a point that wanders over each polygon. Chances are rolled
// per vertex and per draw, so finer polygons and faster frames emit more. The count of lava fires
// is kept between draws, until R_ResetLiquidEmitters clears it.
constexpr int TURBULENCE_STEPS = 256;
// TURBULENCE_STEPS / (2 * pi); the two must change together.
constexpr double TURBULENCE_STEPS_PER_RADIAN = 40.74365894697049;

// An invisible surface that only emits; the next letter of its name says what.
constexpr std::string_view EMITTER_PREFIX = "*lu";

// One full turn of the sine: entry 64 is 8 and entry 192 is -8.
const auto TURBULENCE = [] {
    std::array<float, TURBULENCE_STEPS> table;
    for (int i = 0; i < TURBULENCE_STEPS; i++)
        table[i] = static_cast<float>(8 * std::sin(2 * std::numbers::pi * i / TURBULENCE_STEPS));
    return table;
}();

int liquid_emitter_count = 0;

// Each component from -span / 2 up to span / 2; the span is a power of two.
vec3 RandomOffset(int span)
{
    // The mask keeps the low bits, which is why the span must be a power of two: 32 gives whole
    // numbers from -16 to 15.
    const auto component = [span] { return static_cast<float>((COM_Rand() & (span - 1)) - span / 2); };
    return {component(), component(), component()};
}

void R_LiquidSurfaceEmitters(char code, const vec3& point)
{
    // 63 of the 32000 remainders pass, or about one in 500. Only 'd' makes this roll; 'r' rains on
    // each call.
    const bool drips = code == 'd' && COM_Rand() % 32000 <= 62;
    if (code == 'r' || drips) {
        R_SkyRainStreak(point + RandomOffset(32));
    } else if (code == 's') {
        R_SkySnowflake(point + RandomOffset(32));
    } else if (code == 'l') {
        R_MistColumn(point, 0);
    } else if (code == 'p') {
        const vec3 direction = RandomOffset(16);
        const vec3 origin = point + RandomOffset(64);
        R_ParticleBlastTimed(origin, direction, 1, {55, 55, 255}, 16, COM_Rand() & 7);
    }
}

bool IsInvisible(const bsp_texture_t& texture)
{
    return texture.liquid == liquid_effect::no_draw || texture.NameStarts(EMITTER_PREFIX);
}

// In the colour that the texture's name spells, when it spells one.
void EmitMist(const bsp_texture_t& texture, const vec3& point, const cvar& strength, void (*plain_mist)(const vec3&))
{
    constexpr int FIRST_COLOR_LETTER = 8;
    const char letter = texture.name[FIRST_COLOR_LETTER];
    const auto [red, green, blue] = texture.liquid_color;
    // The digit alone is not enough: a texture that is neither a liquid nor invisible gets the
    // plain mist even with a digit in that place.
    if ((texture.liquid != liquid_effect::none || IsInvisible(texture)) && letter >= '0' && letter <= '9')
        R_ColoredMist(point, red, green, blue, strength.Int());
    else
        plain_mist(point);
}

void EmitFromLava(const bsp_texture_t& texture, const vec3& point)
{
    const auto fires = static_cast<float>(liquid_emitter_count);
    // The range given to COM_Chance widens with the fires already lit: 2000 for none, 5000 for
    // three. With r_autohell at 0 none is ever lit.
    if (fires < r_autohell.value && COM_Chance(2, fires * 1000 + 2000)) {
        liquid_emitter_count++;
        CL_AddEmitterPair(point);
    }

    const bool always = texture.liquid == liquid_effect::lava;
    if (!(always || r_autolava.Enabled()) || !COM_Chance(2, 16))
        return;
    if (r_autolava.value == 2 && COM_Chance(2, 64))
        EmitMist(texture, point, r_autolava, R_RedMist);
    // The setting serves as a bit mask: real lava gets 0 to 7, while other textures with
    // r_autolava at 2 get either 0 or 2.
    R_LavaFire(point, static_cast<float>((COM_Rand() + 1) & (always ? 7 : r_autolava.Int())));
}

void EmitFromTeleporter(const bsp_texture_t& texture, const vec3& point)
{
    if (!(texture.liquid == liquid_effect::teleport || r_autotele.Enabled()) || !COM_Chance(2, 128))
        return;
    // A teleport texture comes here even with r_autotele at 0, and then gets the streaks.
    if (r_autotele.value == 1)
        R_ImplosionGlows(point);
    else
        R_ImplosionStreaks(point);
}

void EmitFromWater(const bsp_texture_t& texture, const vec3& point)
{
    const bool always = texture.liquid == liquid_effect::water || texture.liquid == liquid_effect::no_draw;
    if ((always || r_autofogwater.Enabled()) && COM_Chance(2, 512))
        EmitMist(texture, point, r_autofogwater, R_GroundMist);
}

// The point wanders from the polygon's second vertex towards each later one, so it covers the inside too.
void MoveEmissionPoint(vec3& point, std::size_t corner, const vec3& vertex)
{
    // Each axis tosses its own coin and moves halfway or stays: from 0 towards 64 it goes to 32,
    // then 48. The point stays inside the box around the vertices seen so far, though not always
    // on a sloping polygon.
    for (int axis = 0; axis < 3; axis++) {
        if (corner < 2)
            point[axis] = vertex[axis];
        else if (COM_Rand() & 1)
            point[axis] = (point[axis] + vertex[axis]) / 2;
    }
}

void RunEmitters(const bsp_surface_t& surface)
{
    constexpr float DEEPEST_BUBBLE = 2400;
    const bsp_texture_t& texture = *surface.texinfo->texture;
    const bool only_emits = texture.NameStarts(EMITTER_PREFIX);
    // Any other name falls to EmitFromWater, including those with the emitter prefix, which may
    // thus give off mist besides their own effect.
    const auto emit = texture.NameStarts("*la")   ? EmitFromLava
                      : texture.NameStarts("*te") ? EmitFromTeleporter
                                                  : EmitFromWater;
    for (const bsp_poly_t* poly = surface.polys; poly; poly = poly->next) {
        vec3 point;
        for (std::size_t corner = 0; corner < poly->vertices.size(); corner++) {
            MoveEmissionPoint(point, corner, poly->vertices[corner].position);
            // The letter right after the prefix, at index 3, is the code.
            if (only_emits && COM_Chance(2, 1000))
                R_LiquidSurfaceEmitters(texture.name[EMITTER_PREFIX.size()], point);
            emit(texture, point);
            if (r_autobubbleglobal.Enabled() && COM_Chance(10, 500))
                R_Bubble(point - vec3{0, 0, COM_RandomFloat(DEEPEST_BUBBLE)});
        }
    }
}

void EmitWarpedVertex(const poly_vertex& vertex)
{
    constexpr float REPEATS_PER_TEXEL = 0.015f;
    // Each coordinate is shifted by a sine of the other one, which bends straight lines. The
    // pattern repeats about every 50 texels (8 * 2 * pi) and every 6.3 seconds. At 64 with a sine
    // of 8, the result is 72 * 0.015 = 1.08.
    const auto swirled = [](float along, float across) {
        return (along + R_Turbulence(across / 8 + cl.time)) * REPEATS_PER_TEXEL;
    };
    const auto swing = [](float place) { return static_cast<float>(std::sin(0.02 * place + cl.time)); };

    vec3 position = vertex.position;
    // The product of three sines is never beyond 1 either way, so r_wave is the greatest rise or
    // fall. It depends only on place and time, so vertices that polygons share move together and
    // no cracks open.
    if (r_wave.Enabled())
        position.z += r_wave.value * swing(position.x) * swing(position.y) * swing(position.z);
    position.z += mod_zwater.value;
    GL_TexturedVertex(swirled(vertex.s, vertex.t), swirled(vertex.t, vertex.s), position);
}

}  // namespace

float R_Turbulence(double radians)
{
    // The mask wraps the index for any number of turns, and for negative angles too: 10 radians is
    // step 407, which becomes 151, and step -1 becomes 255.
    return TURBULENCE[Truncate(radians * TURBULENCE_STEPS_PER_RADIAN) & (TURBULENCE_STEPS - 1)];
}

void R_DrawLiquidSurface(const bsp_surface_t& surface)
{
    const bsp_texture_t& texture = *surface.texinfo->texture;
    if (CL_EffectsRunning())
        RunEmitters(surface);
    if (IsInvisible(texture))
        return;
    GL_Bind(texture.texture_number);
    R_DrawPolygons(surface, EmitWarpedVertex);
}

void R_ResetLiquidEmitters()
{
    liquid_emitter_count = 0;
}
