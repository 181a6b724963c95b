// What the resources need from the folders above them. Each is defined by its owner.
#pragma once

#include "core/math.h"

struct bsp_surface_t;
struct pic_t;
struct model_t;

// server/

// Null and empty while there is no level. Both are known while a level is still being spawned.
model_t* SV_WorldModel();
const char* SV_MapName();

// client/

// The client's map as soon as it has been loaded, else null.
model_t* CL_WorldModel();

// render/

// Cuts a sky or liquid surface of the map being loaded into its polygons. Not called on a dedicated server.
void GL_SubdivideWarpSurface(const model_t& model, bsp_surface_t& surface);

// Takes the two layers of the sky from 256 x 128 pixels of 1 or 4 bytes. Not called on a dedicated server.
void R_InitSkyLayers(byte_span pixels, int bytes_per_pixel);

// An empty name takes the sky box away. Called on a dedicated server too.
void R_SetSkyBox(std::string_view name);

// A 2D picture, loaded on first use; null, with a message, when it is missing.
const pic_t* Draw_CachePic(std::string_view path);

// What a mesh surface that names no image is drawn with; 0 without a renderer.
int R_PlaceholderTexture();

// Shows where a trace met the terrain.
void R_TraceHitMarker(const vec3& point);
