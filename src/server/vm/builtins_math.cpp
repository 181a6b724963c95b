// Built-ins for the arithmetic that bytecode lacks.
#include "core/random.h"
#include "server/vm/builtins.h"
#include "server/vm/entity_motion.h"

namespace {

// Does vector, angle, rounding and random-number work for bytecode. The built-ins set one return
// value, except the two that produce a whole basis. Those go through SetDirectionGlobals, which
// overwrites the forward, right and up globals, so game logic must use or copy them before the
// next such call.
void SetDirectionGlobals(const orientation& directions)
{
    pr_globals->forward_vec = directions.forward;
    pr_globals->right_vec = directions.right;
    pr_globals->up_vec = directions.up;
}

// From -179 up to, but not including, 181.
float NearZero(double degrees)
{
    // fmod keeps the sign, so the result lies between -360 and 360 and one correction on either
    // side is enough: 270 becomes -90, and -270 becomes 90.
    degrees = std::fmod(degrees, 360);
    if (degrees > 180)
        degrees -= 360;
    return static_cast<float>(degrees < -179 ? degrees + 360 : degrees);
}

void PF_anglevectors()
{
    SetDirectionGlobals(AngleVectors(PR_ParmVector(0)));
}

void PF_vectorvectors()
{
    SetDirectionGlobals(VectorMakeBasis(VectorNormalized(PR_ParmVector(0))));
}

void PF_random()
{
    PR_ReturnFloat(COM_RandomFloat());
}

void PF_randomvector()
{
    // Maps each component separately, 0 to -1 and 0.5 to 0. The vector is not normalized, so its
    // length varies.
    PR_Return(vec3{COM_RandomFloat(), COM_RandomFloat(), COM_RandomFloat()} * 2 - vec3{1, 1, 1});
}

void PF_normalize()
{
    PR_Return(VectorNormalized(PR_ParmVector(0)));
}

void PF_vectorlength()
{
    PR_ReturnFloat(VectorLength(PR_ParmVector(0)));
}

void PF_vectoryaw()
{
    PR_ReturnFloat(PR_VectorToYaw(PR_ParmVector(0)));
}

void PF_vectortoangles()
{
    PR_Return(PR_VectorToAngles(PR_ParmVector(0)));
}

void PF_round()
{
    // Adding 0 turns -0, which a branch takes for true, into 0.
    PR_ReturnFloat(std::round(PR_ParmFloat(0)) + 0.0f);
}

void PF_floor()
{
    PR_ReturnFloat(std::floor(PR_ParmFloat(0)));
}

void PF_ceil()
{
    PR_ReturnFloat(std::ceil(PR_ParmFloat(0)));
}

void PF_fabs()
{
    PR_ReturnFloat(std::abs(PR_ParmFloat(0)));
}

void PF_anglemod()
{
    PR_ReturnFloat(AngleMod(PR_ParmFloat(0)));
}

void PF_anglediff()
{
    // Both angles are folded first so that whole turns cancel: 370 against 10 gives 10 - 10 = 0.
    const float difference = NearZero(PR_ParmFloat(0)) - NearZero(PR_ParmFloat(1));
    PR_ReturnFloat(std::abs(difference) > 180 ? 360 - std::abs(difference) : difference);
}

constexpr builtin_row ROWS[] = {
    {1, PF_anglevectors},  {7, PF_random},     {9, PF_normalize},   {12, PF_vectorlength},   {13, PF_vectoryaw},
    {36, PF_round},        {37, PF_floor},     {38, PF_ceil},       {43, PF_fabs},           {51, PF_vectortoangles},
    {90, PF_randomvector}, {102, PF_anglemod}, {179, PF_anglediff}, {432, PF_vectorvectors},
};

}  // namespace

constinit builtin_list MATH_BUILTINS = ROWS;
