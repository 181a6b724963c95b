// The game's models. Every part is turned on a lathe, and every facet shows one swatch of a common skin.

#include "sample/writers/models.h"

#include <algorithm>

#include "sample/game/assets.h"
#include "sample/game/paint.h"

namespace {

// The engine swaps teal and amber for a player's own colours.
enum swatch { STEEL, BRASS, TEAL, AMBER, JADE, RED, AETHER, FIRE, SWATCH_COUNT };
// Indexed by swatch, so the two lists must keep the same order.
constexpr hue SWATCH_HUES[] = {hue::slate, hue::brass, hue::teal,   hue::amber,
                               hue::jade,  hue::red,   hue::aether, hue::fire};
constexpr int SWATCH_WIDTH = 16;
constexpr int SWATCH_HEIGHT = 32;

constexpr const char* SKIN_IMAGE = "swatches";
constexpr int ROCKET_TRAIL_FLAG = 1;

indexed_image Skin()
{
    return Paint(SWATCH_COUNT * SWATCH_WIDTH, SWATCH_HEIGHT, [](float x, float y) {
        const int index = Truncate(x) / SWATCH_WIDTH;
        const float inset = std::min(FromGrid(x + 0.5f, SWATCH_WIDTH), FromGrid(y + 0.5f, SWATCH_HEIGHT));
        // AETHER and those after it glow, brightest in the middle of the swatch. The others have a
        // darker border two texels wide, which outlines each facet, and darken towards the bottom.
        // A new swatch that should not glow must come before AETHER.
        const float light = index >= AETHER ? 0.5f + inset / 18 : (inset < 2 ? 0.48f : 0.7f) - y / 150;
        return Dithered(SWATCH_HUES[index], light, x, y);
    });
}

struct ring {
    float along;  // from 0 to 1
    float radius;
};

// One pose in the making.
struct sculpture {
    // Triangles here are indices into `points`, and skin_points runs parallel to it, so whoever
    // adds a point must add its skin point too. Moving finished points, as Figure and InHand do,
    // is fine.
    model_mesh mesh;
    mesh_pose points;

    void Lathe(const vec3& from, const vec3& to, std::initializer_list<ring> profile, swatch color, int sides = 6);

    void Rod(const vec3& from, const vec3& to, float radius, swatch color, int sides = 6)
    {
        // The rings of radius 0 at both ends close the rod with flat caps.
        Lathe(from, to, {{0, 0}, {0, radius}, {1, radius}, {1, 0}}, color, sides);
    }

