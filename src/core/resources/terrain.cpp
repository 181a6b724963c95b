// Loading the heightmap terrain, and colliding with it.
#include "core/resources/terrain.h"

#include <algorithm>

#include "core/command.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/resources/texture.h"
#include "core/resources/upcalls.h"
#include "core/text.h"

// Lays a grid of byte heights over the world and tests moves against it. Env_LoadFile, called
// directly or through the loadenv command, reads the heights and has Env_Attach copy them into the
// one shared grid, which the world model then points to. Env_ClipTrace looks up the cell under a
// move's end, and Env_PointContents asks it about a single point. Place and scale are read from
// the env_ variables at each trace, so changing them moves the terrain at once.
cvar env_engine{.name = "env_engine", .string = "0", .archive = true};
cvar env_dist{.name = "env_dist", .string = "8", .archive = true};
cvar env_sdetail{.name = "env_sdetail", .string = "40", .archive = true};
cvar env_stex{.name = "env_stex", .string = "1", .archive = true};
cvar env_hiddenworld{.name = "env_hiddenworld", .string = "0", .archive = true};
cvar env_compiled{.name = "env_compiled", .string = "1", .archive = true};

namespace {

cvar env_detaildist{.name = "env_detaildist", .string = "1", .archive = true};
cvar env_x{.name = "env_x", .string = "-4096", .archive = true};
cvar env_y{.name = "env_y", .string = "-500", .archive = true};
cvar env_z{.name = "env_z", .string = "-4096", .archive = true};
cvar env_sx{.name = "env_sx", .string = "20", .archive = true};
cvar env_sy{.name = "env_sy", .string = "20", .archive = true};
cvar env_sz{.name = "env_sz", .string = "4", .archive = true};

envgrid_t grid;
std::string grid_file_name;

// The cells that a short file leaves out are level at 0.
void Env_Attach(model_t* world, byte_span heights)
{
    if (!world)
        return Con_Printf("Not env model loaded error\n");
    if (world->terrain)
        return Con_Printf("Model already has enviroment\n");

    const std::string base = COM_StripExtension(COM_FileBase(world->name));
    Con_Printf("mod name %s\n", base.c_str());
    grid.terrain_texture = GL_LoadImageTexture(COM_Format("terra/terra_%s", base.c_str()), true, true);
    grid.detail_texture = GL_LoadImageTexture(COM_Format("terra/detail_%s", base.c_str()), true, true);
    // The grid outlives a level, so without this a short file would leave old heights past its
    // end. Bytes beyond 514 x 514 are ignored.
    grid.heights.fill(0);
    std::ranges::copy(heights.first(std::min(heights.size(), grid.heights.size())), grid.heights.begin());
    // Raised after the new heights are in place, so that users of the grid can notice the change.
    grid.revision++;
    world->terrain = &grid;
}

void Env_Load_f()
{
    // The count includes the command's own name: 2 means that a file was given, 1 asks for the
    // current one.
    if (Cmd_Argc() == 2)
        Env_LoadFile(Cmd_Argv(1));
    else if (Cmd_Argc() != 1)
        Con_Printf("Usage: loadenv envname\n");
    else if (grid_file_name.empty())
        Con_Printf("Error: No env has been set\n");
    else
        Con_Printf("Current env: %s\n", grid_file_name.c_str());
}

void Env_Print_f()
{
    Con_Printf("x/y/z: %f %f %f\n", env_x.value, env_y.value, env_z.value);
    Con_Printf("sx/sy/sz: %f %f %f\n", env_sx.value, env_sy.value, env_sz.value);
}

// The drop of the whole move over the drop to the surface, both in whole units. It is 1 or more for a move that ends
// under the surface, which leaves it to the mover to step up to the reported height.
float LandingFraction(float start, float end, float surface)
{
    const float drop = std::abs(std::trunc(start - end));
    const float clearance = std::abs(std::trunc(start - surface));
    // A fall from 100 to 90 with the surface at 95 gives 10 / 5 = 2. A move without a whole unit
    // of drop gives 0, which also avoids 0 / 0.
    return drop == 0 ? 0 : drop / clearance;
}

}  // namespace

