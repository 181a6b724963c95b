// The recipes of the temporary entities, and the pool of entities that live for one frame.
#include "client/temp_entities.h"

#include <algorithm>

#include "client/game_logic.h"
#include "client/lights.h"
#include "client/parse.h"
#include "client/state.h"
#include "client/static_fx.h"
#include "core/random.h"
#include "core/resources/model.h"
#include "render/flares.h"
#include "render/gl_state.h"
#include "render/particles/effects.h"
#include "render/particles/glow.h"
#include "render/variables.h"
#include "render/video.h"
#include "server/trace.h"
#include "sound/sound.h"

// Turns temporary-entity messages into particles, lights, sounds and beams, and keeps the pool of
// one-frame entities. CL_ParseTEnt looks a kind up in EFFECTS and then in BEAMS, and RunEffect
// reads the leading vectors, runs the recipe and passes the vectors on to the hook in fx.dat. A
// recipe reads the rest of its payload itself and may change the vectors for the hook.
// CL_InitTempEffects has to fill the sounds before recipes play them. CL_UpdateTempEffects empties
// the pool for a new frame, and CL_NewTempEntity hands out its slots.
effect_sounds cl_effect_sounds;

namespace {

// The first temp_entity_count entries are in use. A pointer into the pool holds good for the
// current frame only, as the next one hands out the same slots again.
std::array<clentity_t, 1024> temp_entities;
int temp_entity_count = 0;

// The vectors that begin a payload. fx.dat gets them as the recipe has left them.
using effect_vectors = std::array<vec3, 3>;

void Play(sfx_t* sound, const vec3& origin)
{
    // Entity -1 ties the sound to a place instead of to an entity.
    S_StartSound(-1, 0, sound, origin, 1, 1);
}

void Glow(const vec3& origin, int count, float seconds = 1)
{
    R_GlowBurst(origin, count, 100, seconds, glow_class::spark);
}

void CL_SmallFlashLight(const vec3& origin)
{
    if (extra_fx.Enabled())
        CL_AddLight(0, origin, {.radius = 32, .seconds = 0.5f, .decay = 10});
}

// The emitter starts at scale 1 with the standard 43 seconds, so it first loses about 1/43 of its
// scale per frame. It is therefore gone after roughly a hundred frames, not after 43 seconds.
void Linger(const vec3& origin, emitter_kind kind)
{
    if (extra_fx.Enabled())
        CL_AddStaticFX(origin, kind, emitter_behaviour::fade);
}

void Bang(const vec3& origin, const light_recipe& light)
{
    CL_AddLight(0, origin, light);
    Play(cl_effect_sounds.explosion, origin);
}

// A direction, of random length and sign, across the walls that lie near the point.
vec3 CL_ProbeImpactNormal(const vec3& point)
{
    vec3 normal;
    // During a demo the vector stays zero, and the impact effects get no direction.
    if (cls.demo_playback)
        return normal;
    // One reach, of 5 to 25 units, and one push, from -20 to 20, serve all six probes, so the axes
    // differ only in which sides are solid.
    const float reach = std::trunc(5 + COM_RandomFloat(20));
    const float push = std::trunc((COM_RandomFloat(2) - 1) * 20);

    for (int axis = 0; axis < 3; axis++) {
        for (const float side : {-1.0f, 1.0f}) {
            vec3 probe = point;
            probe[axis] += side * reach;
            // With a push of 12, a wall on the positive x side gives -12 in x, and a floor below
            // gives -12 in z. Solid on both sides of an axis adds up to 0.
            if (CL_PointContents(probe) == CONTENTS_SOLID)
                normal[axis] += (axis == 2 ? side : -side) * push;
        }
    }
    return normal;
}

void Spike(effect_vectors& vectors)
{
    const vec3& origin = vectors[0];
    CL_SmallFlashLight(origin);
    Linger(origin, emitter_kind::sparks);
    Glow(origin, 3);
    // The message brings just the origin. Storing the probed direction as the second vector also
    // hands it to the hook.
    vectors[1] = CL_ProbeImpactNormal(origin);
    R_SpikeImpact(origin, vectors[1]);
    if (COM_Chance(10, 100))
        R_ImpactSparks(origin);
    if (COM_Chance(4, 100))
        R_SmokeDebris(origin);
    CL_RicochetSound(origin);
}

void SuperSpike(effect_vectors& vectors)
{
    const vec3& origin = vectors[0];
    // Probed before the impact is drawn, since both the particles and the hook use the result.
    vectors[1] = CL_ProbeImpactNormal(origin);
    R_SpikeImpact(origin, vectors[1]);
    R_ImpactSparks(origin);
    Linger(origin, emitter_kind::sparks);
    Glow(origin, 32);
    CL_SmallFlashLight(origin);
    if (COM_Chance(5, 100))
        R_ConvergingStreaks(origin);
    CL_RicochetSound(origin);
}

void GunShot(effect_vectors& vectors)
{
    const vec3& origin = vectors[0];
    CL_SmallFlashLight(origin);
    vectors[1] = CL_ProbeImpactNormal(origin);
    R_SparkSpray(origin, vectors[1]);
    for (int flake = 0; flake < 3; flake++)
        R_AshFlake(origin);
    if (COM_Chance(5, 100))
        Glow(origin, 4);
    if (COM_Chance(4, 100))
        R_ImpactSparks(origin);
}

void Explosion(effect_vectors& vectors)
{
    const vec3& origin = vectors[0];
    R_GlowExplosion(origin);
    R_ExplosionSmoke(origin);
    R_GlowWhiteDebris(origin);
    // Beyond level 1 an explosion also tips the view and tints the screen.
    if (extra_fx.value > 1) {
        cl.punch_angle[PITCH] += 1;
        colorshift_t& shift = cl.color_shifts[CSHIFT_BONUS];
        // The old percent is read before the assignment replaces the record, so explosions in
        // quick succession add up, 10 at a time and never beyond 255.
        shift = {{215, 126, 112}, std::min(shift.percent + 10, 255)};
    }
    Linger(origin, emitter_kind::sparks);
    Bang(origin, {.radius = 500, .seconds = 0.5f, .decay = 200});
    R_ExplosionFlames(origin);
    R_AddFlareWhite(origin, 300, FLARE_PLAIN, 320);
}

void TarExplosion(effect_vectors& vectors)
{
    R_TarExplosion(vectors[0]);
    Bang(vectors[0], {.radius = 300, .seconds = 0.5f, .decay = 300, .color = {1, 0, 1}});
}

void PaletteExplosion(effect_vectors& vectors)
{
    // Kept in a variable because C++ doesn't fix the order in which arguments are evaluated; two
    // reads inside the call could swap the bytes.
    const int first_color = CL_ReadByte();
    R_PaletteExplosion(vectors[0], first_color, CL_ReadByte());
    Bang(vectors[0], {.radius = 300, .seconds = 0.5f, .decay = 300});
}

// The spawn function and the light's numbers are template arguments, so that each variant is a
// plain function that fits the recipe pointer in effect_row. The time is in milliseconds to stay
// an integer: 300 becomes 0.3 seconds.
template <void (&SPAWN)(const vec3&), int RADIUS, int MILLISECONDS, int DECAY>
void SmallExplosion(effect_vectors& vectors)
{
    SPAWN(vectors[0]);
    Bang(vectors[0], {.radius = RADIUS, .seconds = MILLISECONDS / 1000.0f, .decay = DECAY});
}

void Plasma(effect_vectors& vectors)
{
    Play(cl_effect_sounds.wizard_hit, vectors[0]);
    CL_SmallFlashLight(vectors[0]);
}

void WizardSpike(effect_vectors& vectors)
{
    R_ParticleEffect(vectors[0], {}, 20, 30);
    // Plasma reads nothing from the message, so it can be reused here for the sound and the light.
    Plasma(vectors);
}

void KnightSpike(effect_vectors& vectors)
{
    R_ParticleEffect(vectors[0], {}, 226, 20);
    Play(cl_effect_sounds.knight_hit, vectors[0]);
    CL_SmallFlashLight(vectors[0]);
}

void LavaSplash(effect_vectors& vectors)
{
    R_LavaSplash(vectors[0]);
    // Without the extra effects the splash is silent as well.
    if (extra_fx.Enabled()) {
        CL_AddTwinEmitters(vectors[0]);
        Play(cl_effect_sounds.lava_splash, vectors[0]);
    }
}

void Teleport(effect_vectors& vectors)
{
    const vec3& origin = vectors[0];
    R_TeleportSparkle(origin);
    R_AddFlareWhite(origin, 2000, FLARE_PLAIN, 100);
    CL_SmallFlashLight(origin);
    Linger(origin, emitter_kind::lightning);
    R_GlowWhiteDebris(origin);
}

template <void (&SPAWN)(const vec3&)>
void AtPoint(effect_vectors& vectors)
{
    SPAWN(vectors[0]);
}

// The two positions come from RunEffect, which is why these rows ask for 2 vectors; the number
// after them is read here.
template <void (&SPAWN)(const vec3&, const vec3&, int)>
void Weather(effect_vectors& vectors)
{
    SPAWN(vectors[0], vectors[1], MSG_ReadShort());
}

// The spawn function takes the third vector by reference and may change it.
template <void (&SPAWN)(const vec3&, const vec3&, vec3&)>
void Spiral(effect_vectors& vectors)
{
    auto& [start, end, angles] = vectors;
    SPAWN(start, end, angles);
    // Makes the hook see the end of the trail as its first vector, too.
    start = end;
}

void CustomEffect(effect_vectors& vectors)
{
    std::array<int, 6> bytes{};
    // Filling an array reads the six bytes strictly in order, which reads written as arguments of
    // one call would not guarantee.
    std::ranges::generate(bytes, CL_ReadByte);
    const auto [count, texture, bounce, size, life, behaviour] = bytes;
    R_CustomEffect(vectors[0], vectors[1], vectors[2], count, texture, bounce, size, life, behaviour);
}

void ParticleBlast(effect_vectors& vectors)
{
    // Read ahead of the call, so that the one read left among the arguments is certain to come
    // second.
    const int count = CL_ReadByte();
    R_ParticleBlast(vectors[0], vectors[1], count, vectors[2], CL_ReadByte());
}

// Ties a message kind to its recipe and its hook. A row that gives no vector count gets one
// vector, the place of the effect.
struct effect_row {
    int kind;
    const char* hook;  // in fx.dat
    void (*recipe)(effect_vectors&);
    int vector_count = 1;  // the recipe reads whatever follows these
};

// A new row's vector count must match what the server sends before the recipe's own values. Too
// few or too many would shift each later read in the message. The search takes the first match, so
// a kind should appear once.
constexpr effect_row EFFECTS[] = {
    {TE_SPIKE, "Te_Spike", Spike},
    {TE_SUPERSPIKE, "Te_SuperSpike", SuperSpike},
    {TE_GUNSHOT, "Te_GunShot", GunShot},
    {TE_EXPLOSION, "Te_Explosion", Explosion},
    {TE_TAREXPLOSION, "Te_TarExplosion", TarExplosion},
    {TE_WIZSPIKE, "Te_WizSpike", WizardSpike},
    {TE_KNIGHTWIZSPIKE, "Te_KnightWizSpike", KnightSpike},
    {TE_LAVASPLASH, "Te_LavaSplash", LavaSplash},
    {TE_TELEPORT, "Te_Teleport", Teleport},
    {TE_EXPLOSION2, "Te_Explosion2", PaletteExplosion},
    {TE_SNOW, "Te_Snow", Weather<R_SnowFall>, 2},
    {TE_RAIN, "Te_Rain", Weather<R_RainFall>, 2},
    {TE_PLASMA, "Te_Plasma", Plasma},
    {TE_RAILTRAIL, "Te_RailTrail", Spiral<R_RailSpiral>, 3},
    {TE_CUSTOMFX, "Te_CustomFX", CustomEffect, 3},
    {TE_EXPLOSIONSMALL, "Te_ExplosionSmall", SmallExplosion<R_ExplosionSmall, 20, 100, 100>},
    {TE_EXPLOSIONSMALL2, "Te_ExplosionSmall2", SmallExplosion<R_ExplosionSmoke, 80, 100, 200>},
    {TE_EXPLOSIONSMALL3, "Te_ExplosionSmall3", SmallExplosion<R_ExplosionSmall3, 280, 300, 200>},
    {TE_ALIENEXPLOSION, "Te_AlienExplosion", SmallExplosion<R_AlienExplosion, 80, 100, 200>},
    {TE_TRAILS, "Te_Trails", Spiral<R_SpiralTrail>, 3},
    {TE_IMPLOSIONFX, "Te_ImplosionFX", AtPoint<R_ImplosionGlows>},
    {TE_STATICFOG, "Te_StaticFog", AtPoint<R_FogPatch>},
    {TE_PARTICLEBLAST, "Te_ParticleBlast", ParticleBlast, 3},
};

struct beam_row {
    int kind;
    const char* model;
    // CL_InitTempEffects loads these models at startup and passes over the rest.
    bool preloaded;
};

constexpr beam_row BEAMS[] = {
    {TE_BOLT, "progs/bolt.mdl", true},  {TE_BOLT2, "progs/bolt2.mdl", true},     {TE_BOLT3, "progs/bolt3.mdl", true},
    {TE_BEAM, "progs/beam.mdl", false}, {TE_STARBEAM, "progs/star2.mdl", false},
};

void RunEffect(const effect_row& effect)
{
    // Vectors beyond the row's count stay zero, and the recipe and the hook can still read them.
    effect_vectors vectors{};
    std::generate_n(vectors.begin(), effect.vector_count, MSG_ReadPosition);
    // Comes before the recipe, so that the vectors are checked before anything is spawned from
    // them. It can't cover the values that the recipe reads afterwards.
    CL_CheckRead();
    effect.recipe(vectors);
    CL_RunEffectHook(effect.hook, vectors);
}

}  // namespace

