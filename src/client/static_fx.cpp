// The table of static effect emitters.
#include "client/static_fx.h"

#include <algorithm>

#include "client/beams.h"
#include "client/parse.h"
#include "client/state.h"
#include "core/console.h"
#include "core/random.h"
#include "core/upcalls.h"
#include "render/particles/effects.h"
#include "render/particles/glow.h"
#include "render/variables.h"

namespace {

// An emitter that has become weaker than this retires.
constexpr float MIN_SCALE = 0.1f;
// Applied per frame and not per second, so a high frame rate shrinks an emitter sooner.
constexpr float SHRINK_PER_FRAME = 0.1f;
constexpr float SLOW_FADE = 0.1f;

// A record with active unset is a free slot, and CL_AddStaticFX may overwrite it.
struct staticfx_t {
    bool active = false;
    emitter_kind kind{};
    emitter_behaviour behaviour{};
    vec3 origin;
    float scale = 0;
    // On the clock of cl.time, so it means nothing once the level has changed.
    float die_time = 0;
};
std::array<staticfx_t, 340> emitters;

// The three rolls are independent, so one frame can give several effects or none. For draws spread
// evenly from 0 to the argument, the chances are about 18, 1 and 0.2 percent per frame.
void EmitCrackle(const vec3& origin)
{
    if (COM_RandomFloat(109) + 1 > 90)
        R_ZingSparks(origin);
    if (COM_RandomFloat(999) + 1 > 990)
        R_ImpactSparks(origin);
    if (COM_RandomFloat(1000) > 998)
        R_GlowPaleSparks(origin);
}

void EmitLightning(const vec3& origin, float scale)
{
    for (int branch = 0; branch < 3; branch++) {
        // At scale 1 this draws from 90 and adds 10, for a reach of 10 to 100 units; at scale 0.1
        // the reach is 10. Each axis of the tip then moves by up to that much either way.
        const float reach = std::trunc(COM_RandomFloat(100 * scale - 10) + 10);
        vec3 tip = origin;
        for (int axis = 0; axis < 3; axis++)
            tip[axis] += COM_RandomFloat(2 * reach) - reach;
        R_LightningBranch(origin, tip);
        if (COM_RandomFloat(100) < 2)
            CL_LightningLine(origin, tip);
    }
}

void Emit(const staticfx_t& emitter)
{
    switch (emitter.kind) {
    case emitter_kind::fire: R_FireSource(emitter.origin, emitter.scale); break;
    case emitter_kind::flames: R_BurningFlames(emitter.origin, emitter.scale); break;
    case emitter_kind::heat_ring: R_HeatRing(emitter.origin, emitter.scale); break;
    case emitter_kind::shock_ring: R_ShockRing(emitter.origin, emitter.scale); break;
    case emitter_kind::smoke: R_SmokeSource(emitter.origin, emitter.scale); break;
    case emitter_kind::tar:
        if (COM_Rand() & 1)
            R_SmallTarBurst(emitter.origin);
        break;
    case emitter_kind::crackle: EmitCrackle(emitter.origin); break;
    case emitter_kind::sparks:
        // About one frame in fifty.
        if (COM_RandomFloat(999) + 1 > 980)
            R_SparkSpray(emitter.origin, {});
        break;
    case emitter_kind::lightning: EmitLightning(emitter.origin, emitter.scale); break;
    }
}

// False once it has retired.
bool Age(staticfx_t& emitter)
{
    // The loss per frame is the scale divided by the seconds left. With 10 seconds left, a scale
    // of 1 loses 0.1, then 0.09, and falls below MIN_SCALE after about 22 frames, well before
    // die_time. The small addend prevents a division by zero at die_time itself.
    const float fade = emitter.scale / static_cast<float>(std::abs(cl.time - emitter.die_time) + 0.001);
    switch (emitter.behaviour) {
    case emitter_behaviour::expire: return emitter.die_time >= cl.time;
    // Enough for a single effect, because CL_RunStaticFX emits before it ages.
    case emitter_behaviour::once: return false;
    case emitter_behaviour::fade: emitter.scale -= fade; break;
    case emitter_behaviour::fade_slowly: emitter.scale -= SLOW_FADE * fade; break;
    case emitter_behaviour::shrink: emitter.scale -= SHRINK_PER_FRAME; break;
    default: return true;
    }
    // Reached by the three weakening behaviours, which retire by scale alone; the others have
    // returned and may have any scale.
    return emitter.scale >= MIN_SCALE;
}

}  // namespace

void CL_AddStaticFX(const vec3& origin, emitter_kind kind, emitter_behaviour behaviour, int lifetime, float scale)
{
    // Takes the first free slot. A full table drops the new emitter and leaves the running ones as
    // they are.
    const auto slot = std::ranges::find(emitters, false, &staticfx_t::active);
    if (slot == emitters.end()) {
        Con_Printf("OVERFLOW: PRJ flood\n");
        return;
    }
    *slot = {.active = true,
             .kind = kind,
             .behaviour = behaviour,
             .origin = origin,
             .scale = scale,
             .die_time = static_cast<float>(cl.time + lifetime)};
}

void CL_AddEmitterPair(const vec3& point)
{
    for (const emitter_behaviour behaviour : {emitter_behaviour::stay, emitter_behaviour::expire})
        CL_AddStaticFX(point, emitter_kind::fire, behaviour);
}

void CL_AddTwinEmitters(const vec3& point)
{
    for (int twin = 0; twin < 2; twin++)
        CL_AddStaticFX(point, emitter_kind::fire, emitter_behaviour::fade_slowly);
}

void CL_ParseStaticFX()
{
    const int version = CL_ReadByte();
    if (version != STATICFX_VERSION)
        Host_Error("StaticFX proto unsuported version %d \n", version);

    // No kind has a use for the end point or for the last byte.
    const vec3 origin = MSG_ReadPosition();
    // Read and dropped so that the bytes after it are taken from the right place.
    MSG_ReadPosition();
    // Neither byte is checked against the named values. An unknown kind still takes up a slot
    // until its behaviour retires it.
    const auto kind = static_cast<emitter_kind>(CL_ReadByte());
    const auto behaviour = static_cast<emitter_behaviour>(CL_ReadByte());
    const int lifetime = CL_ReadByte();
    // Sent in hundredths: 150 gives 1.5, and the largest byte gives 2.55.
    const float scale = static_cast<float>(CL_ReadByte()) / 100;
    CL_ReadByte();
    CL_AddStaticFX(origin, kind, behaviour, lifetime, scale);
}

void CL_RunStaticFX()
{
    // Emitters don't age while this returns early. One whose die_time passes in the meantime emits
    // once more before it expires.
    if (!r_staticfx.Enabled() || !CL_EffectsRunning())
        return;
    for (staticfx_t& emitter : emitters) {
        if (emitter.active) {
            Emit(emitter);
            emitter.active = Age(emitter);
        }
    }
}

void CL_ClearStaticFX()
{
    emitters.fill({});
}
