// The eye and the weapon: bob, roll, kick, sway, pitch drift and step smoothing.
#include "client/view.h"

#include <algorithm>

#include "client/chase.h"
#include "client/locations.h"
#include "client/state.h"
#include "client/temp_entities.h"
#include "client/variables.h"
#include "core/command.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/random.h"
#include "core/text.h"
#include "render/renderer.h"
#include "render/view.h"
#include "server/player_move.h"
#include "sound/sound.h"
#include "ui/screen_pictures.h"

// Works out where the eye is and where it looks, places the weapon in front of it, and has the
// frame rendered. V_RenderView chooses between the intermission view, the normal view and, while
// paused, the view left over from the last frame. The normal view is built up in r_viewdef in a
// fixed order, since the weapon copies angles that are partly finished and later steps must move
// both. Damage messages leave a kick in cl that fades over the following frames, while the sway
// and the smoothed height are carried over in view.
cvar cl_bob{.name = "cl_bob", .string = "0.02"};
// Any value but 0 sways the weapon. 2 also leans the eye, 3 turns the view with the weapon, and 4
// takes yaw and roll from the player's body.
cvar cl_bobv2{.name = "cl_bobv2", .string = "2", .archive = true};
cvar cl_rollspeed{.name = "cl_rollspeed", .string = "200"};
cvar cl_rollangle{.name = "cl_rollangle", .string = "2.0"};
cvar scr_ofsx{.name = "scr_ofsx", .string = "0"};
cvar crosshair{.name = "crosshair", .string = "0", .archive = true};
cvar gl_fademodels{.name = "gl_fademodels", .string = "0"};

