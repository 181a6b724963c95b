// Drawing animated meshes, in their three generations.
#include "render/meshes.h"

#include <algorithm>
#include <vector>

#include "client/state.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/random.h"
#include "core/resources/mesh.h"
#include "render/gl_state.h"
#include "render/model_effects.h"
#include "render/particles/effects.h"
#include "render/placement.h"
#include "render/player_skins.h"
#include "render/scene.h"
#include "render/shading.h"
#include "render/variables.h"
#include "server/trace.h"
#include "server/variables.h"

namespace {

// Meshes are drawn by two entry points. R_DrawAliasEntity culls, places and shades an entity, then
// takes the path of its generation, where AdvancePose keeps the blend state in the entity and
// BlendPoses writes the result to posed_vertices. Skins, fullbrights and shadows all read that
// shared buffer, so they must be drawn after their entity's blend and before the next one.
// R_DrawV3Model stands apart: it draws a stored pose directly, without blending, map light or a
// shadow.
constexpr float FRAME_SECONDS = 0.1f;
constexpr float SHADOW_DEPTH = 4096;

// A pose as the model stores it.
struct packed_pose {
    std::span<const mesh_vertex> vertices;
    vec3 scale;
    vec3 origin;

    vec3 Position(std::size_t index) const { return Mesh_Unpack(vertices[index].Position(), scale, origin); }
};

struct posed_vertex {
    vec3 position;
    float brightness;
};

// The vertices of the mesh being drawn, which its skin, its fullbrights and its shadow share.
std::vector<posed_vertex> posed_vertices;

void BlendPoses(const packed_pose& from, const packed_pose& to, float blend, const model_shading& shading)
{
    posed_vertices.resize(to.vertices.size());
    for (std::size_t i = 0; i < posed_vertices.size(); i++) {
        const float before = shading.Brightness(from.vertices[i].normal_index);
        const float after = shading.Brightness(to.vertices[i].normal_index);
        posed_vertices[i] = {VectorLerp(from.Position(i), to.Position(i), blend), before + blend * (after - before)};
    }
}

// Corners carry the texture coordinates and point to a vertex, so one posed vertex can serve
// several corners. The callback runs between glBegin and glEnd, where OpenGL allows vertex calls
// but no binding or change of state.
template <typename Header, typename Emit>
void DrawRuns(const Header& header, Emit emit)
{
    for (const mesh_run& run : header.runs) {
        glBegin(run.fan ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP);
        for (const mesh_corner& corner : header.corners.Slice(run.first_corner, run.corner_count))
            emit(corner, posed_vertices[corner.vertex]);
        glEnd();
    }
}

template <typename Header>
void DrawSkin(const Header& header, int texture, const vec3& color, float alpha)
{
    GL_Bind(texture);
    DrawRuns(header, [&](const mesh_corner& corner, const posed_vertex& vertex) {
        GL_Color(color * vertex.brightness, alpha);
        GL_TexturedVertex(corner.s, corner.t, vertex.position);
    });
}

// Flattens the mesh on the plane z = slope.x * x + slope.y * y + slope.z of the model's frame.
template <typename Header>
void DrawShadow(const Header& header, const vec3& slope, float alpha)
{
    gl_pass pass;
    pass.Untextured().NoDepthWrites().Color(COLOR_BLACK, alpha);
    DrawRuns(header, [&](const mesh_corner&, const posed_vertex& vertex) {
        const vec3& point = vertex.position;
        // Keeps x and y and replaces only the height. With a slope of {0.5, 0, -24}, a vertex at x
        // = 10 lands at z = -19.
        glVertex3f(point.x, point.y, DotProduct(slope, {point.x, point.y, 1}));
    });
}

trace_t FloorBelow(const clentity_t& entity)
{
    return TraceLine(entity.origin, entity.origin - vec3{0, 0, SHADOW_DEPTH});
}

// A shadow is gone when the model's feet are `fade_height` above the floor.
float ShadowAlpha(const clentity_t& entity, const trace_t& floor, float fade_height)
{
    // Feet 30 above the floor with a fade height of 60 take 0.5 from the entity's alpha. The
    // result goes below 0 higher up.
    return entity.alpha - (entity.origin.z + entity.model->mins.z - floor.endpos.z) / fade_height;
}

bool CastsShadow(const model_t& model)
{
    return r_shadows.Enabled() && !model.no_shadow;
}

// Returns a number that can index the frames, falling back to 0, so the model needs at least one
// frame.
int CheckedFrame(const clentity_t& entity, int frame_count, const char* routine)
{
    if (entity.frame >= 0 && entity.frame < frame_count)
        return entity.frame;
    Con_DPrintf("%s: no such frame %d\n", routine, entity.frame);
    return 0;
}

int CheckedSkin(const clentity_t& entity, int skin_count)
{
    return entity.skin >= 0 && entity.skin < skin_count ? entity.skin : 0;
}

// Starts a blend when the pose has changed. The poses of another model are not blended from.
void AdvancePose(clentity_t& entity, int pose, int pose_count, double now)
{
    pose_blend& blend = entity.pose;
    // The stored numbers index the model's poses, so they are dropped when they belong to another
    // model or lie past its last pose. Both ends are then the new pose, and nothing moves until
    // the next change.
    if (blend.model != entity.model || std::max(blend.previous, blend.current) >= pose_count)
        blend = {.start_time = static_cast<float>(now), .previous = pose, .current = pose, .model = entity.model};
    else if (pose != blend.current)
        blend = {
            .start_time = static_cast<float>(now), .previous = blend.current, .current = pose, .model = entity.model};
}

void PoseFirstGeneration(clentity_t& entity, const alias_header_t& header, const model_shading& shading)
{
    const alias_frame& frame =
        header.frames[CheckedFrame(entity, header.frames.size(), "GL_DrawAliasBlendedFrameShell")];
    // A frame may hold several poses that play by themselves at its own interval; otherwise a
    // blend lasts FRAME_SECONDS.
    const float interval = frame.pose_count > 1 && frame.interval > 0 ? frame.interval : FRAME_SECONDS;
    // With first_pose 6, four poses and an interval of 0.2, the time 1.5 gives step 7, remainder 3
    // and so pose 9. The max keeps a negative time from giving a negative remainder.
    const int pose = frame.first_pose + std::max(0, Truncate(cl.time / interval)) % frame.pose_count;
    // Must come before BlendPoses, which reads the previous pose and start time set here. The
    // start is taken from the real-time clock, though the pose was chosen by cl.time.
    AdvancePose(entity, pose, header.PoseCount(), host_state.real_time);

    const auto packed = [&](int number) { return packed_pose{header.Pose(number), header.scale, header.scale_origin}; };
    BlendPoses(packed(entity.pose.previous), packed(pose), R_BlendProgress(entity.pose.start_time, interval), shading);
}

void GL_DrawAliasBlendedFrameShell(const clentity_t& entity, const alias_header_t& header, const placement& place,
                                   const vec3& color)
{
    const alias_skin& skin = header.skins[CheckedSkin(entity, header.skins.size())];
    // Moves on ten slots a second; the mask works as a remainder only while SKIN_ANIMATION_SLOTS
    // is a power of two.
    const int slot = Truncate(cl.time / FRAME_SECONDS) & (SKIN_ANIMATION_SLOTS - 1);
    const int player_skin = R_PlayerSkin(entity);

    gl_pass pass;
    pass.PushMatrix().Modulate();
    R_EntityTransform(place);
    // A player skin of 0 means there is none, and the model's own skin is used.
    if (entity.model->effect != model_effect::fullbrights_only)
        DrawSkin(header, player_skin ? player_skin : skin.textures[slot], color, entity.alpha);
    if (skin.fullbright_textures[slot] && gl_fbr.Enabled()) {
        // GL_REPLACE takes the texel's colour instead of multiplying it by the vertex colour, so
        // the fullbright parts don't darken with the shading. They reuse the same posed vertices
        // and therefore cover the skin exactly.
        pass.TextureMode(GL_REPLACE);
        DrawSkin(header, skin.fullbright_textures[slot], color, entity.alpha);
    }
}

void GL_DrawAliasBlendedShadow(const clentity_t& entity, const alias_header_t& header, placement place, float light)
{
    constexpr float FADE_HEIGHT = 60;
    constexpr float ALPHA_PER_LIGHT = 0.25f;
    constexpr float LIFT_ON_A_WALL = 20;  // keeps it out of a slope, the more the steeper that is
    const trace_t floor = FloorBelow(entity);
    float alpha = ShadowAlpha(entity, floor, FADE_HEIGHT);
    if (softshadow.Enabled())
        alpha = alpha < 0 ? 1 : std::min(alpha, ALPHA_PER_LIGHT * light);

    // Pitch and roll are dropped so that z in the model's frame points straight up, as the
    // flattening needs; yaw stays, to turn the shadow with the model.
    place.angles = {0, place.angles[YAW], 0};
    const orientation axes = AngleVectors(place.angles);
    const vec3& normal = floor.plane_normal;
    // Flat ground has a normal.z of 1 and adds no lift, while a normal.z of 0.8 adds 0.2 * 20 = 4.
    const float height = floor.endpos.z - place.origin.z + (1 - normal.z) * LIFT_ON_A_WALL;

    gl_pass pass;
    pass.PushMatrix();
    R_EntityTransform(place);
    if (gl_stencilshadows.Enabled()) {
        pass.Enable(GL_STENCIL_TEST);
        // Draws only where the stencil bit is still 0 and then raises it, so overlapping triangles
        // of the flattened mesh darken a pixel once, not several times.
        glStencilFunc(GL_EQUAL, 0, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    }
    // The model's y axis points left, opposite to axes.right, hence the unlike signs. If the
    // normal leans 0.6 forward, the shadow drops 0.6 for each unit forward. The height is divided
    // by the scale because the transform multiplies it again.
    DrawShadow(header, {-DotProduct(normal, axes.forward), DotProduct(normal, axes.right), height / place.scale},
               alpha);
}

void DrawFirstGeneration(clentity_t& entity, const placement& place, const model_shading& shading)
{
    const model_t& model = *entity.model;
    const alias_header_t& header = Mod_AliasData(entity.model);
    scene.entity_poly_count += header.triangle_count;
    if (model.draw_mesh) {
        PoseFirstGeneration(entity, header, shading);
        GL_DrawAliasBlendedFrameShell(entity, header, place, shading.color);
    }
    if (gl_glows.Enabled() && model.glow_radius != 0)
        R_DrawModelGlow(entity);
    // The shadow flattens the vertices that PoseFirstGeneration left, so it needs draw_mesh as
    // well; without it the buffer would hold some earlier mesh.
    if (model.draw_mesh && CastsShadow(model))
        GL_DrawAliasBlendedShadow(entity, header, place, shading.color_sum);
}

void R_LerpV2AliasVertices(clentity_t& entity, const alias_v2_header_t& header, const model_shading& shading)
{
    const int frame = CheckedFrame(entity, header.frames.size(), "R_SetupV2AliasFrame");
    AdvancePose(entity, frame, header.frames.size(), cl.time);
    const auto packed = [&](int number) {
        // Here a frame is a single pose with its own scale and offset, so each end of the blend
        // must be unpacked with its own numbers before they are mixed.
        return packed_pose{header.Pose(number), header.frames[number].scale, header.frames[number].translate};
    };
    // Halfway after 0.05 seconds. The clamp holds the new pose once the time is up, and the old
    // one if the clock steps back.
    const float blend = std::clamp((static_cast<float>(cl.time) - entity.pose.start_time) / FRAME_SECONDS, 0.0f, 1.0f);
    BlendPoses(packed(entity.pose.previous), packed(frame), blend, shading);
}

// Drawn in the model's own frame, and tilted back against its pitch and roll. It lies where the model's light came
// from; a model that took none from the map uses the floor below instead.
void R_V2AliasShadow(const clentity_t& entity, const alias_v2_header_t& header, const placement& place,
                     const model_shading& shading)
{
    constexpr float FADE_HEIGHT = 20;
    constexpr float SLOPE_PER_DEGREE = -0.02f;
    const trace_t floor = FloorBelow(entity);
    const float ground = shading.light_spot ? shading.light_spot->z : floor.endpos.z;
    // The 1 lifts the shadow just off the ground, so that the two don't fight for the same depth.
    const float height = 1 + ground - place.origin.z;
    // A pitch of 10 degrees gives a slope of -0.2. The fade is always measured from the traced
    // floor, even when the height comes from the light spot.
    DrawShadow(header,
               {SLOPE_PER_DEGREE * place.angles[PITCH], SLOPE_PER_DEGREE * place.angles[ROLL], height / place.scale},
               ShadowAlpha(entity, floor, FADE_HEIGHT));
}

void R_SetupV2AliasFrame(clentity_t& entity, const placement& place, const model_shading& shading)
{
    const alias_v2_header_t& header = Mod_V2Data(entity.model);
    scene.entity_poly_count += header.triangle_count;
    R_LerpV2AliasVertices(entity, header, shading);

    gl_pass pass;
    pass.PushMatrix().Modulate();
    R_EntityTransform(place);
    const vec3 color = entity.model->fullbright ? shading.color : shading.color * r_ambient2.value;
    DrawSkin(header, header.skin_textures[CheckedSkin(entity, header.skin_count)], color, entity.alpha);
    // Drawn under the matrix still in force from the skin, pitch and roll included, which is why
    // the shadow has to tilt back.
    if (CastsShadow(*entity.model))
        R_V2AliasShadow(entity, header, place, shading);
}

void EmitBubbles(const vec3& origin)
{
    if (r_autobubbles.Enabled() && COM_Chance(r_autobubbles.value, 100) && CL_PointContents(origin) == CONTENTS_WATER)
        R_Bubble(origin);
}

}  // namespace

void R_DrawAliasEntity(clentity_t& entity)
{
    const model_t& model = *entity.model;
    // Such a model is at most a glow: it leaves before any mesh data is asked for.
    if (model.built_in) {
        if (model.glow_radius != 0)
            R_DrawModelGlow(entity);
        return;
    }
    // Comes before culling, so models out of view give off bubbles too.
    EmitBubbles(entity.origin);

    // A box that holds the model however it is turned and scaled.
    const float radius = VectorLength(VectorMax(-model.mins, model.maxs)) * entity.scale;
    // The radius reaches the farthest corner of the bounds: mins of -16, -16, -24 and maxs of 16,
    // 16, 32 give the length of (16, 16, 32), about 39.2 before scaling.
    const vec3 reach{radius, radius, radius};
    const bool is_weapon = &entity == &cl.viewent;
    if (!is_weapon && R_CullBox(entity.origin - reach, entity.origin + reach))
        return;

    // The view weapon takes its exact placement unless its effect code asks for smoothing; other
    // entities are always smoothed.
    const bool glides = !is_weapon || entity.effect_code == EFFECT_SMOOTH_VIEW_MODEL;
    const placement place = glides ? R_SmoothedPlacement(entity) : R_ExactPlacement(entity);
    const model_shading shading = R_ShadeEntity(entity);
    if (model.alias_generation == 1)
        DrawFirstGeneration(entity, place, shading);
    else
        R_SetupV2AliasFrame(entity, place, shading);
}

void R_DrawV3Model(clentity_t& entity)
{
    const model_v3_header_t& header = Mod_V3Data(entity.model);
    // Out-of-range frames stop at the nearest end, which needs a frame_count of at least 1.
    const int frame = std::clamp(entity.frame, 0, header.frame_count - 1);
    // Skins wrap round instead: skin 5 of 3 is 2. The cast keeps a negative number from giving a
    // negative index, and skin_count must not be 0.
    const unsigned skin = static_cast<unsigned>(entity.skin) % header.skin_count;

    gl_pass pass;
    pass.PushMatrix().Modulate().Color(COLOR_WHITE, entity.alpha);
    R_EntityTransform(R_SmoothedPlacement(entity));
    for (const model_v3_surface& surface : header.surfaces) {
        // The pose changes in one step when the frame does; only the entity's placement is
        // smoothed.
        const std::span<const vec3> pose = surface.Pose(frame);
        GL_Bind(surface.skin_textures[skin]);
        glBegin(GL_TRIANGLES);
        for (const auto& triangle : surface.triangles) {
            for (const int vertex : triangle) {
                const auto [s, t] = surface.texture_coordinates[vertex];
                GL_TexturedVertex(s, t, pose[vertex]);
            }
        }
        glEnd();
    }
}
