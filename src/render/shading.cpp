// The light on an alias model: a colour for the whole entity, and a brightness for each direction.
#include "render/shading.h"

#include <algorithm>

#include "client/entities.h"
#include "core/resources/mesh.h"
#include "render/lighting.h"

namespace {

constexpr int YAW_STEPS = 16;
constexpr float COLOR_PER_LIGHT = 0.005f;

// Light falls from the east and from above. A vertex that faces it is twice as bright as one that it grazes.
shade_row ShadeRow(int yaw_step)
{
    constexpr float BACK_LIGHT_SHARE = 0.3f;
    constexpr float BRIGHTEST = 1.99f;
    const vec3 to_light = AngleVectors({-45, static_cast<float>(-yaw_step) * 360 / YAW_STEPS, 0}).forward;
    shade_row row;
    row.fill(1);
    for (int i = 0; i < VERTEX_NORMAL_COUNT; i++) {
        const float facing = DotProduct(vertex_normals[i], to_light);
        const float brightness = 1 + (facing < 0 ? facing * BACK_LIGHT_SHARE : facing);
        row[i] = std::min(std::round(brightness * 100) / 100, BRIGHTEST);
    }
    return row;
}

const shade_row* ShadeDots(float yaw_step)
{
    static const auto table = [] {
        std::array<shade_row, YAW_STEPS> rows;
        for (int i = 0; i < YAW_STEPS; i++)
            rows[i] = ShadeRow(i);
        return rows;
    }();
    return &table[Truncate(yaw_step) & (YAW_STEPS - 1)];
}

vec3 LightAt(const vec3& point)
{
    vec3 color = R_SampleLightAt(point);
    for (const dlight_t& light : cl_dlights) {
        if (R_LightIsAlive(light))
            color += light.color * std::max(0.0f, light.radius - VectorLength(point - light.origin));
    }
    return color;
}

}  // namespace

model_shading R_ShadeEntity(clentity_t& entity)
{
    if (entity.model->fullbright)
        return {};
    const vec3 light = LightAt(entity.origin) * COLOR_PER_LIGHT;
    entity.light_offset = light == vec3{} ? light : (light + entity.light_offset) / 2;

    const float yaw_step = entity.angles[YAW] * YAW_STEPS / 360;
    return {.color = entity.light_offset,
            .color_sum = light.x + light.y + light.z,
            .dots = ShadeDots(std::ceil(yaw_step)),
            .next_dots = ShadeDots(std::floor(yaw_step)),
            .dots_lerp = std::ceil(yaw_step) - yaw_step,
            .light_spot = R_LightSpot()};
}
