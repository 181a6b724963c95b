// The particle effects that game logic starts by number.
#include <iterator>

#include "render/particles/effects.h"
#include "render/particles/glow.h"
#include "server/vm/upcalls.h"

namespace {

// In the order of their built-in slots.
constexpr void (*EFFECTS[])(const vec3&) = {
    R_ImpactSparks,
    R_AshFlake,
    R_ExplosionSmoke,
    R_ZingSparks,
    R_TarExplosion,
    R_SparkBlast,
    R_SmallTarBurst,
    R_ImplosionGlows,
    R_ImplosionStreaks,
    R_ConvergingStreaks,
    R_FocusSparkBurst,
    R_FlashSparks,
    R_GroundMist,
    R_RisingMist,
    R_RedMist,
    R_HangingMist,
    R_SparkCloud,
    R_ExplosionSmall,
    R_SmokeCloud,
    R_SmokeDebris,
    R_ExplosionSmall3,
    R_TwoColorBurst,
    R_SparkleFountain,
    R_SmokeWisp,
    R_SmokeEruption,
    R_LavaSplash,
    R_TeleportSparkle,
    R_RocketPuff,
    R_FallingWhiteFlamesAt,
    R_SkySnowflake,
    R_SkyRainStreak,
    R_SkyMeteor,
    R_SkyMeteorAt,
    R_PinkSmoke,
    R_FogPatch,
    R_GreenSparkTrail,
    R_BlueSparkTrail,
    R_GreenSpark,
    R_BlueSpark,
    R_ColorSparkBurst,
    R_Bubble,
    R_RedBubble,
    R_AlienExplosion,
    R_DustPuff,
    R_TraceHitMarker,
    R_GlowBlueSparks,
    R_GlowBeamSparks,
    R_GlowPaleSparks,
    R_GlowMegaExplosion,
    R_GlowFlash,
    R_GlowSmokePuff,
    R_GlowDrops,
};
// The array takes its size from its entries, so this catches one added or removed without the
// count. It cannot catch two entries swapped, which would quietly give callers the wrong effect.
static_assert(std::size(EFFECTS) == GAME_LOGIC_EFFECT_COUNT);

}  // namespace

// The number is the index itself, from 0 to GAME_LOGIC_EFFECT_COUNT - 1, and callers must keep to
// that range. Number 4 starts R_TarExplosion. An entry put in the middle of the table would shift
// all the numbers after it.
void R_GameLogicEffect(int number, const vec3& origin)
{
    EFFECTS[number](origin);
}