    void Ball(const vec3& middle, float radius, swatch color)
    {
        const vec3 half{0, 0, radius};
        // Only a rough ball: a drum over the middle half of its height, with a cone above and
        // below.
        Lathe(middle - half, middle + half, {{0, 0}, {0.25f, radius}, {0.75f, radius}, {1, 0}}, color);
    }
};

void sculpture::Lathe(const vec3& from, const vec3& to, std::initializer_list<ring> profile, swatch color, int sides)
{
    // The two ends must differ, since the axis is the direction between them.
    const vec3 axis = VectorNormalized(to - from);
    // The hint must not run along the axis, or nothing would be left of it in the next line. The
    // eyes of a Figure are a rod along y and so take the x hint.
    const vec3 hint = std::fabs(axis.y) > 0.9f ? vec3{1, 0, 0} : vec3{0, 1, 0};
    // Taking away the part of the hint that lies along the axis leaves a direction square to it,
    // from which the corners are measured.
    const vec3 side = VectorNormalized(hint - axis * DotProduct(hint, axis));
    const auto point = [&](const ring& at, int corner) {
        // The half step turns a flat side, not an edge, to the front. With 4 sides the corners lie
        // at 45, 135, 225 and 315 degrees, which gives a Figure's feet level soles.
        const float angle = (static_cast<float>(corner) + 0.5f) * 360 / static_cast<float>(sides) * DEGREES_TO_RADIANS;
        return VectorLerp(from, to, at.along) +
               (side * std::cos(angle) + CrossProduct(axis, side) * std::sin(angle)) * at.radius;
    };
    // A texel's margin keeps the neighbouring swatches from bleeding in.
    const float left = (static_cast<float>(color) + 1.0f / SWATCH_WIDTH) / +SWATCH_COUNT;
    // The unary plus makes an int of the enumerator, as C++20 deprecates arithmetic between an
    // enumeration and a floating-point number. For swatch 0 the texture runs from texel 1 to 14.5
    // of 16.
    const float right = (static_cast<float>(color) + 1 - 1.5f / SWATCH_WIDTH) / +SWATCH_COUNT;
    // Each pair of neighbouring rings makes one band, so a profile needs at least two rings to
    // show anything.
    for (const ring* low = profile.begin(); low + 1 != profile.end(); low++) {
        for (int i = 0; i < sides; i++) {
            const int first = static_cast<int>(points.size());
            // Facets share no points, even where they touch, because each needs the corners of a
            // whole swatch for itself. The order is two points on the upper ring, then two on the
            // lower one, going back.
            points.insert(points.end(), {point(low[1], i), point(low[1], i + 1), point(*low, i + 1), point(*low, i)});
            mesh.skin_points.insert(mesh.skin_points.end(),
                                    {{left, 0.03f}, {right, 0.03f}, {right, 0.96f}, {left, 0.96f}});
            // On a ring of radius 0 two of the four points coincide, and the triangle that has
            // both would be flat, so it is left out. A six-sided Rod thus has 72 points but 24
            // triangles: 6 for each cap and 12 around. A radius must not change between zero and
            // non-zero from frame to frame, or the triangles would differ.
            if (low[1].radius > 0)
                mesh.triangles.push_back({first, first + 1, first + 2});
            if (low->radius > 0)
                mesh.triangles.push_back({first, first + 2, first + 3});
        }
    }
}

// Calls `shape(sculpture, frame)` for each frame; it must make the same parts every time.
template <typename Shape>
model_mesh Animate(int frame_count, Shape shape)
{
    sculpture last;
    std::vector<mesh_frame> frames;
    for (int frame = 0; frame < frame_count; frame++) {
        // Each frame starts from an empty sculpture and leaves only its points in `frames`. The
        // triangles and skin points of the last one serve them all, which is why the parts must
        // not vary.
        last = {};
        shape(last, frame);
        frames.push_back({"frame" + std::to_string(frame), {last.points}});
    }
    last.mesh.frames = frames;
    return last.mesh;
}

model_mesh Still(void (*shape)(sculpture&))
{
    return Animate(1, [shape](sculpture& parts, int) { shape(parts); });
}

struct stance {
    float stride = 0;  // from -1 to 1
    float aim = 0;     // 1 holds the right arm out straight
    float tilt = 0;    // degrees, backwards
};

// The frame numbers are repeated in the rules.
// clang-format off
constexpr stance STANCES[] = {
    {},                                                          // 0: standing
    {0.9f}, {0.9f, 0.1f}, {}, {-0.9f}, {-0.9f, 0.1f}, {},        // 1 to 6: walking
    {0.2f, 0.5f}, {0.3f, 1}, {0.3f, 1.2f, 6}, {0.2f, 0.6f},      // 7 to 10: attacking
    {-0.3f, 0.3f, 14},                                           // 11: hurt
    {0, 0.6f, 15}, {0.3f, 0.9f, 35}, {0.5f, 0.7f, 62}, {0.2f, 0.2f, 88}, {0.1f, 0, 86},  // 12 to 16: falling
};
// clang-format on

struct livery {
    swatch body;
    swatch legs;
    // Also the colour of the feet and the left hand.
    swatch head;
    // Also the colour of the lamp on the chest and of the right hand.
    swatch eye;
    float bulk;
};

// Feet at -24 and the top of the head near 32, to fill a player's box.
void Figure(sculpture& parts, const stance& pose, const livery& look)
{
    const float chest = 8 * look.bulk;
    parts.Lathe({0, 0, -1}, {0, 0, 21}, {{0, 0}, {0, 6}, {0.25f, 5}, {0.75f, chest}, {1, chest - 3}, {1, 0}},
                look.body);
    // The lamp starts inside the body and comes out half a unit beyond the chest, close to its
    // widest ring at z 15.5.
    parts.Rod({0, 0, 15}, {chest + 0.5f, 0, 15}, 2.4f, look.eye);
    // The neck has no cap, as its open end stands on the closed top of the body. The jump in
    // radius from 4.5 to 6 makes the brim of a hat.
    parts.Lathe({0, 0, 21}, {0, 0, 33}, {{0, 2}, {0.15f, 4.5f}, {0.6f, 4.5f}, {0.62f, 6}, {1, 0}}, look.head);
    parts.Rod({3.6f, -2.6f, 26}, {3.6f, 2.6f, 26}, 1.6f, look.eye, 4);
    for (float side : {-1.0f, 1.0f}) {
        // The sign of `side` makes the legs swing in opposition.
        const float swing = pose.stride * side;
        const vec3 knee{2 + swing * 6, side * 4.5f, -11};
        // Only the foot that is behind lifts: at a stride of 0.9 it rises by 2.7 while the one in
        // front stays down.
        const vec3 ankle{swing * 10, side * 4.5f, -22 + std::max(-swing, 0.0f) * 3};
        parts.Lathe({0, side * 3.5f, 1}, knee, {{0, 3.6f}, {1, 2.8f}, {1.15f, 0}}, look.legs);
        parts.Lathe(knee, ankle, {{0, 2.6f}, {1, 2}}, STEEL);
        // Four sides give a sole 2.8 * cos 45, or about 2 units, below the ankle at -22, which is
        // where the feet at -24 come from.
        parts.Rod(ankle - vec3{3, 0, 0}, ankle + vec3{6, 0, 0}, 2.8f, look.head, 4);

        // Only the right arm follows the aim; the left one keeps swinging against the leg on its
        // side.
        const float raise = side < 0 ? pose.aim : 0;
        const vec3 shoulder{0, side * (chest + 2), 17};
        const vec3 elbow = shoulder + VectorLerp({-swing * 4, side, -9}, {9, 0, -1}, raise);
        // For a bulk of 1 and an aim of 1, the right shoulder at 0, -10, 17 puts the elbow at 9,
        // -10, 16 and the hand at 19, -9, 16.
        const vec3 hand = elbow + VectorLerp({7, 0, -7}, {10, 1, 0}, raise);
        parts.Ball(shoulder, 3.6f * look.bulk, look.legs);
        parts.Lathe(shoulder, elbow, {{0, 2.2f}, {1, 2}}, STEEL);
        parts.Lathe(elbow, hand, {{-0.1f, 0}, {0, 2.4f}, {1, 2.8f * look.bulk}}, look.body);
        parts.Ball(hand, 2.4f * look.bulk, side < 0 ? look.eye : look.head);
    }

    // It tilts about its heels, and slides forward so as to lie within its box.
    const float sine = std::sin(pose.tilt * DEGREES_TO_RADIANS);
    const float cosine = std::cos(pose.tilt * DEGREES_TO_RADIANS);
    // This must follow the last part, as it moves finished points. Without tilt they stay where
    // they are. At 90 degrees a sole lands at x 20 and a point 56 units above it at x -36, while
    // points at x -6, the line of the heels, come to lie on the floor at -24.
    for (vec3& point : parts.points) {
        const float height = point.z + 24;
        point = {point.x * cosine + (20 - height) * sine, point.y, height * cosine + (point.x + 6) * sine - 24};
    }
}

model_mesh FigureMesh(const livery& look)
{
    return Animate(std::size(STANCES), [&](sculpture& parts, int frame) { Figure(parts, STANCES[frame], look); });
}

void Pistol(sculpture& parts)
{
    parts.Lathe({-7, 0, 0}, {5, 0, 0}, {{0, 0}, {0.1f, 1.9f}, {0.5f, 2.1f}, {1, 1.4f}, {1, 0}}, BRASS, 8);
    parts.Rod({4, 0, 0}, {14, 0, 0}, 0.8f, STEEL);
    // The coils shrink towards the muzzle, with radii of 1.6, 1.475 and 1.35.
    for (float x : {6.0f, 8.5f, 11.0f})
        parts.Rod({x, 0, 0}, {x + 0.8f, 0, 0}, 1.9f - x / 20, AETHER, 8);
    parts.Rod({-4, 0, 2}, {2, 0, 1.8f}, 0.7f, TEAL, 4);
    parts.Rod({-4, 0, -1}, {-7, 0, -8}, 1.6f, TEAL);
}

void Launcher(sculpture& parts)
{
    // The last ring steps back from 1 to 0.9, which hollows out the muzzle: its rim is at x 16 and
    // the bottom of the hole at 13.2.
    parts.Lathe({-12, 0, 0}, {16, 0, 0}, {{0, 0}, {0.05f, 2.6f}, {0.4f, 2.6f}, {0.8f, 2.3f}, {1, 3.4f}, {0.9f, 0}},
                STEEL, 8);
    for (float x : {-7.0f, 0.0f, 7.0f})
        parts.Rod({x, 0, 0}, {x + 1.5f, 0, 0}, 3, BRASS, 8);
    parts.Rod({-5, 0, 2.6f}, {7, 0, 2.6f}, 0.9f, FIRE, 4);
    parts.Rod({-3, 0, -2}, {-5, 0, -9}, 1.6f, AMBER);
}

// As the player sees it, low and to the right: at rest, then in three steps of recoil.
model_mesh InHand(void (*weapon)(sculpture&))
{
    constexpr float RECOIL[] = {0, 3, 2, 0.7f};
    return Animate(std::size(RECOIL), [&](sculpture& parts, int frame) {
        weapon(parts);
        // The lift grows with the old point.x, so the muzzle kicks up while the grip dips. In the
        // first step of recoil the pistol's muzzle at x 14 rises by 1.68 and a point at x -7 sinks
        // by 0.84. Since the weapon is built anew for each frame, the shifts do not add up.
        for (vec3& point : parts.points)
            point += {16 - RECOIL[frame], -7, -9.5f + point.x * RECOIL[frame] / 25};
    });
}

void RocketAlong(sculpture& parts, const vec3& tail, const vec3& tip)
{
    parts.Lathe(tail, tip, {{0, 0}, {0, 3}, {0.25f, 1.6f}, {0.65f, 2}}, AMBER);
    // The flat back of the warhead, 2.6 wide, closes the open end of the body, which has a radius
    // of 2 at the same place.
    parts.Lathe(tail, tip, {{0.65f, 0}, {0.65f, 2.6f}, {1, 0}}, RED);
}

void Rocket(sculpture& parts)
{
    RocketAlong(parts, {-8, 0, 0}, {8, 0, 0});
}

void RocketRack(sculpture& parts)
{
    parts.Rod({0, 0, -10}, {0, 0, -7}, 10, STEEL);
    // The rockets stand on top of the plate, a third of a turn apart on a circle of radius 5.
    for (const vec3& place : {vec3{5, 0, -7}, vec3{-2.5f, 4.3f, -7}, vec3{-2.5f, -4.3f, -7}})
        RocketAlong(parts, place, place + vec3{0, 0, 20});
}

void Flask(sculpture& parts)
{
    parts.Lathe({0, 0, -10}, {0, 0, 8}, {{0, 0}, {0, 4}, {0.25f, 8}, {0.55f, 7}, {0.8f, 2.2f}, {1, 2.2f}}, RED, 8);
    // The stopper is wider than the neck and covers its open end.
    parts.Rod({0, 0, 8}, {0, 0, 11}, 3.2f, BRASS, 8);
}

void Shield(sculpture& parts)
{
    parts.Lathe({-4, 0, 4}, {4, 0, 4}, {{0, 0}, {0.35f, 12}, {0.65f, 12}, {1, 0}}, JADE);
    parts.Rod({-0.8f, 0, 4}, {0.8f, 0, 4}, 14, BRASS);
    // With a radius of 5 against the shield's half thickness of 4, the ball shows on both faces.
    parts.Ball({0, 0, 4}, 5, AETHER);
}

void Bolt(sculpture& parts)
{
    // Both ends have the same radius, so bolts laid end to end join without a step.
    parts.Lathe({0, 0, 0}, {30, 0, 0}, {{0, 0.4f}, {0.5f, 1.2f}, {1, 0.4f}}, AETHER, 4);
}

// One frame group, so that it flickers without any help from the rules.
model_mesh Flame()
{
    model_mesh mesh = Animate(6, [](sculpture& parts, int frame) {
        // Six steps of 60 degrees close the circle, so the last pose leads back to the first. The
        // base stays put while the tip sways and its height varies between 11 and 17.
        const float phase = static_cast<float>(frame) * 60 * DEGREES_TO_RADIANS;
        const vec3 tip{2 * std::sin(phase), 2 * std::cos(2 * phase), 14 + 3 * std::cos(phase)};
        parts.Lathe({0, 0, -8}, tip, {{0, 3}, {0.25f, 6}, {0.6f, 3}, {1, 0}}, FIRE, 5);
    });
    mesh_frame group{"burn", {}};
    for (const mesh_frame& frame : mesh.frames)
        group.poses.push_back(frame.poses[0]);
    // The six frames give way to one only after the loop has copied their poses; triangles and
    // skin points stay as they are.
    mesh.frames = {group};
    return mesh;
}

// What a warden throws: a ball of light whose rays turn.
sprite_images Orb()
{
    sprite_images images;
    for (float phase = 0; phase < 360; phase += 90) {
        images.push_back(Paint(24, 24, [&](float x, float y) {
            // A phase of 90 degrees turns the five rays by 18, so four images cover 72 degrees,
            // the distance from ray to ray, and the loop has no jump.
            const float rays = std::sin(5 * std::atan2(y - 11.5f, x - 11.5f) + phase * DEGREES_TO_RADIANS);
            // The edge lies between 6.5 and 11.5 pixels from the middle, so the longest rays just
            // reach the border of the 24.
            const float heat = 1 - std::hypot(x - 11.5f, y - 11.5f) / (9 + 2.5f * rays);
            return heat > 0 ? Shade(hue::fire, 0.35f + heat) : CLEAR_INDEX;
        }));
    }
    return images;
}

}  // namespace