void CL_InitTempEffects()
{
    cl_effect_sounds = {
        .wizard_hit = S_PrecacheSound("wizard/hit.wav"),
        .knight_hit = S_PrecacheSound("hknight/hit.wav"),
        .tink = S_PrecacheSound("weapons/tink1.wav"),
        .ricochets = {S_PrecacheSound("weapons/ric1.wav"), S_PrecacheSound("weapons/ric2.wav"),
                      S_PrecacheSound("weapons/ric3.wav")},
        .explosion = S_PrecacheSound("weapons/r_exp3.wav"),
        .lightning_hit = S_PrecacheSound("weapons/lhit.wav"),
        .lightning_start = S_PrecacheSound("weapons/lstart.wav"),
        .thunder = S_PrecacheSound("ambience/thunder1.wav"),
        .landing = S_PrecacheSound("demon/dland2.wav"),
        .lava_splash = S_PrecacheSound("boss1/out1.wav"),
        .footstep = S_PrecacheSound("autofoot.wav"),
        .heavy_footstep = S_PrecacheSound("autofot2.wav"),
        .heartbeat = S_PrecacheSound("beat1.wav"),
        .sparks = {S_PrecacheSound("spark1.wav"), S_PrecacheSound("spark2.wav"), S_PrecacheSound("spark3.wav"),
                   S_PrecacheSound("spark4.wav")},
    };
    // A game without one, or with a damaged one, still starts; the beam that needs it ends the game and names the file.
    for (const beam_row& beam : BEAMS) {
        if (beam.preloaded)
            Mod_LoadOrLeaveOut(beam.model);
    }
}

