// The behaviours that the engine itself gives to map entities. They keep their settings in ordinary fields.
#include "server/vm/self_call.h"

#include <algorithm>

#include "core/console.h"
#include "core/host_state.h"
#include "core/random.h"
#include "core/resources/model.h"
#include "server/server.h"
#include "server/upcalls.h"
#include "server/vm/calls.h"
#include "server/vm/entity_motion.h"
#include "server/vm/precache.h"
#include "server/vm/progset.h"
#include "server/vm/upcalls.h"
#include "server/world.h"

namespace {

// Enough that the physics does not find the entity on the ground again at once.
constexpr float LIFT_OFF_HEIGHT = 0.1f;

constexpr float ANIMATION_SECONDS = 0.1f;
constexpr vec3 MAX_PUSHED_VELOCITY = {100, 100, 5};
constexpr float LASER_REACH = 300;
constexpr float FAN_SPEED_DIVISOR = 100;
constexpr float GLARE_SECONDS = 2.5f;
constexpr float BOB_STEP_SECONDS = 0.05f;
// A full swing up and down takes 2 pi / 0.2, or about 31 seconds.
constexpr double BOB_RADIANS_PER_SECOND = 0.2;
constexpr float CAR_TURN_DEGREES = 1;

void LiftOff(edict_t* entity)
{
    entity->fields.origin.z += LIFT_OFF_HEIGHT;
    SV_ClearFlag(entity, FL_ONGROUND);
}

// Drawing from twice the reach and then subtracting it centres the result on zero: for a reach of
// 300, a draw of 450 gives 150.
vec3 RandomOffset(const vec3& reach)
{
    return vec3{COM_RandomFloat(2 * reach.x), COM_RandomFloat(2 * reach.y), COM_RandomFloat(2 * reach.z)} - reach;
}

// From the middle of self's model to the toucher. Upwards it is half the toucher's height above zero.
vec3 Repulsion(const edict_t* self, const edict_t* other)
{
    // The sum of two opposite corners is twice the middle, and is halved at the end. With corners
    // at x 100 and 200 and the toucher at 170, the result is 170 - 150 = 20.
    const model_t* model = SV_ModelOf(self);
    vec3 twice_center = model ? model->mins + model->maxs : self->fields.mins + self->fields.maxs;
    twice_center.z = other->fields.origin.z;
    return other->fields.origin - twice_center * 0.5f;
}

void Ladder(edict_t*, edict_t* other)
{
    other->fields.move_type = MOVETYPE_PITCHFLY;
}

void Healer(edict_t* self, edict_t* other)
{
    // A function in clogic.dat replaces the engine's healing altogether. Otherwise self's own
    // health is the ceiling: at 50, a toucher with 48 gains a point on each of two touches and
    // then no more.
    if (!PR_RunMapFunction("touch_func_healer", self->reference) && other->fields.health < self->fields.health)
        other->fields.health += 1;
}

void AmmoDispenser(edict_t* self, edict_t* other)
{
    // Each touch gives one round of one kind, and a later kind has to wait until the toucher has
    // as many of the earlier ones as self.
    for (const auto ammo : {&entity_fields::ammo_nails, &entity_fields::ammo_rockets, &entity_fields::ammo_cells,
                            &entity_fields::ammo_shells}) {
        if (other->fields.*ammo < self->fields.*ammo) {
            other->fields.*ammo += 1;
            return;
        }
    }
}

void Rotator(edict_t* self, edict_t*)
{
    entity_fields& fields = self->fields;
    // Turning comes before moving, so the step follows the new heading. The view_angle field holds
    // the step: forward, left and up. A forward step of 1 with a degree for each call closes a
    // circle of about 57 units radius after 360 calls.
    fields.angles[YAW] += 1;
    const auto [forward, right, up] = AngleVectors(fields.angles);
    fields.origin += forward * fields.view_angle.x - right * fields.view_angle.y + up * fields.view_angle.z;
}

void ForceField(edict_t* self, edict_t* other)
{
    // The push is not normalized, so it grows with the distance from the middle: 40 units away
    // adds 40 to the velocity at each touch.
    other->fields.velocity += Repulsion(self, other);
    LiftOff(other);
    Con_Printf("hola!\n");
}

void Pushable(edict_t* self, edict_t* other)
{
    // Subtracting the repulsion drives self away from the toucher: one that stands 30 units
    // towards positive x takes 30 off self's x velocity.
    self->fields.velocity = VectorMin(self->fields.velocity - Repulsion(self, other), MAX_PUSHED_VELOCITY);
    if (SV_HasFlag(self, FL_ONGROUND))
        LiftOff(self);
}

void WeakWall(edict_t* self, edict_t*)
{
    entity_fields& fields = self->fields;
    // Health counts the touches that the wall withstands. With 3, the first three each take a
    // point and the fourth sets it loose.
    if (fields.health > 0) {
        fields.health -= 1;
        Con_Printf("touch!\n");
        return;
    }
    fields.move_type = MOVETYPE_BOUNCE;
    fields.solid = SOLID_SLIDEBOX;
    fields.touch = function_t::self_call;
    // The code is read anew at each call, so from the next touch on this entity acts as a
    // pushable.
    fields.weapon = SELF_CALL_PUSHABLE;
}

// Becomes an upside-down copy of the toucher, beneath it.
void FloorMirror(edict_t* self, edict_t* other)
{
    if (PR_RunMapFunction("touch_func_floormirror", self->reference))
        return;
    entity_fields& fields = self->fields;
    fields.move_type = MOVETYPE_NONE;
    fields.solid = SOLID_NOT;
    fields.model_index = other->fields.model_index;
    // Lowered by the full height of the toucher's box: from 24 to 80, the copy is 56 units further
    // down.
    fields.origin = other->fields.origin - vec3{.z = other->fields.abs_max.z - other->fields.abs_min.z};
    fields.angles[ROLL] = 180;
}

void Floor(edict_t* self, edict_t* other)
{
    SV_SetFlag(other, FL_ONGROUND);
    // Only a toucher below the top is moved. With the top at 64, one at 60 that falls at 200 is
    // put at 64 with no vertical speed, while a rising one keeps its speed.
    if (other->fields.origin.z < self->fields.abs_max.z) {
        other->fields.origin.z = self->fields.abs_max.z;
        other->fields.velocity.z = std::max(other->fields.velocity.z, 0.0f);
    }
}

void Laser(edict_t* self, edict_t*)
{
    // Scheduled on a dedicated server too, although only the drawing is left out there.
    SV_SetNextThink(self, ANIMATION_SECONDS);
    const vec3 target = self->fields.origin + RandomOffset({LASER_REACH, LASER_REACH, LASER_REACH});
    if (!dedicated_mode)
        CL_LightningLine(self->fields.origin, target);
}

void Fan(edict_t* self, edict_t*)
{
    entity_fields& fields = self->fields;
    fields.angles[YAW] = AngleMod(fields.angles[YAW] + fields.angular_velocity[YAW] / FAN_SPEED_DIVISOR);
    SV_SetNextThink(self, ANIMATION_SECONDS);
}

void Spark(edict_t* self, edict_t*)
{
    // Without the glare model the index is 0, and the entity is still made and scheduled to
    // vanish.
    const int model_index = ED_FindModel(GLARE_MODEL).value_or(0);
    edict_t* glare = ED_Alloc();
    glare->content_class = CONTENT_CLASS_GLARE;
    glare->fields.model_index = static_cast<float>(model_index);
    glare->fields.model = self->fields.model;
    glare->fields.move_type = MOVETYPE_BOUNCE;
    glare->fields.solid = SOLID_BBOX;
    // The angles field serves as the spread on each axis and not as an orientation. Normalizing
    // leaves only the direction, so larger angles on all axes alike do not make the glare faster.
    glare->fields.velocity = VectorNormalized(RandomOffset(self->fields.angles / 2));
    SV_SetEntityOrigin(glare, self->fields.origin);

    R_DebugLine(self->fields.origin, glare->fields.origin);
    Con_Printf("hello! %d\n", model_index);
    SV_ScheduleSelfCall(glare, SELF_CALL_VANISH, GLARE_SECONDS);
    SV_SetNextThink(self, 1 + COM_RandomFloat());
}

void Vanish(edict_t* self, edict_t*)
{
    ED_Release(self);
}

void Conveyor(edict_t* self, edict_t* other)
{
    // LiftOff clears the ground flag, so the next push waits until the toucher is on the ground
    // again. A toucher that holds button2 is not carried.
    if (other->fields.button2 == 0 && SV_HasFlag(other, FL_ONGROUND)) {
        other->fields.velocity += self->fields.move_dir;
        LiftOff(other);
    }
}

void Bob(edict_t* self, edict_t*)
{
    SV_SetNextThink(self, BOB_STEP_SECONDS);
    vec3 origin = self->fields.origin;
    // The height is worked out from move_dir.z and the server's time, not from the last height, so
    // errors do not add up. With a base of 100 and temp1 at 8 it stays between 92 and 108.
    origin.z = self->fields.move_dir.z + static_cast<float>(std::sin(sv.time * BOB_RADIANS_PER_SECOND)) * temp1.value;
    SV_SetEntityOrigin(self, origin);
    Con_Printf("zis :%f\n", origin.z);
}

// A vehicle that has got stuck goes back to where it was last free.
bool CanDrive(edict_t* self, const edict_t* driver)
{
    if (!SV_HasFlag(driver, FL_ONGROUND))
        return false;
    // An empty offset tests the place where the vehicle stands now.
    if (SV_BoxIsClear(self, {}))
        return true;
    SV_SetEntityOrigin(self, self->fields.old_origin);
    return false;
}

// Its speed, in units for each touch, is in its frags field.
void Drive(edict_t* self, edict_t* driver, const vec3& heading)
{
    vec3 forward = AngleVectors(heading).forward;
    // Dropping the height without normalizing again shortens the step when the heading is pitched:
    // at 60 degrees the vehicle moves at half speed.
    forward.z = 0;
    // The probe reaches one unit at most, while the move is frags times as long, so the new place
    // is tested again below.
    if (!SV_BoxIsClear(self, forward))
        return;

    const vec3 move = forward * self->fields.frags;
    SV_SetEntityOrigin(self, self->fields.origin + move);
    SV_SetEntityOrigin(driver, driver->fields.origin + move);
    // Only a free place is remembered. Otherwise just the driver goes back here, and CanDrive
    // returns the vehicle at a later touch.
    if (SV_BoxIsClear(self, {}))
        self->fields.old_origin = self->fields.origin;
    else
        SV_SetEntityOrigin(driver, driver->fields.old_origin);
}

void Vehicle(edict_t* self, edict_t* other)
{
    if (CanDrive(self, other))
        Drive(self, other, other->fields.view_angle);
}

void Car(edict_t* self, edict_t* other)
{
    if (!CanDrive(self, other))
        return;
    vec3& angles = self->fields.angles;
    // Turns towards the driver's view in steps of a degree for each touch and then drives along
    // its own heading, whereas Vehicle goes where the driver looks without turning.
    angles[YAW] = SV_ApproachAngle(AngleMod(other->fields.view_angle[YAW]), CAR_TURN_DEGREES, angles[YAW]);
    Drive(self, other, angles);
}

// Plays the client's sound number ammo_nails, at the volume ammo_cells.
void Echo(edict_t* self, edict_t*)
{
    const entity_fields& fields = self->fields;
    // When ammo_cells equals DEFAULT_SOUND_VOLUME, the loudness is just sound_ecovol.
    const float loudness = fields.ammo_cells / DEFAULT_SOUND_VOLUME * sound_ecovol.value;
    CL_StartPrecachedSound(static_cast<int>(self->reference), 0, Truncate(fields.ammo_nails), fields.origin, loudness,
                           DEFAULT_SOUND_ATTENUATION);
    // The entity serves for one sound only.
    ED_Release(self);
}

// moves_other marks a behaviour that must be skipped when other is the world.
struct behaviour {
    self_call_code code;
    void (*run)(edict_t* self, edict_t* other);
    bool moves_other = false;
};

// The first is also the one for every code that has none.
constexpr behaviour BEHAVIOURS[] = {
    {.code = SELF_CALL_LADDER, .run = Ladder, .moves_other = true},
    {.code = SELF_CALL_HEALER, .run = Healer},
    {.code = SELF_CALL_AMMO, .run = AmmoDispenser},
    {.code = SELF_CALL_ROTATOR, .run = Rotator},
    {.code = SELF_CALL_FORCE_FIELD, .run = ForceField, .moves_other = true},
    {.code = SELF_CALL_PUSHABLE, .run = Pushable},
    {.code = SELF_CALL_WEAK_WALL, .run = WeakWall},
    {.code = SELF_CALL_FLOOR_MIRROR, .run = FloorMirror},
    {.code = SELF_CALL_FLOOR, .run = Floor, .moves_other = true},
    {.code = SELF_CALL_LASER, .run = Laser},
    {.code = SELF_CALL_FAN, .run = Fan},
    {.code = SELF_CALL_SPARK, .run = Spark},
    {.code = SELF_CALL_VANISH, .run = Vanish},
    {.code = SELF_CALL_CONVEYOR, .run = Conveyor, .moves_other = true},
    {.code = SELF_CALL_VEHICLE, .run = Vehicle, .moves_other = true},
    {.code = SELF_CALL_BOB, .run = Bob},
    {.code = SELF_CALL_CAR, .run = Car, .moves_other = true},
    {.code = SELF_CALL_ECHO, .run = Echo},
};

// SELF_CALL_TRAFFIC is not in the table, so it too ends up as a ladder.
const behaviour& BehaviourOf(int code)
{
    for (const behaviour& candidate : BEHAVIOURS)
        if (candidate.code == code)
            return candidate;
    return BEHAVIOURS[0];
}

}  // namespace

void PF_SelfCall()
{
    edict_t* self = PR_Self();
    edict_t* other = PR_Entity(pr_globals->other);
    // The field is a float and its fraction is dropped, so 5.9 selects code 5.
    const behaviour& chosen = BehaviourOf(Truncate(self->fields.weapon));

    // The world is never moved. It is the other of every think, and of whatever hits a wall.
    if (self->number != 0 && (other->number != 0 || !chosen.moves_other))
        chosen.run(self, other);
}
