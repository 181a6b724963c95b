// Vectors, angles and planes.

#include "core/math.h"

#include <gtest/gtest.h>

namespace {

void ExpectNear(const vec3& actual, const vec3& expected)
{
    // One distance covers the three components, so a small error in each adds to the others.
    EXPECT_LT(VectorLength(actual - expected), 1e-4f) << actual.x << ' ' << actual.y << ' ' << actual.z;
}

TEST(Math, AnglesGiveTheirThreeAxes)
{
    // Angles are pitch, yaw and roll in degrees. At rest, right points along -y; a pitch of 90
    // looks straight down.
    const std::pair<vec3, orientation> cases[] = {
        {{0, 0, 0}, {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},
        {{0, 90, 0}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}},
        {{90, 0, 0}, {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}}},
        {{0, 0, 90}, {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}},
    };
    for (const auto& [angles, expected] : cases) {
        for (const orientation& axes : {AngleVectors(angles), AngleVectorsPrecise(angles)}) {
            ExpectNear(axes.forward, expected.forward);
            ExpectNear(axes.right, expected.right);
            ExpectNear(axes.up, expected.up);
        }
    }
}

TEST(Math, AnglesWrapIntoOneTurn)
{
    // The tolerance is one step of a turn divided into 65536 parts, about 0.0055 degrees. NaN has
    // to come out as 0.
    for (auto [degrees, wrapped] : {std::pair{360.0f, 0.0f}, {-90.0f, 270.0f}, {720.5f, 0.5f}, {NAN, 0.0f}})
        EXPECT_NEAR(AngleMod(degrees), wrapped, 360.0 / 65536) << degrees;
}

// Deliberately unlike the old rule, (1, 1, -1) normalised also gets a basis: its first guess was parallel to it
// and came out as a zero vector.
TEST(Math, EveryDirectionHasABasis)
{
    // The last direction is only nearly the awkward one, so a test for exact equality would not
    // catch it.
    for (const vec3 direction : {vec3{1, 0, 0}, {0, 0, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, -1.0001f}}) {
        const auto [forward, right, up] = VectorMakeBasis(VectorNormalized(direction));
        ExpectNear({VectorLength(forward), VectorLength(right), VectorLength(up)}, {1, 1, 1});
        ExpectNear({DotProduct(forward, right), DotProduct(forward, up), DotProduct(right, up)}, {});
    }
}

TEST(Math, RotationIsCounterclockwiseAboutTheAxis)
{
    ExpectNear(RotatePointAroundVector({0, 0, 1}, {1, 0, 5}, 90), {0, 1, 5});
    // A third of a turn about the diagonal carries the x axis onto the y axis.
    ExpectNear(RotatePointAroundVector(VectorNormalized({1, 1, 1}), {1, 0, 0}, 120), {0, 1, 0});
}

TEST(Math, ABoxIsInFrontOfBehindOrAcrossAPlane)
{
    const vec3 slanted = VectorNormalized({1, -1, 0});
    const auto side = [](vec3 normal, float dist, byte type) {
        // The box spans 0 to 10 on each axis, so along the slanted normal it reaches from -7.07 to
        // 7.07: a distance of 7 cuts it, 8 does not. A plane that merely touches the box, as at 0
        // and 10, does not count as crossing it.
        return BoxOnPlaneSide({0, 0, 0}, {10, 10, 10}, {normal, dist, type, PlaneSignBits(normal)});
    };
    EXPECT_EQ(side({0, 0, 1}, 0, 2), SIDE_FRONT);
    EXPECT_EQ(side({0, 0, 1}, 5, 2), SIDE_BOTH);
    EXPECT_EQ(side({0, 0, 1}, 10, 2), SIDE_BACK);
    EXPECT_EQ(side(slanted, -8, 3), SIDE_FRONT);
    EXPECT_EQ(side(slanted, 7, 3), SIDE_BOTH);
    EXPECT_EQ(side(slanted, 8, 3), SIDE_BACK);
}

TEST(Math, TruncationIsSafeForEveryFloat)
{
    // Converting NaN or a float beyond the int range directly is undefined in C++, so such values
    // need a defined result: 0, or the nearest limit.
    for (auto [value, whole] : {std::pair{-1.9f, -1}, {1.9f, 1}, {NAN, 0}, {1e20f, INT32_MAX}, {-INFINITY, INT32_MIN}})
        EXPECT_EQ(Truncate(value), whole) << value;
}

}  // namespace