// Resets just the count. The old records stay in place until CL_NewTempEntity overwrites them.
void CL_ClearTempEffects()
{
    temp_entity_count = 0;
    CL_ClearBeams();
}

// Built-in kinds are tried first, so the general hook gets only kinds that no branch above it
// claims. If the hook declines as well, the length of the payload is unknown and reading can't go
// on.
void CL_ParseTEnt()
{
    const int kind = CL_ReadByte();
    if (const auto effect = std::ranges::find(EFFECTS, kind, &effect_row::kind); effect != std::end(EFFECTS))
        RunEffect(*effect);
    else if (const auto beam = std::ranges::find(BEAMS, kind, &beam_row::kind); beam != std::end(BEAMS))
        CL_ParseBeam(beam->model);
    else if (kind == TE_MODELBEAM)
        CL_ParseModelBeam();
    else if (kind == TE_STATICFX)
        CL_ParseStaticFX();
    else if (!CL_RunEffectHook("Te_NetworkMessage", {}))
        Host_Error("CL_ParseTEnt: bad type");
}

void R_ReadParticleMessage()
{
    const vec3 origin = MSG_ReadPosition();
    vec3 direction;
    // Each component arrives as a signed byte that counts steps, so dividing gives back the
    // fraction.
    for (int axis = 0; axis < 3; axis++)
        direction[axis] = static_cast<float>(MSG_ReadChar()) / PARTICLE_DIRECTION_STEPS;
    // The count precedes the colour on the wire but follows it in the call, so it has to be read
    // first and kept.
    const int count = CL_ReadByte();
    R_ParticleEffect(origin, direction, CL_ReadByte(), count);
}

