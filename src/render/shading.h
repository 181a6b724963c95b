// The light on an alias model: a colour for the whole entity, and a brightness for each direction.
#pragma once

#include <array>
#include <optional>

#include "core/math.h"

struct clentity_t;

using shade_row = std::array<float, 256>;  // by normal index

// The default leaves a skin as it is.
struct model_shading {
    vec3 color{1, 1, 1};
    float color_sum = 3;  // before it was eased

    // The rows for the yaws on either side of the entity's; null for a model without shading.
    const shade_row* dots = nullptr;
    const shade_row* next_dots = nullptr;
    float dots_lerp = 0;

    // The point on the map's surfaces that the light was taken from, where the map was searched for it.
    std::optional<vec3> light_spot;

    float Brightness(byte normal_index) const
    {
        return dots ? (*dots)[normal_index] + dots_lerp * ((*next_dots)[normal_index] - (*dots)[normal_index]) : 1;
    }
};

// The colour moves half-way from the entity's last one to the light where it stands.
model_shading R_ShadeEntity(clentity_t& entity);
