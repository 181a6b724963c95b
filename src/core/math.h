// Vectors, angles and planes. Angles are degrees, in the order pitch, yaw, roll.
#pragma once

#include <cmath>
#include <limits>
#include <numbers>

#include "platform/types.h"

constexpr float DEGREES_TO_RADIANS = static_cast<float>(std::numbers::pi / 180);

// Indexes into a vec3 of angles.
enum { PITCH, YAW, ROLL };

struct vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr float& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr float operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr bool operator==(const vec3&) const = default;

    constexpr vec3 operator-() const { return {-x, -y, -z}; }
    constexpr vec3 operator+(const vec3& other) const { return {x + other.x, y + other.y, z + other.z}; }
    constexpr vec3 operator-(const vec3& other) const { return {x - other.x, y - other.y, z - other.z}; }
    constexpr vec3 operator*(float scale) const { return {x * scale, y * scale, z * scale}; }
    constexpr vec3 operator/(float divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    constexpr vec3& operator+=(const vec3& other) { return *this = *this + other; }
    constexpr vec3& operator-=(const vec3& other) { return *this = *this - other; }
    constexpr vec3& operator*=(float scale) { return *this = *this * scale; }
};

constexpr vec3 operator*(float scale, const vec3& v)
{
    return v * scale;
}

constexpr float DotProduct(const vec3& a, const vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr vec3 CrossProduct(const vec3& a, const vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr vec3 VectorLerp(const vec3& from, const vec3& to, float fraction)
{
    return from + (to - from) * fraction;
}

constexpr vec3 VectorMin(const vec3& a, const vec3& b)
{
    return {b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y, b.z < a.z ? b.z : a.z};
}

constexpr vec3 VectorMax(const vec3& a, const vec3& b)
{
    return {b.x > a.x ? b.x : a.x, b.y > a.y ? b.y : a.y, b.z > a.z ? b.z : a.z};
}

inline bool VectorIsFinite(const vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline float VectorLength(const vec3& v)
{
    return std::sqrt(DotProduct(v, v));
}

// Returns the former length. A zero vector stays zero.
inline float VectorNormalize(vec3& v)
{
    const float length = VectorLength(v);
    if (length != 0)
        v *= 1 / length;
    return length;
}

inline vec3 VectorNormalized(vec3 v)
{
    VectorNormalize(v);
    return v;
}

// Towards zero. A value beyond the range of int gives the nearer limit, and NaN gives 0.
constexpr int Truncate(double value)
{
    using limits = std::numeric_limits<int>;
    if (value > limits::min() && value < limits::max())
        return static_cast<int>(value);
    return value > 0 ? limits::max() : value < 0 ? limits::min() : 0;
}

// The angle in [0, 360), in steps of 1/65536 of a turn.
float AngleMod(float degrees);

// Three perpendicular unit vectors.
struct orientation {
    vec3 forward;
    vec3 right;
    vec3 up;
};

orientation AngleVectors(const vec3& angles);

// The same, computed in double precision.
orientation AngleVectorsPrecise(const vec3& angles);

// Completes a unit vector to an orientation.
orientation VectorMakeBasis(const vec3& forward);

vec3 RotatePointAroundVector(const vec3& unit_axis, const vec3& point, float degrees);

// Plane types below this are axial: the normal is the x, y or z axis.
constexpr int PLANE_NOT_AXIAL = 3;

struct bsp_plane_t {
    vec3 normal;
    float dist = 0;
    byte type = 0;
    byte sign_bits = 0;  // bit n is set when component n of the normal is negative

    // Positive in front of the plane.
    constexpr float DistanceTo(const vec3& point) const
    {
        return (type < PLANE_NOT_AXIAL ? point[type] : DotProduct(point, normal)) - dist;
    }
};

constexpr byte PlaneSignBits(const vec3& normal)
{
    return static_cast<byte>((normal.x < 0) | (normal.y < 0) << 1 | (normal.z < 0) << 2);
}

enum { SIDE_FRONT = 1, SIDE_BACK = 2, SIDE_BOTH = SIDE_FRONT | SIDE_BACK };

// The sides of the plane that the box reaches into.
int BoxOnPlaneSide(const vec3& mins, const vec3& maxs, const bsp_plane_t& plane);