void CL_UpdateTempEffects()
{
    // Emptied even without a world, and before the beams and emitters run, so that they start the
    // frame with the whole pool.
    temp_entity_count = 0;
    // The static emitters run only when CL_UpdateBeams returns true.
    if (cl.worldmodel && CL_UpdateBeams())
        CL_RunStaticFX();
}

clentity_t* CL_NewTempEntity()
{
    // The pool is checked first, so a full one never reaches the visible list. If the list refuses
    // the entity, the count stays put and the next call tries the same slot. Callers must expect
    // null.
    if (temp_entity_count == std::ssize(temp_entities) || !CL_AddVisibleEntity(temp_entities[temp_entity_count]))
        return nullptr;
    // Resetting the whole record removes the model, angles and other values of the slot's last
    // user; the caller fills in what it needs.
    return &(temp_entities[temp_entity_count++] = {.colormap = vid.colormap.data()});
}

void CL_SparkEffect(const vec3& point)
{
    // The remainder follows the size of the array, so adding a sound needs no change here.
    Play(cl_effect_sounds.sparks[COM_Rand() % cl_effect_sounds.sparks.size()], point);
    Glow(point, 32, 5);
}

// Mostly a tink; of the ricochets the last is twice as likely as the others.
void CL_RicochetSound(const vec3& point)
{
    // Has exactly four entries to match the mask of 3 below.
    constexpr int RICOCHET_CHOICES[] = {2, 0, 1, 2};
    // True four times in five. The rest is split by the table: 5 percent each for the first two
    // ricochets and 10 percent for the third.
    const bool tink = COM_Rand() % 5 != 0;
    Play(tink ? cl_effect_sounds.tink : cl_effect_sounds.ricochets[RICOCHET_CHOICES[COM_Rand() & 3]], point);
}

void CL_DrawLine(const vec3& from, const vec3& to, float red, float green, float blue)
{
    gl_pass pass;
    // The drawing state is set before glBegin, because OpenGL allows few calls other than vertex
    // data between glBegin and glEnd.
    pass.Untextured().Color({red, green, blue});
    glBegin(GL_LINES);
    GL_Vertex(from);
    GL_Vertex(to);
    glEnd();
}
