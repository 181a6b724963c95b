// Vectors, angles and planes.

#include "core/math.h"

#include "core/error.h"

namespace {

// Converts angles in degrees to perpendicular directions, completes one direction to such a
// triple, rotates points and sorts boxes against planes. Both angle functions share one template
// and differ only in the precision of its arithmetic. Rotation works in the basis that
// VectorMakeBasis builds around the axis. Nothing here keeps state, so the calls can come in any
// order.
constexpr int ANGLE_STEPS = 65536;
constexpr int ALL_SIGN_BITS = 7;

// What is left of a unit vector after projection must be at least this long to give a trustworthy direction.
constexpr float SHORTEST_USABLE_REMAINDER = 1e-3f;

template <typename Real>
orientation Orient(const vec3& angles)
{
    constexpr Real TO_RADIANS = static_cast<Real>(std::numbers::pi / 180);
    const Real pitch = angles[PITCH] * TO_RADIANS;
    const Real yaw = angles[YAW] * TO_RADIANS;
    const Real roll = angles[ROLL] * TO_RADIANS;
    const Real sp = std::sin(pitch), cp = std::cos(pitch);
    const Real sy = std::sin(yaw), cy = std::cos(yaw);
    const Real sr = std::sin(roll), cr = std::cos(roll);

    const auto narrow = [](Real x, Real y, Real z) {
        return vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    };
    // Zero angles give forward (1, 0, 0), right (0, -1, 0) and up (0, 0, 1). A positive pitch tips
    // forward down, hence the -sp.
    return {.forward = narrow(cp * cy, cp * sy, -sp),
            .right = narrow(-sr * sp * cy + cr * sy, -sr * sp * sy - cr * cy, -sr * cp),
            .up = narrow(cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp)};
}

vec3 WithoutComponentAlong(const vec3& v, const vec3& unit)
{
    return v - unit * DotProduct(v, unit);
}

}  // namespace

float AngleMod(float degrees)
{
    // The mask wraps negative angles too, because the step count is a power of two: -90 is -16384
    // steps, which becomes 49152, or 270 degrees.
    const int steps = Truncate(degrees * (ANGLE_STEPS / 360.0)) & (ANGLE_STEPS - 1);
    return static_cast<float>(steps * (360.0 / ANGLE_STEPS));
}

orientation AngleVectors(const vec3& angles)
{
    return Orient<float>(angles);
}

orientation AngleVectorsPrecise(const vec3& angles)
{
    return Orient<double>(angles);
}

orientation VectorMakeBasis(const vec3& forward)
{
    // Shuffling the components gives another direction, except along the diagonal (1, 1, -1).
    vec3 right = WithoutComponentAlong({forward.z, -forward.x, forward.y}, forward);
    // The length before scaling tells how much survived the projection. On the diagonal the
    // shuffled vector is -forward, so only rounding noise is left, while the x axis is well clear
    // of it.
    if (VectorNormalize(right) < SHORTEST_USABLE_REMAINDER)
        right = VectorNormalized(WithoutComponentAlong({1, 0, 0}, forward));
    return {.forward = forward, .right = right, .up = CrossProduct(right, forward)};
}

vec3 RotatePointAroundVector(const vec3& unit_axis, const vec3& point, float degrees)
{
    const auto [forward, right, up] = VectorMakeBasis(unit_axis);
    const float sine = std::sin(degrees * DEGREES_TO_RADIANS);
    const float cosine = std::cos(degrees * DEGREES_TO_RADIANS);
    const float along_right = DotProduct(point, right);
    const float along_up = DotProduct(point, up);
    // About the z axis, 90 degrees takes x to y. The part along the axis is added back unchanged,
    // which needs an axis of unit length.
    return right * (cosine * along_right + sine * along_up) + up * (cosine * along_up - sine * along_right) +
           forward * DotProduct(point, forward);
}

int BoxOnPlaneSide(const vec3& mins, const vec3& maxs, const bsp_plane_t& plane)
{
    if (plane.type < PLANE_NOT_AXIAL) {
        // A box that merely touches the plane counts as on one side: with dist 8, mins of 8 is
        // front and maxs of 8 is back.
        if (plane.dist <= mins[plane.type])
            return SIDE_FRONT;
        return plane.dist >= maxs[plane.type] ? SIDE_BACK : SIDE_BOTH;
    }
    if (plane.sign_bits > ALL_SIGN_BITS)
        Sys_Error("BoxOnPlaneSide:  Bad signbits");

    const auto corner = [&](const vec3& where_positive, const vec3& where_negative) {
        return vec3{(plane.sign_bits & 1 ? where_negative : where_positive).x,
                    (plane.sign_bits & 2 ? where_negative : where_positive).y,
                    (plane.sign_bits & 4 ? where_negative : where_positive).z};
    };
    // The corner furthest along the normal decides the front and the opposite one the back. For a
    // normal of (1, -1, 0) the furthest has the x of maxs and the y of mins.
    const bool in_front = DotProduct(plane.normal, corner(maxs, mins)) >= plane.dist;
    const bool behind = DotProduct(plane.normal, corner(mins, maxs)) < plane.dist;
    return (in_front ? SIDE_FRONT : 0) | (behind ? SIDE_BACK : 0);
}
