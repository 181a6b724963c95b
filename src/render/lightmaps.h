// Lightmaps: packed into blocks at the start of a map, and rebuilt when a surface's light changes.
//
// Blocks share textures, called pages, so that most maps draw all their surfaces with one lightmap bind.
#pragma once

struct bsp_surface_t;
struct model_frame;

// Gives the surfaces of the client's brush models their lightmaps and polygons.
void GL_BuildAllLightmaps();

// Rebuilds the surface's lightmap when a style or a dynamic light has changed it.
void R_UpdateSurfaceLightmap(bsp_surface_t& surface, const model_frame& frame);

// Hands the rows that have changed to OpenGL.
void R_UploadLightmaps();

int R_LightmapTexture(const bsp_surface_t& surface);

// The coordinate on that texture of a position along the surface's s (0) or t (1) axis.
float R_LightmapCoordinate(const bsp_surface_t& surface, int axis, float texels);