namespace {

cvar cl_bobcycle{.name = "cl_bobcycle", .string = "0.6"};
// The share of a bob cycle that is spent on the upper half of the wave; cl_bobcycle is the length
// of the cycle in seconds.
cvar cl_bobup{.name = "cl_bobup", .string = "0.5"};
cvar cl_stepsound{.name = "cl_stepsound", .string = "0"};
cvar v_kicktime{.name = "v_kicktime", .string = "0.5"};
cvar v_kickroll{.name = "v_kickroll", .string = "0.6"};
cvar v_kickpitch{.name = "v_kickpitch", .string = "0.6"};
cvar v_iyaw_cycle{.name = "v_iyaw_cycle", .string = "2"};
cvar v_iroll_cycle{.name = "v_iroll_cycle", .string = "0.5"};
cvar v_ipitch_cycle{.name = "v_ipitch_cycle", .string = "1"};
cvar v_iyaw_level{.name = "v_iyaw_level", .string = "0.3"};
cvar v_iroll_level{.name = "v_iroll_level", .string = "0.1"};
cvar v_ipitch_level{.name = "v_ipitch_level", .string = "0.3"};
cvar v_idlescale{.name = "v_idlescale", .string = "0"};
cvar v_centermove{.name = "v_centermove", .string = "0.15"};
// Both the speed at which a drift starts and what it gains each second.
cvar v_centerspeed{.name = "v_centerspeed", .string = "500"};
cvar scr_ofsy{.name = "scr_ofsy", .string = "0"};
cvar scr_ofsz{.name = "scr_ofsz", .string = "0"};
cvar cl_crossx{.name = "cl_crossx", .string = "0"};
cvar cl_crossy{.name = "cl_crossy", .string = "0"};

constexpr float PI = std::numbers::pi_v<float>;

constexpr float STEADY_BOB_SHARE = 0.3f;
constexpr float MIN_BOB = -7;
constexpr float MAX_BOB = 4;
constexpr float WEAPON_BOB_THRUST = 0.4f;

// Keeps the eye off the planes of the map, which lie on a grid no finer than an eighth.
constexpr vec3 EYE_NUDGE{1 / 32.0f, 1 / 32.0f, 1 / 32.0f};

// The eye stays inside the player's box, and so out of walls.
constexpr vec3 EYE_MINS{-14, -14, -22};
constexpr vec3 EYE_MAXS{14, 14, 30};

constexpr float DEAD_ROLL = 80;
constexpr float MIN_DAMAGE = 10;
constexpr float PAIN_FACE_SECONDS = 0.2f;

constexpr float STEP_SPEED = 80;
constexpr float MAX_STEP_LAG = 12;

// What cl_bobv2 adds to the weapon's sway.
constexpr float SWAY_LEANS_EYE = 2;
constexpr float SWAY_TURNS_VIEW = 3;
constexpr float VIEW_FOLLOWS_BODY = 4;

// These change once a frame.
constexpr float SWAY_PHASE_STEP = 0.0125f;
// At 0.01 a frame the sway takes 100 frames to build up fully, and as many to die away.
constexpr float SWAY_AMPLITUDE_STEP = 0.01f;
constexpr float LEAN_STEP = 0.01f;
constexpr float LEAN_RECOVERY = 0.99f;

// Pitch, yaw, and roll per unit of bob.
constexpr vec3 SWAY_DEGREES{0.5f, 5, 2.5f};

// Indexed by stat number, so the order must match cl.stats. The number of names, 15, is also the
// mod_showspeed value that shows the location, so an added name moves that value.
constexpr const char* STAT_NAMES[] = {
    "health",  "frags", "weapon",       "ammo",         "armor",         "weapon frame", "shells",   "nails",
    "rockets", "cells", "activeweapon", "totalsecrets", "totalmonsters", "secrets",      "monsters",
};
constexpr float SHOW_LOCATION = std::size(STAT_NAMES);

struct view_state {
    float sway_phase = 0;
    float sway_amplitude = 0;
    float smoothed_height = 0;
};
view_state view;

void ShowSpeed()
{
    constexpr vec3 FIRST_LINE{50, 50, 0};
    constexpr vec3 SECOND_LINE{50, 58, 0};
    constexpr float OPAQUE = 255;

    HUD_QueueText(FIRST_LINE, OPAQUE, COM_TempFormat("speed: %5.1f\n", VectorLength(cl.velocity)));
    if (mod_showspeed.value > 1 && mod_showspeed.value < SHOW_LOCATION) {
        const int stat = mod_showspeed.Int();
        HUD_QueueText(SECOND_LINE, OPAQUE, COM_TempFormat("%s %d\n", STAT_NAMES[stat], cl.stats[stat]));
    } else if (mod_showspeed.value == SHOW_LOCATION) {
        HUD_QueueText(SECOND_LINE, OPAQUE, CL_Macro_LastLocation());
    }
}

// The part of the cycle before cl_bobup is stretched over the first half of a sine, and the rest
// over the second half. At the defaults, a time of 1.05 is 0.75 of a cycle, which gives a phase of
// 1.5 pi, the lowest point.
float V_CalcBob()
{
    if (!cl_bob.Enabled())
        return 0;
    if (mod_showspeed.Enabled())
        ShowSpeed();

    const auto cycle = static_cast<float>(std::fmod(cl.time, cl_bobcycle.value) / cl_bobcycle.value);
    const float rising = cl_bobup.value;
    const float phase = cycle < rising ? PI * cycle / rising : PI + PI * (cycle - rising) / (1 - rising);
    // At a speed of 320 the amount is 6.4. The peak of 6.4 is cut to 4, and the trough is 6.4 *
    // (0.3 - 0.7) = -2.56.
    const float amount = std::hypot(cl.velocity.x, cl.velocity.y) * cl_bob.value;
    const float bob = amount * (STEADY_BOB_SHARE + (1 - STEADY_BOB_SHARE) * std::sin(phase));
    // A cl_bobcycle of 0 makes the cycle NaN, which clamp would let through into the eye's
    // position.
    return std::isnan(bob) ? 0 : std::clamp(bob, MIN_BOB, MAX_BOB);
}

void V_DriftPitch()
{
    pitch_drift& drift = cl.drift;
    const auto seconds = static_cast<float>(host_state.frame_interval);
    if (noclip_active || !cl.on_ground || cls.demo_playback) {
        drift.running_time = drift.speed = 0;
        return;
    }
    if (drift.stopped) {
        // After the player has taken over the pitch, only running without a break for longer than
        // v_centermove brings the drift back. A single slower frame starts the count again.
        const bool running = std::abs(cl.cmd.forward_move) >= cl_forwardspeed.value;
        drift.running_time = running ? drift.running_time + seconds : 0;
        if (drift.running_time > v_centermove.value)
            V_StartPitchDrift();
        return;
    }

    const float remaining = cl.ideal_pitch - cl.viewangles[PITCH];
    const float step = seconds * drift.speed;
    // Snaps to the goal instead of overshooting it. With 12 degrees to go, a speed of 500 and
    // frames of 0.01 seconds, the view moves 5, then 5.05, and the third step lands on the goal.
    if (remaining == 0 || step > std::abs(remaining)) {
        cl.viewangles[PITCH] = cl.ideal_pitch;
        drift.speed = 0;
    } else {
        cl.viewangles[PITCH] += remaining > 0 ? step : -step;
        drift.speed += seconds * v_centerspeed.value;
    }
}

void V_CalcViewRoll()
{
    r_viewdef.angles[ROLL] += V_CalcRoll(CL_ViewEntity().angles, cl.velocity);
    if (cl.kick.time_left > 0 && v_kicktime.Enabled()) {
        // Falls evenly from 1 to 0, as V_ParseDamage starts time_left at v_kicktime.
        const float strength = cl.kick.time_left / v_kicktime.value;
        r_viewdef.angles[ROLL] += strength * cl.kick.roll;
        r_viewdef.angles[PITCH] += strength * cl.kick.pitch;
        cl.kick.time_left -= static_cast<float>(host_state.frame_interval);
    }
    // Replaces the roll from movement and kicks, so it has to come after them.
    if (cl.stats[STAT_HEALTH] <= 0)
        r_viewdef.angles[ROLL] = DEAD_ROLL;
}

vec3 IdleSway(float scale)
{
    const auto wave = [](const cvar& cycle, const cvar& level) {
        // The sine is taken in double precision, so the wave stays smooth when cl.time is large.
        return static_cast<float>(std::sin(cl.time * cycle.value)) * level.value;
    };
    return scale * vec3{wave(v_ipitch_cycle, v_ipitch_level), wave(v_iyaw_cycle, v_iyaw_level),
                        wave(v_iroll_cycle, v_iroll_level)};
}

void V_AddIdle(float scale)
{
    r_viewdef.angles += IdleSway(scale);
}

// Limits the eye relative to the player's origin, so large scr_ofs values cannot carry it out of
// the box.
void V_BoundOffsets()
{
    const vec3& player = CL_ViewEntity().origin;
    r_viewdef.origin = VectorMin(VectorMax(r_viewdef.origin, player + EYE_MINS), player + EYE_MAXS);
}

// A model's pitch runs the other way from a view's.
void V_CalcGunAngle()
{
    // For yaw, the subtraction takes out the sway that V_AddIdle has put into the view, so the
    // weapon does not turn with it.
    cl.viewent.angles =
        vec3{-r_viewdef.angles[PITCH], r_viewdef.angles[YAW], cl.viewangles[ROLL]} - IdleSway(v_idlescale.value);
}

// The weapon wanders while the player stands, and steadies while they run.
void SwayWeapon(float bob)
{
    view.sway_phase += SWAY_PHASE_STEP;
    const float swing = std::sin(view.sway_phase * PI) * view.sway_amplitude;
    cl.viewent.angles[PITCH] -= swing * SWAY_DEGREES[PITCH] * std::sin(view.sway_phase);
    cl.viewent.angles[YAW] += swing * SWAY_DEGREES[YAW] * std::cos(view.sway_phase);
    // Scaled by the bob, so a standing player's weapon does not roll.
    cl.viewent.angles[ROLL] += swing * SWAY_DEGREES[ROLL] * bob;

    const bool standing = bob == 0;
    view.sway_amplitude =
        std::clamp(view.sway_amplitude + (standing ? SWAY_AMPLITUDE_STEP : -SWAY_AMPLITUDE_STEP), 0.0f, 1.0f);
    if (cl_bobv2.value != SWAY_LEANS_EYE)
        return;
    // Writes the number of scr_ofsy directly, which V_SetupView uses on the next frame. Moving
    // takes it down to about -1 by 0.01 a frame, and standing shrinks it by one percent a frame.
    if (standing && scr_ofsy.value < 0)
        scr_ofsy.value *= LEAN_RECOVERY;
    else if (!standing && scr_ofsy.value > -1)
        scr_ofsy.value -= LEAN_STEP;
}

void PlaceWeapon(const vec3& forward, float bob)
{
    clentity_t& weapon = cl.viewent;
    V_CalcGunAngle();
    // Starts from the player's origin, not the eye, so the scr_ofs offsets do not move the weapon.
    weapon.origin = CL_ViewEntity().origin + forward * (bob * WEAPON_BOB_THRUST);
    weapon.origin.z += cl.view_height + bob;
    if (cl_bob.Enabled() && cl_bobv2.Enabled())
        SwayWeapon(bob);

    const int model = cl.stats[STAT_WEAPON];
    // A stat outside the table hides the weapon instead of reading past the end.
    weapon.model = model >= 0 && model < MAX_MODELS ? cl.model_precache[model] : nullptr;
    weapon.frame = cl.stats[STAT_WEAPONFRAME];
    weapon.colormap = vid.colormap.data();
}

void TakeYawAndRoll(const clentity_t& entity)
{
    r_viewdef.angles[YAW] = entity.angles[YAW];
    r_viewdef.angles[ROLL] = entity.angles[ROLL];
}

// The eye follows the body up a stair at a steady speed.
void SmoothSteps()
{
    const vec3& player = CL_ViewEntity().origin;
    // Only climbing on the ground is smoothed; falling, jumping and going down follow at once.
    if (!cl.on_ground || player.z <= view.smoothed_height) {
        view.smoothed_height = player.z;
        return;
    }

    const auto seconds = static_cast<float>(std::max(cl.time - cl.message_times[PREVIOUS], 0.0));
    view.smoothed_height = std::min(view.smoothed_height + seconds * STEP_SPEED, player.z);
    // A step of 18 units lifts the eye by 6 straight away and leaves 12 to be made up.
    if (player.z - view.smoothed_height > MAX_STEP_LAG) {
        if (cl_stepsound.Enabled())
            S_StartSound(-1, 0, cl_effect_sounds.landing, player, 1 / (8 + COM_RandomFloat(17)), 1);
        view.smoothed_height = player.z - MAX_STEP_LAG;
    }
    r_viewdef.origin.z += view.smoothed_height - player.z;
    // The weapon has been placed by now, so it must be lowered by the same amount or it would jump
    // against the eye.
    cl.viewent.origin.z += view.smoothed_height - player.z;
}

// The drift comes first because it changes cl.viewangles, which the body and the view both copy.
// The weapon is placed before the punch is added, so the punch shakes only the view. The chase
// camera comes last, since it starts from the finished eye.
void V_SetupView()
{
    V_DriftPitch();

    clentity_t& player = CL_ViewEntity();
    player.angles[YAW] = cl.viewangles[YAW];
    player.angles[PITCH] = -cl.viewangles[PITCH];

    const float bob = V_CalcBob();
    r_viewdef.origin = player.origin + EYE_NUDGE;
    r_viewdef.origin.z += cl.view_height + bob;
    r_viewdef.angles = cl.viewangles;
    V_CalcViewRoll();
    V_AddIdle(v_idlescale.value);

    // The body's pitch is stored negated and is turned back here. Kicks and idle sway are left
    // out, so they do not shift the direction of the offsets.
    const orientation axes = AngleVectors({-player.angles[PITCH], player.angles[YAW], player.angles[ROLL]});
    r_viewdef.origin += scr_ofsx.value * axes.forward + scr_ofsy.value * axes.right + scr_ofsz.value * axes.up;
    V_BoundOffsets();

    PlaceWeapon(axes.forward, bob);
    if (cl_bobv2.value == SWAY_TURNS_VIEW)
        TakeYawAndRoll(cl.viewent);
    else if (cl_bobv2.value == VIEW_FOLLOWS_BODY)
        TakeYawAndRoll(player);

    r_viewdef.angles += cl.punch_angle;
    SmoothSteps();
    if (chase_active.Enabled())
        Chase_Update();
}

void V_CalcIntermissionView()
{
    r_viewdef.origin = CL_ViewEntity().origin;
    r_viewdef.angles = CL_ViewEntity().angles;
    cl.viewent.model = nullptr;
    // A fixed scale of 1, so the intermission sways even when v_idlescale is 0.
    V_AddIdle(1);
}

}  // namespace