vec3 Env_Origin()
{
    return {env_x.value, env_y.value, env_z.value};
}

vec3 Env_Scale()
{
    return {env_sx.value, env_sy.value, env_sz.value};
}

void Env_Init()
{
    Cvar_RegisterVariables({&env_engine, &env_dist, &env_detaildist, &env_x, &env_y, &env_z, &env_sx, &env_sy, &env_sz,
                            &env_sdetail, &env_stex, &env_hiddenworld, &env_compiled});
    Cmd_AddCommands({{"loadenv", Env_Load_f}, {"env", Env_Print_f}});
}

void Env_LoadFile(std::string_view name)
{
    if (!env_engine.Enabled())
        return;
    // Kept before the file is read, so loadenv without a name reports the last one asked for, even
    // if it could not be read.
    grid_file_name = name;
    const std::optional<std::span<byte>> heights = COM_LoadTempFile(name);
    if (!heights)
        return Con_Printf("----- NO buff -----\n");
    // The client's world is preferred and the server's is the fallback, whereas traces look only
    // at the server's.
    Env_Attach(CL_WorldModel() ? CL_WorldModel() : SV_WorldModel(), *heights);
    Con_Printf("----- ENV Environment loaded -----\n");
}

terrain_contact Env_ClipTrace(edict_t* subject, float subject_bottom, const vec3& start, const vec3& end,
                              trace_t& trace)
{
    // The trace is first filled in as an unhindered move, so the early returns below need only
    // leave.
    trace.allsolid = false;
    trace.startsolid = false;
    trace.fraction = 1;
    trace.end_contents = CONTENTS_EMPTY;
    trace.ent = subject;
    trace.endpos = end;

    const model_t* world = SV_WorldModel();
    if (!world || !world->terrain)
        return terrain_contact::unchanged;
    const vec3 origin = Env_Origin();
    const vec3 scale = Env_Scale();
    // Only the end of the move is looked up, not the cells on its way. With an origin of -4096 and
    // a scale of 20, an x of 0 gives 204.8 and so cell 204.
    const auto cell = [&](int axis) { return Truncate((end[axis] - origin[axis]) / scale[axis]); };
    const int x = cell(0);
    const int y = cell(1);
    if (x < 0 || x >= TERRAIN_SIZE || y < 0 || y >= TERRAIN_SIZE)
        return terrain_contact::unchanged;
    const int height = world->terrain->Height(x, y);
    // Compared in units of height. With the default z of -4096 and scale of 4, a point at -3892 is
    // at 51 and clears a height of 50, while one at -3900 is at 49 and does not.
    if (Truncate(cell(2) + double{subject_bottom}) > height)
        return terrain_contact::unchanged;

    // Back to world units: height 50 lies at -4096 + 50 * 4 = -3896.
    trace.endpos.z = origin.z + static_cast<float>(height) * scale.z;
    trace.plane_normal = {0, 0, 1};
    trace.end_contents = CONTENTS_SOLID;
    trace.startsolid = trace.endpos.z > start.z;
    // A start below the surface counts as no movement at all, and so ends as on_ground.
    const float fraction = trace.startsolid ? 0 : LandingFraction(start.z, end.z, trace.endpos.z);
    // At 1 or more trace.fraction keeps its 1, though endpos, the normal and the contents already
    // describe the surface.
    if (fraction < 1) {
        trace.fraction = fraction;
        R_TraceHitMarker(trace.endpos);
    }
    // Exactly 1, like a value between 0 and 1, leaves the on-ground flag as it was.
    if (fraction > 1)
        return terrain_contact::airborne;
    return fraction == 0 ? terrain_contact::on_ground : terrain_contact::unchanged;
}

int Env_PointContents(const vec3& point)
{
    trace_t trace;
    // Start and end coincide, so a point in the terrain gives fraction 0 and also reaches
    // R_TraceHitMarker.
    Env_ClipTrace(nullptr, 0, point, point, trace);
    return trace.end_contents == CONTENTS_SOLID ? CONTENTS_SOLID : 0;
}
