// What rises and grows from the vertices of solid surfaces: mist and grass.
#include "render/surface_emitters.h"

#include "client/state.h"
#include "client/temp_entities.h"
#include "core/crc.h"
#include "core/random.h"
#include "render/particles/effects.h"
#include "render/particles/particles.h"
#include "render/scene.h"
#include "server/variables.h"

namespace {

// A tuft's pattern is a number that follows from its model and its place alone, so it is the same in every frame.
void PlantTuft(model_t& model, const vec3& origin, int pattern, double turn)
{
    clentity_t* tuft = CL_NewTempEntity();
    if (!tuft)
        return;
    tuft->model = &model;
    tuft->origin = origin;
    tuft->angles[YAW] = static_cast<float>(std::sin(turn) * 360);
    if (const int frames = model.numframes; frames > 0) {
        const int frame = Truncate(r_grasspeed.value * cl.time + pattern % frames) % frames;
        tuft->frame = frame < 0 ? frame + frames : frame;
    }
}

// Calls `plant` with each vertex that may bear grass, and the model's seed.
template <typename Plant>
void Sow(surface_list surfaces, const model_t* model, Plant plant)
{
    if (surfaces.empty() || !model || model->needload || !r_autograss.Enabled())
        return;
    const unsigned seed = CRC_Block(AsBytes(model->name)) | 1u;
    for (const bsp_surface_t* surface : surfaces) {
        if (surface->planted_view != scene.view_count)
            R_ForEachVertex(*surface, [&](const poly_vertex& vertex) { plant(vertex.position, seed); });
    }
}

}  // namespace

void R_EmitSurfaceMist(surface_list surfaces)
{
    for (const bsp_surface_t* surface : surfaces) {
        R_ForEachVertex(*surface, [](const poly_vertex& vertex) {
            if (COM_Chance(2, 128))
                R_RisingMist(vertex.position);
        });
    }
}

void R_EmitSurfaceGrass(surface_list surfaces)
{
    Sow(surfaces, grass_model, [](const vec3& point, unsigned seed) {
        const int pattern = Truncate(point.x + point.y + point.z + static_cast<double>(seed));
        if (std::sin(pattern) >= r_grassdensity.value)
            PlantTuft(*grass_model, point + vec3{1, 1, 1}, pattern, pattern);
    });
}

void R_EmitScriptGrass(surface_list surfaces, model_t* model, float density)
{
    Sow(surfaces, model, [&](const vec3& point, unsigned seed) {
        const auto pattern = static_cast<int>(seed * (Truncate(point.x + point.y + point.z) + 1u));
        if (std::sin(pattern) >= density)
            PlantTuft(*model, point + vec3{1, 1, 2}, pattern, 2.0 * pattern);
    });
}

void R_NotePlantedSurfaces(surface_list surfaces)
{
    for (bsp_surface_t* surface : surfaces)
        surface->planted_view = scene.view_count;
}