void AddModels(game_files& files)
{
    const std::vector<skin_images> skins = {{Skin()}};
    // The alias models are given the skin's pixels, but the .md2 and .md3 models only its name, so
    // they need it as a file too.
    files.push_back({std::string("textures/") + SKIN_IMAGE + ".pcx", WritePcx(Skin(), SamplePalette())});

    // Only the first generation takes a player's colours, and has parts that glow.
    files.push_back({"progs/player.mdl", WriteAliasModel(FigureMesh({TEAL, AMBER, STEEL, AETHER, 1}), skins)});
    files.push_back({"progs/v_pistol.mdl", WriteAliasModel(InHand(Pistol), skins)});
    files.push_back({"progs/v_launcher.mdl", WriteAliasModel(InHand(Launcher), skins)});
    files.push_back({"progs/missile.mdl", WriteAliasModel(Still(Rocket), skins, {.flags = ROCKET_TRAIL_FLAG})});
    files.push_back({"progs/flame.mdl", WriteAliasModel(Flame(), skins, {.random_phase = true})});
    // The client loads these three at start-up.
    for (const char* name : {"progs/bolt.mdl", "progs/bolt2.mdl", "progs/bolt3.mdl"})
        files.push_back({name, WriteAliasModel(Still(Bolt), skins)});

    // Built from the same STANCES as the player, so frame numbers mean the same for both.
    files.push_back({"progs/warden.md2", WriteV2Model(FigureMesh({BRASS, JADE, BRASS, FIRE, 1.35f}), {SKIN_IMAGE})});

    // The third generation is drawn unshaded, which makes pick-ups stand out.
    constexpr std::pair<const char*, void (*)(sculpture&)> PICKUPS[] = {{"progs/flask.md3", Flask},
                                                                        {"progs/shield.md3", Shield},
                                                                        {"progs/rockets.md3", RocketRack},
                                                                        {"progs/launcher.md3", Launcher}};
    for (const auto& [name, shape] : PICKUPS)
        files.push_back({name, WriteV3Model({{"body", SKIN_IMAGE, Still(shape)}})});

    files.push_back({"progs/orb.spr", WriteSprite({Orb()})});
}
