// Built-ins that ask the collision world: traces, sight, aim, area damage and the steps of monsters.
#include <algorithm>

#include "core/console.h"
#include "core/host_state.h"
#include "core/resources/model.h"
#include "server/monster_move.h"
#include "server/server.h"
#include "server/variables.h"
#include "server/vm/builtins.h"
#include "server/vm/entity_motion.h"
#include "server/vm/interpreter.h"
#include "server/vm/progset.h"
#include "server/world.h"

namespace {

// Answers game logic's questions about the collision world and moves monsters through it. Traces
// run through TracePoint or SV_Move, and their outcome goes back as a return value, as trace
// globals or as damage calls into bytecode. PF_PickCheckClient chooses a player and stores the
// leaves it can see in check_client_leaves; PF_visibleclient tests each caller against that store
// until the choice expires. Steps run inside TakeStep, which changes the program set and self for
// their duration.
constexpr double CHECK_CLIENT_SECONDS = 0.1;
constexpr float MAX_SETTLE_DISTANCE = 256;
// A sight trace that gets past this fraction counts as complete, which leaves room for rounding.
// The damage traces demand exactly 1.
constexpr float NEARLY_WHOLE_TRACE = 0.99999f;

constexpr float DAMAGE_AIM = 2;
constexpr float AIM_HEIGHT = 20;
constexpr float AIM_RANGE = 2048;

constexpr int BLAST_MARGIN = 40;

// A step's yaw turns into radians by this value for a whole turn, which is off from two pi in its seventh digit:
// monsters have always walked by it, and recorded games replay only with it.
constexpr double STEP_RADIANS_PER_TURN = 6.283186307179586;
constexpr double DEGREES_PER_TURN = 360;

// The leaves that the client being checked could see when it was chosen.
std::array<byte, MAX_VISIBILITY_BYTES> check_client_leaves;

trace_t TracePoint(const vec3& start, const vec3& end, move_kind kind, edict_t* ignored)
{
    return SV_Move(start, {}, {}, end, kind, ignored);
}

// Bytecode gets the world where a trace met no entity, so it always has a valid reference to read.
entity_t ValueOf(const edict_t* entity)
{
    return entity ? entity->reference : entity_t::world;
}

void PF_traceline()
{
    const int kind = PR_ParmInt(2);
    // Any other number becomes MOVE_NORMAL, so the cast only ever sees values that the enumeration
    // has.
    const move_kind known_kind =
        kind == MOVE_NOMONSTERS || kind == MOVE_MISSILE ? static_cast<move_kind>(kind) : MOVE_NORMAL;
    const trace_t trace = TracePoint(PR_ParmVector(0), PR_ParmVector(1), known_kind, PR_ParmEntity(3));
    // The next call overwrites all of these globals, so game logic must read or copy them before
    // it traces again.
    pr_globals->trace_all_solid = trace.allsolid;
    pr_globals->trace_start_solid = trace.startsolid;
    pr_globals->trace_fraction = trace.fraction;
    pr_globals->trace_end = trace.endpos;
    pr_globals->trace_normal = trace.plane_normal;
    pr_globals->trace_dist = trace.plane_dist;
    pr_globals->trace_entity = ValueOf(trace.ent);
    pr_globals->trace_in_open = trace.inopen;
    pr_globals->trace_in_water = trace.inwater;
}

void PF_pointcontents()
{
    PR_ReturnFloat(static_cast<float>(CL_PointContents(PR_ParmVector(0))));
}

// Sight does not pass the surface of a liquid.
bool InSight(edict_t* target, const edict_t* viewer)
{
    // Runs from origin to origin, without the view offsets that EyeLeaf adds. Monsters standing
    // between the two do not block it.
    const trace_t trace = TracePoint(viewer->fields.origin, target->fields.origin, MOVE_NOMONSTERS, target);
    return !(trace.inopen && trace.inwater) && (trace.ent == target || trace.fraction > NEARLY_WHOLE_TRACE);
}

void PF_visiblefrom()
{
    PR_ReturnFloat(InSight(PR_ParmEntity(0), PR_ParmEntity(1)));
}

void PF_visible()
{
    PR_ReturnFloat(InSight(PR_ParmEntity(0), PR_Self()));
}

const bsp_leaf_t* EyeLeaf(const edict_t* entity)
{
    return Mod_PointInLeaf(entity->fields.origin + entity->fields.view_offset, sv.world_model);
}

bool IsAlive(const edict_t* entity)
{
    return !entity->is_free && entity->fields.health > 0;
}

// The next player whom monsters can notice; the last one again when there is no other.
int PF_PickCheckClient(int last)
{
    const int count = sv_entities.client_count;
    // Brings a first value of 0 into range, so that the search can come back to its start and end.
    // The client count must be at least 1, since std::clamp needs ordered bounds.
    last = std::clamp(last, 1, count);
    // The search begins after the last client and wraps: with 4 clients and last 3 it tries 4, 1
    // and 2, then stops at 3 whether or not 3 qualifies.
    int number = last;
    do
        number = number % count + 1;
    while (number != last && (!IsAlive(EDICT_NUM(number)) || SV_HasFlag(EDICT_NUM(number), FL_NOTARGET)));

    const byte_span row = Mod_LeafVisibility(EyeLeaf(EDICT_NUM(number)), sv.world_model);
    // Cleared first because the row may be shorter than the array; bits left from the previous
    // client would otherwise count as visible leaves.
    check_client_leaves = {};
    std::copy_n(row.begin(), std::min(row.size(), check_client_leaves.size()), check_client_leaves.begin());
    return number;
}

void PF_visibleclient()
{
    const edict_t* self = PR_Self();
    // Within a tenth of a second all callers test the same client and the same stored leaves,
    // which saves a visibility lookup per call.
    if (sv.time - sv.check_time >= CHECK_CLIENT_SECONDS) {
        sv.check_client = PF_PickCheckClient(sv.check_client);
        sv.check_time = sv.time;
    }

    const edict_t* candidate = EDICT_NUM(sv.check_client);
    // Leaf 0 has no bit, so leaf 10 is bit 9: byte 1, bit 1. For leaf 0 the subtraction gives -1,
    // which becomes a huge unsigned number, fails the size test and so counts as out of view.
    const auto bit = static_cast<std::size_t>(EyeLeaf(self) - sv.world_model->leafs.data() - 1);
    const bool in_view = bit / 8 < check_client_leaves.size() && check_client_leaves[bit / 8] >> bit % 8 & 1;
    // Life is tested again because the client may have died since it was chosen.
    PR_Return(IsAlive(candidate) && in_view ? candidate->reference : entity_t::world);
}

bool IsFairGame(const edict_t* target, const edict_t* shooter)
{
    // A team of 0 or less is no team, so two players without one remain targets for each other.
    const bool is_mate = teamplay.Enabled() && shooter->fields.team > 0 && target->fields.team == shooter->fields.team;
    return target->fields.take_damage == DAMAGE_AIM && target != shooter && !is_mate;
}

const edict_t* BestTarget(edict_t* shooter, const vec3& start, const vec3& forward)
{
    const edict_t* best = nullptr;
    // The smallest cosine that still attracts the aim: with 0.5, a target may lie up to 60 degrees
    // off the forward direction.
    float best_cosine = sv_aim.value;
    for (const edict_t& entity : sv_entities.After(0)) {
        if (!IsFairGame(&entity, shooter))
            continue;
        const float cosine = DotProduct(VectorNormalized(SV_BoxCenter(&entity) - start), forward);
        // The angle is tested first, so the costlier trace runs only for an entity that would
        // replace the best so far. The trace must hit that very entity, which rules out targets
        // behind walls or other bodies.
        if (cosine >= best_cosine && TracePoint(start, SV_BoxCenter(&entity), MOVE_NORMAL, shooter).ent == &entity) {
            best = &entity;
            best_cosine = cosine;
        }
    }
    return best;
}

// Corrects the aim upwards or downwards only.
void PF_autoaim()
{
    edict_t* shooter = PR_ParmEntity(0);
    const vec3 forward = pr_globals->forward_vec;
    const vec3 start = shooter->fields.origin + vec3{.z = AIM_HEIGHT};
    const edict_t* ahead = TracePoint(start, start + forward * AIM_RANGE, MOVE_NORMAL, shooter).ent;
    // When the straight shot already meets fair game, no target is sought and the forward
    // direction is returned unchanged.
    const edict_t* target = ahead && IsFairGame(ahead, shooter) ? nullptr : BestTarget(shooter, start, forward);
    if (!target)
        return PR_Return(forward);

    const vec3 offset = target->fields.origin - shooter->fields.origin;
    // Stretches the forward direction to the target's distance along it, then takes over the
    // target's height difference. Forward (1, 0, 0) and offset (100, 20, 50) give (100, 0, 50),
    // normalized to about (0.89, 0, 0.45), so the sideways 20 is ignored.
    vec3 aim = forward * DotProduct(offset, forward);
    aim.z = offset.z;
    PR_Return(VectorNormalized(aim));
}

bool PF_DamageReachable(const edict_t* target, const edict_t* inflictor)
{
    const entity_fields& fields = target->fields;
    // For a pusher a thin line is enough, and one that stops at the pusher itself has arrived. If
    // the line fails, the trace of the whole box below still decides.
    if (fields.move_type == MOVETYPE_PUSH) {
        const trace_t trace = TracePoint(fields.origin, inflictor->fields.origin, MOVE_NOMONSTERS, PR_Self());
        if (trace.fraction == 1 || trace.ent == target)
            return true;
    }
    return SV_Move(fields.origin, fields.mins, fields.maxs, inflictor->fields.origin, MOVE_NOMONSTERS, PR_Self())
               .fraction == 1;
}

// The function's number as a float, or the function itself, whose bits no such float has.
function_t ParmFunctionOrNumber(int parm)
{
    // The float 12 has the bits 0x41400000, far above any function count, so it is converted to
    // function 12; a parameter whose raw bits are 12 is taken as it is.
    const bool is_function = PR_Parm<std::uint32_t>(parm) < pr_current->functions.size();
    return is_function ? PR_Parm<function_t>(parm) : static_cast<function_t>(PR_ParmInt(parm));
}

void PF_radiusdamage()
{
    // Parameters are read before the loop because the calls to the damage function reuse slots 0
    // to 3, and the code they run may overwrite the rest.
    const edict_t* inflictor = PR_ParmEntity(0);
    const edict_t* attacker = PR_ParmEntity(1);
    const double damage = PR_ParmInt(2);
    const function_t hurt = ParmFunctionOrNumber(4);

    entity_t head = entity_t::world;
    for (edict_t& entity : sv_entities.After(0)) {
        const int distance = Truncate(VectorLength(inflictor->fields.origin - SV_BoxCenter(&entity)));
        if (entity.is_free || entity.fields.solid == SOLID_NOT || distance > damage + BLAST_MARGIN)
            continue;

        // Half a point is lost per unit: damage 120 at distance 100 leaves 70, or 35 for the
        // attacker. Halving again for a shambler can bring 1 point down to 0, and the call is
        // still made.
        int points = Truncate(damage - distance * 0.5);
        if (&entity == attacker)
            points /= 2;
        if (points > 0 && PF_DamageReachable(&entity, inflictor)) {
            if (std::strcmp(PR_String(entity.fields.classname), "monster_shambler") == 0)
                points /= 2;
            Con_Printf("T_Damage %f\n", static_cast<double>(hurt));
            PR_SetParm(0, entity.reference);
            PR_SetParm(1, inflictor->reference);
            PR_SetParm(2, attacker->reference);
            PR_SetParm(3, static_cast<float>(points));
            PR_ExecuteProgram(hurt);
        }
        // Links every entity in range, hurt or not, to the one before it; the first points to the
        // world, which ends the chain. Set after the damage call, it replaces whatever that call
        // left in the field.
        entity.fields.chain = std::exchange(head, entity.reference);
    }
}

// A step may run touch functions, which are those of progs.dat and change its self.
template <typename Step>
bool TakeStep(Step step)
{
    // The order matters: the caller's self is read first, then the main program set becomes
    // current, and only then is that set's self replaced. The guards undo this in reverse when the
    // step returns.
    edict_t* self = PR_Self();
    const auto in_main_progset = PR_ScopedProgset(pr_main_progset);
    const auto as_self = ScopedValue(pr_globals->self, self->reference);
    return step(self);
}

void PF_stepmove()
{
    const double yaw = PR_ParmFloat(0) * STEP_RADIANS_PER_TURN / DEGREES_PER_TURN;
    const double distance = PR_ParmFloat(1);
    const vec3 move{static_cast<float>(std::cos(yaw) * distance), static_cast<float>(std::sin(yaw) * distance), 0};
    PR_ReturnFloat(TakeStep([&move](edict_t* self) {
        // An entity with none of these flags, such as a walker in mid-air, does not move and the
        // built-in returns 0.
        return SV_HasFlag(self, FL_ONGROUND | FL_FLY | FL_SWIM) && SV_MonsterStep(self, move, true);
    }));
}

void PF_steptowardgoal()
{
    PR_ReturnFloat(TakeStep([distance = PR_ParmFloat(0)](edict_t* self) { return SV_StepTowardGoal(self, distance); }));
}

void PF_turntoidealyaw()
{
    SV_TurnToIdealYaw(PR_Self());
}

void PF_settletofloor()
{
    edict_t* self = PR_Self();
    entity_fields& fields = self->fields;
    const vec3 lowest = fields.origin - vec3{.z = MAX_SETTLE_DISTANCE};
    const trace_t trace = SV_Move(fields.origin, fields.mins, fields.maxs, lowest, MOVE_NORMAL, self);
    // A fraction of 1 means no floor within 256 units, and allsolid means the box is stuck where
    // it starts. Either way the entity is left as it was.
    if (trace.fraction == 1 || trace.allsolid)
        return PR_ReturnFloat(false);

    SV_SetEntityOrigin(self, trace.endpos);
    SV_SetFlag(self, FL_ONGROUND);
    fields.ground_entity = ValueOf(trace.ent);
    PR_ReturnFloat(true);
}

void PF_onsolidground()
{
    PR_ReturnFloat(SV_StandsOnGround(PR_ParmEntity(0)));
}

constexpr builtin_row ROWS[] = {
    {16, PF_traceline},      {17, PF_visibleclient}, {32, PF_stepmove}, {34, PF_settletofloor},
    {40, PF_onsolidground},  {41, PF_pointcontents}, {44, PF_autoaim},  {49, PF_turntoidealyaw},
    {67, PF_steptowardgoal}, {100, PF_visiblefrom},  {101, PF_visible}, {103, PF_radiusdamage},
};

}  // namespace

constinit builtin_list MOVEMENT_BUILTINS = ROWS;
