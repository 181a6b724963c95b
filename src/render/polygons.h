// The polygons of brush surfaces, built on the level's hunk.
#pragma once

#include "core/resources/model.h"
#include "render/gl_state.h"

struct poly_vertex {
    vec3 position;
    float s = 0;  // in repeats of the texture; in texels on a sky or liquid surface
    float t = 0;
    float light_s = 0;  // on the surface's lightmap page
    float light_t = 0;
};

// A lit surface has one. Sky and liquid surfaces are cut into many, so that they can be warped vertex by vertex.
struct bsp_poly_t {
    bsp_poly_t* next = nullptr;
    std::span<poly_vertex> vertices;
};

using surface_list = std::span<bsp_surface_t* const>;

// For a surface whose lightmap has been placed.
void R_BuildSurfacePolygon(const model_t& model, bsp_surface_t& surface);

template <typename Action>
void R_ForEachVertex(const bsp_surface_t& surface, Action action)
{
    for (const bsp_poly_t* poly = surface.polys; poly; poly = poly->next) {
        for (const poly_vertex& vertex : poly->vertices)
            action(vertex);
    }
}

// `emit` hands one poly_vertex to OpenGL.
template <typename Emit>
void R_DrawPolygons(const bsp_surface_t& surface, Emit emit, GLenum primitive = GL_POLYGON)
{
    for (const bsp_poly_t* poly = surface.polys; poly; poly = poly->next) {
        glBegin(primitive);
        for (const poly_vertex& vertex : poly->vertices)
            emit(vertex);
        glEnd();
    }
}

// With the texture that is bound.
void R_DrawTexturedPolygons(const bsp_surface_t& surface);
