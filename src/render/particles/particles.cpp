// The pool of textured particles, and the point files that can be shown with it.
#include "core/arguments.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/resources/model.h"
#include "core/text.h"
#include "core/upcalls.h"
#include "render/particles/recipe.h"

record_pool<particle_t> particle_pool;

namespace {

constexpr int DEFAULT_PARTICLE_COUNT = 40960;

// A time on the client's clock, and not a life.
constexpr float POINTS_SHOWN_UNTIL = 99;

// Moves the text on past the point.
std::optional<vec3> ReadPoint(const char*& text)
{
    vec3 point;
    for (int axis = 0; axis < 3; axis++) {
        char* end = nullptr;
        point[axis] = std::strtof(text, &end);
        if (end == text)
            return std::nullopt;
        text = end;
    }
    return point;
}

}  // namespace

void R_StartParticles()
{
    const char* asked = COM_ParmValue("-particles");
    particle_pool.Allocate(asked ? std::max(COM_Atoi(asked), 1) : DEFAULT_PARTICLE_COUNT, "particles");
    R_LoadParticleTextures();
}

void R_ResetParticles()
{
    particle_pool.Clear();
}

bool R_CanAddParticle()
{
    return !particle_pool.IsFull() && cl.worldmodel;
}

// A path that is not finite would be traced through every node of the world.
void R_AddParticle(const particle_t& particle)
{
    if (R_CanAddParticle() && VectorIsFinite(particle.origin + particle.velocity))
        particle_pool.Add(particle);
}

int R_ParticleContents(const vec3& point)
{
    const bsp_leaf_t* leaf = cl.worldmodel ? Mod_PointInLeaf(point, cl.worldmodel) : nullptr;
    return leaf ? leaf->contents : CONTENTS_EMPTY;
}

void R_PointFile_f()
{
    if (!SV_IsActive())
        return;
    const std::string name = COM_Format("maps/%s.pts", SV_MapName());
    // One that is there but too large has been refused already.
    const std::optional<std::string> file = COM_ReadTextFile(name, MAX_GAME_FILE_SIZE);
    if (!file) {
        if (!COM_FileExists(name))
            Con_Printf("couldn't open %s\n", name.c_str());
        return;
    }
    Con_Printf("Reading %s...\n", name.c_str());

    int count = 0;
    const char* text = file->c_str();
    while (const std::optional<vec3> point = ReadPoint(text)) {
        if (!R_CanAddParticle())
            return;
        count++;
        R_AddParticle({.texture = particle_textures.particle,
                       .color = Palette(-count & 15),
                       .alpha = 200,
                       .size = 2,
                       .die = POINTS_SHOWN_UNTIL,
                       .additive = true,
                       .origin = *point});
    }
    Con_Printf("%i points read\n", count);
}
