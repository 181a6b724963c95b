// The table of beams, and what each shows in a frame.
#include "client/beams.h"

#include <algorithm>

#include "client/chase.h"
#include "client/lights.h"
#include "client/parse.h"
#include "client/state.h"
#include "client/static_fx.h"
#include "client/temp_entities.h"
#include "core/console.h"
#include "core/random.h"
#include "core/resources/model.h"
#include "core/upcalls.h"
#include "render/particles/effects.h"
#include "render/particles/glow.h"
#include "render/variables.h"
#include "server/variables.h"
#include "server/vm/entity_motion.h"

namespace {

// Keeps a fixed table of beams and turns the live ones into model segments, sparks, lights and
// lightning. A parsed message passes through ReadBeam into PlaceBeam, which stamps an end time
// taken from cl.time and chooses a slot; CL_UpdateBeams later walks the table and draws from it.
// Nothing clears a beam when its time is up: its slot merely becomes free for reuse once IsLive
// answers false.
constexpr float BEAM_SECONDS = 0.2f;
constexpr float SEGMENT_LENGTH = 30;
constexpr float SHORT_SEGMENT_LENGTH = 20;
// The slot number is added to this, so slots 0 to 239 use the light keys 9000 to 9239.
constexpr int FIRST_LIGHT_KEY = 9000;

// The value of r_beamadjust with which the player's beam keeps its height.
constexpr float FOLLOW_SIDEWAYS = 1;

// Bits that may be combined. They come as one byte in CL_ParseModelBeam; beams from CL_ParseBeam
// keep 0.
enum beam_flag { BEAM_JITTERS = 1, BEAM_SHORT_SEGMENTS = 2, BEAM_UNTWISTED = 4 };

struct beam_t {
    int entity = 0;
    vec3 start;
    vec3 end;
    int flags = 0;
    model_t* model = nullptr;
    float end_time = 0;

    // The model is tested too, because a cleared slot has end_time 0 and would otherwise count as
    // live while cl.time is 0.
    bool IsLive() const { return model && end_time >= cl.time; }
};
std::array<beam_t, 240> beams;

beam_t ReadBeam()
{
    // A braced list is evaluated from left to right, so the fields are read in the order written
    // here, which has to match the message.
    return {.entity = MSG_ReadShort(), .start = MSG_ReadPosition(), .end = MSG_ReadPosition()};
}

// A brush model can be drawn only if it was there when the level was prepared.
model_t* LoadBeamModel(const std::string& name)
{
    model_t* model = Mod_LoadByName(name, true);
    if (!model || (model->type == model_type::brush && std::ranges::count(cl.model_precache, model) == 0))
        Host_Error("%s cannot be drawn as a beam", name.c_str());
    return model;
}

void PlaceBeam(beam_t beam, const std::string& model_name)
{
    // Both callers have finished reading by now, and the table has not been touched yet.
    CL_CheckRead();
    beam.model = LoadBeamModel(model_name);
    beam.end_time = static_cast<float>(cl.time) + BEAM_SECONDS;

    // An entity has one beam at a time: a new one overwrites its older one, expired or not. Only
    // an entity without a slot takes one that is no longer live.
    auto slot = std::ranges::find(beams, beam.entity, &beam_t::entity);
    if (slot == beams.end())
        slot = std::ranges::find_if_not(beams, &beam_t::IsLive);
    // All slots are live and none belongs to this entity, so the new beam is dropped.
    if (slot == beams.end())
        Con_Printf("beam list overflow!\n");
    else
        *slot = beam;
}

// The player's own beam keeps up with them between messages.
void FollowPlayer(beam_t& beam)
{
    if (!r_beamadjust.Enabled() || chase_active.Enabled() || beam.entity != cl.viewentity)
        return;
    // Both ends move by the same shift, which keeps the beam's length and direction.
    vec3 shift = CL_ViewEntity().origin - beam.start;
    if (r_beamadjust.value == FOLLOW_SIDEWAYS)
        shift.z = 0;
    beam.start += shift;
    beam.end += shift;
}

void ShowImpact(const vec3& point, int light_key)
{
    R_BeamImpactSparks(point, {});
    if (extra_fx.Enabled() && COM_RandomFloat(100) > 55)
        R_GlowBeamSparks(point);
    if (!gl_xrayblast.Enabled())
        return;

    R_FocusSparkBurst(point);
    R_ZingSparks(point);
    CL_AddLight(light_key, point, {.radius = 300, .seconds = 0.5f, .decay = 200, .color = {0.1f, 0.5f, 1}});
    // In a connected game that is no demo, this is left to a rare draw below 2; otherwise each
    // call adds one.
    if (gl_xrayblast.value > 1 && (!CL_IsConnected() || cls.demo_playback || COM_RandomFloat(100) < 2))
        CL_AddStaticFX(point, emitter_kind::crackle, emitter_behaviour::fade);
}

// False when the temporary entities ran out.
bool LaySegments(const beam_t& beam, const vec3& line)
{
    const vec3 angles = PR_VectorToAngles(line);
    const vec3 direction = VectorNormalized(line);
    const float step = beam.flags & BEAM_SHORT_SEGMENTS ? SHORT_SEGMENT_LENGTH : SEGMENT_LENGTH;

    vec3 point = beam.start;
    // A line of 100 units gets four segments at a step of 30 (100, 70, 40 and 10 left) and five at
    // a step of 20. A line of no length gets none.
    for (float left = VectorLength(line); left > 0; left -= step) {
        clentity_t* segment = CL_NewTempEntity();
        if (!segment)
            return false;
        segment->origin = point;
        segment->model = beam.model;
        segment->angles = angles;
        segment->angles[ROLL] = beam.flags & BEAM_UNTWISTED ? 0 : static_cast<float>(COM_Rand() % 360);

        for (int axis = 0; axis < 3; axis++) {
            // Jitter draws 13 to 20 for each axis separately, so the segments stray from the
            // straight line. The number of segments still depends on step alone.
            const float advance =
                beam.flags & BEAM_JITTERS ? static_cast<float>(13 + (COM_Rand() & 7)) : SEGMENT_LENGTH;
            point[axis] += direction[axis] * advance;
        }
    }
    return true;
}

}  // namespace