void V_Init()
{
    V_InitColorShifts();
    Cmd_AddCommand("centerview", V_StartPitchDrift);
    Cvar_RegisterVariables({&cl_bob, &cl_bobcycle, &cl_bobup, &cl_bobv2, &cl_stepsound, &cl_rollspeed, &cl_rollangle});
    Cvar_RegisterVariables({&v_kicktime, &v_kickroll, &v_kickpitch, &v_iyaw_cycle, &v_iroll_cycle, &v_ipitch_cycle,
                            &v_iyaw_level, &v_iroll_level, &v_ipitch_level, &v_idlescale, &v_centermove,
                            &v_centerspeed});
    Cvar_RegisterVariables({&scr_ofsx, &scr_ofsy, &scr_ofsz, &crosshair, &cl_crossx, &cl_crossy, &gl_fademodels});
}

void V_RenderView()
{
    if (con.forced_up)
        return;
    if (cl.intermission)
        V_CalcIntermissionView();
    else if (!cl.paused)
        V_SetupView();
    R_RenderView();
}

// The reads must follow the order of the message: armor, blood, position.
void V_ParseDamage()
{
    const int armor = MSG_ReadByte();
    const int blood = MSG_ReadByte();
    const vec3 source = MSG_ReadPosition();

    // Armor 10 and blood 20 give 15, and lighter hits are raised to 10. Damage of 15 from straight
    // ahead then kicks the pitch by 15 * 0.6 = 9 degrees.
    const float amount = std::max(static_cast<float>(armor + blood) / 2, MIN_DAMAGE);
    cl.face_animation_time = static_cast<float>(cl.time) + PAIN_FACE_SECONDS;
    V_FlashDamage(amount, armor, blood);

    const vec3 direction = VectorNormalized(source - CL_ViewEntity().origin);
    const orientation axes = AngleVectors(CL_ViewEntity().angles);
    cl.kick = {.roll = amount * DotProduct(direction, axes.right) * v_kickroll.value,
               .pitch = amount * DotProduct(direction, axes.forward) * v_kickpitch.value,
               .time_left = v_kicktime.value};
}

void V_StartPitchDrift()
{
    pitch_drift& drift = cl.drift;
    // A stop made at this same cl.time wins. A drift that is already moving is left alone, as a
    // restart would throw away the speed it has gained.
    if (drift.stop_time != cl.time && (drift.stopped || drift.speed == 0))
        drift = {.speed = v_centerspeed.value, .stop_time = drift.stop_time};
}

void V_StopPitchDrift()
{
    cl.drift.stop_time = cl.time;
    cl.drift.stopped = true;
    cl.drift.speed = 0;
}
