// Light as it changes from frame to frame: the styles, the reach of dynamic lights, and the light at a point.
#pragma once

#include <array>
#include <optional>

#include "client/lights.h"
#include "core/resources/model.h"

constexpr int NORMAL_LIGHT_STYLE = 256;

// A surface notes light n in bit n modulo this.
constexpr int DLIGHT_MARK_BITS = 32;

// The brightness of each style at this moment.
extern std::array<int, NO_LIGHT_STYLE + 1> light_style_values;

// Where a brush model stands. The default is the world's own.
struct model_frame {
    vec3 origin;
    orientation axes{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}};

    vec3 ToModel(const vec3& point) const
    {
        const vec3 offset = point - origin;
        return {DotProduct(offset, axes.forward), -DotProduct(offset, axes.right), DotProduct(offset, axes.up)};
    }
};

void R_ResetLighting();
void R_AnimateLightStyles();

bool R_LightIsAlive(const dlight_t& light);

// The styles that light the surface, one for each of its lightmaps.
std::span<const byte> R_SurfaceStyles(const bsp_surface_t& surface);

// Where the foot of a perpendicular from the point lies on the surface's lightmap, in texels of its texture.
std::array<float, 2> R_LightmapPosition(const bsp_surface_t& surface, const vec3& point);

// These mark the surfaces that dynamic lights reach in this scene: the world's visible ones, and an inline model's.
void R_PushDynamicLights();
void R_MarkModelLights(const model_t& model, const model_frame& frame);

// The map's light on the floor below the point, with r_ambient added; 255 is full brightness.
vec3 R_SampleLightAt(const vec3& point);

// Where the line of the last sample last crossed a node, which is on the surface whose light it took when it found one.
// Nothing when that sample did not search the map or its line crossed no node.
std::optional<vec3> R_LightSpot();