void CL_ParseBeam(const char* model_name)
{
    PlaceBeam(ReadBeam(), model_name);
}

void CL_ParseModelBeam()
{
    beam_t beam = ReadBeam();
    // The flags come before the model name in the message, so they need a statement of their own
    // ahead of the call that reads the name.
    beam.flags = MSG_ReadByte();
    PlaceBeam(beam, MSG_ReadString());
}

bool CL_UpdateBeams()
{
    for (int slot = 0; slot < std::ssize(beams); slot++) {
        beam_t& beam = beams[slot];
        if (!beam.IsLive())
            continue;
        FollowPlayer(beam);
        const vec3 line = beam.end - beam.start;
        // beam refers to the table entry, so the advance is kept for later frames. line was taken
        // before it and still has the full length.
        beam.start += VectorNormalized(line) * std::trunc(1 + COM_RandomFloat(7));

        if (CL_EffectsRunning())
            ShowImpact(beam.end, FIRST_LIGHT_KEY + slot);
        // A coin toss decides whether the models appear in this frame, which makes them flicker.
        // Running out of entities also abandons the slots after this one.
        if ((COM_Rand() & 1) && !LaySegments(beam, line))
            return false;
        if (CL_EffectsRunning())
            CL_LightningLine(beam.start, beam.end);
    }
    return true;
}

void CL_ClearBeams()
{
    beams.fill({});
}

void CL_LightningLine(const vec3& from, const vec3& to)
{
    // Longer than any map, and short enough for a step to shorten what is left.
    constexpr float MAX_LENGTH = 1e5f;

    vec3 direction = to - from;
    vec3 point = from;
    vec3 joint = from;
    // Each step is at least 2 units, so the loop ends. The last step is not cut short, and the
    // line may therefore run past its end point.
    for (float left = std::min(VectorNormalize(direction), MAX_LENGTH); left > 0;) {
        const float step = std::trunc(2 + COM_RandomFloat(158));
        point += direction * step;
        left -= step;
        // A branch spans all steps since the last joint; the call after the loop draws whatever
        // remains.
        if (COM_RandomFloat(100) < 10) {
            R_LightningBranch(point, joint);
            joint = point;
        }
    }
    R_LightningBranch(point, joint);
}
