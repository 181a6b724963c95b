// The sky: two layers of cloud or a box, and the weather that falls from its surfaces.
#include "render/sky.h"

#include <algorithm>

#include "client/state.h"
#include "client/temp_entities.h"
#include "core/command.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/random.h"
#include "core/resources/texture.h"
#include "render/flares.h"
#include "render/particles/effects.h"
#include "render/picture_scripts.h"
#include "render/polygons.h"
#include "render/scene.h"
#include "render/variables.h"
#include "server/variables.h"
#include "sound/sound.h"

// Draws the sky and lets weather fall from its surfaces. While sky_name is empty, R_DrawSkyChain
// paints two scrolling cloud layers on the sky surfaces, from the textures that R_InitSkyLayers
// has uploaded. With a name set it leaves them unpainted, for the box that R_DrawSkyBox draws
// around the eye. R_SetSkyBox loads the six faces of that box, and a skybox script may swap them
// in turn. Weather is rolled for in both cases, at the vertices of the surfaces.
std::string sky_name;

namespace {

constexpr int LAYER_SIZE = 128;
constexpr int MAX_SKY_NAME_LENGTH = 255;

using sky_layer = std::array<rgba, LAYER_SIZE * LAYER_SIZE>;

// The corners of each face of a box that reaches 1 from its middle, in the order of SKY_FACE_SUFFIXES.
constexpr vec3 BOX_FACES[][4] = {
    {{1, 1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}},      // right
    {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}},  // back
    {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}},  // left
    {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}},      // front
    {{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}},      // up
    {{1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}},  // down
};

int solid_sky_texture = 0;
int alpha_sky_texture = 0;
std::array<int, SKY_FACE_SUFFIXES.size()> sky_faces{};

int cycle_slot = 0;
double next_cycle_time = 0;

rgba AverageColor(const sky_layer& layer)
{
    const auto average = [&](byte rgba::*channel) {
        std::size_t sum = 0;
        for (const rgba& texel : layer)
            sum += texel.*channel;
        return static_cast<byte>(sum / layer.size());
    };
    return {average(&rgba::red), average(&rgba::green), average(&rgba::blue), 0};
}

// `half` is 0 for the left of the sky texture and 1 for its right. Palette index 0 becomes `index0`.
sky_layer CutLayer(byte_span pixels, int bytes_per_pixel, int half, rgba index0)
{
    sky_layer layer;
    for (int i = 0; i < std::ssize(layer); i++) {
        // The two halves lie side by side, so a row of the source is 256 texels long. For half 1
        // and i = 130, row 1 and column 2 give (1 * 2 + 1) * 128 + 2 = 386.
        const byte* pixel = &pixels[((i / LAYER_SIZE * 2 + half) * LAYER_SIZE + i % LAYER_SIZE) * bytes_per_pixel];
        if (bytes_per_pixel == RGBA_PIXEL_BYTES)
            layer[i] = {pixel[0], pixel[1], pixel[2], pixel[3]};
        else
            layer[i] = *pixel == 0 ? index0 : palette_rgba[*pixel];
    }
    return layer;
}

void UploadLayer(int& texture, int format, const sky_layer& layer)
{
    if (!texture)
        texture = next_texture_number++;
    GL_Bind(texture);
    GL_UploadLinear(format, LAYER_SIZE, LAYER_SIZE, layer.data());
}

int R_LoadSkyBoxFace(const char* suffix)
{
    // The first stem with an image wins. This is settled for each face by itself, so a set that
    // lacks one face gets it from a later stem.
    for (const std::string& stem : {"gfx/env/" + sky_name, "env/" + sky_name, std::string("gfx/env/belmorsky")}) {
        if (const int texture = GL_LoadImageTexture(stem + suffix, false, true))
            return texture;
    }
    return 0;
}

void R_CycleSkybox()
{
    if (next_cycle_time >= cl.time)
        return;
    cycle_slot++;
    if (cycle_slot >= SKYBOX_SLOTS || cycle_slot > skybox_script.count || skybox_script.slots[cycle_slot].delay == 0)
        cycle_slot = 0;
    next_cycle_time = cl.time + skybox_script.slots[cycle_slot].delay;
    // A slot without a name keeps the faces on show, and R_SkyboxTint draws them untinted.
    if (!skybox_script.slots[cycle_slot].name.empty())
        sky_faces = skybox_script.faces[cycle_slot];
}

vec3 R_SkyboxTint()
{
    const scriptpic_t& slot = skybox_script.slots[cycle_slot];
    return slot.name.empty() ? COLOR_WHITE : vec3{slot.red, slot.green, slot.blue};
}

// The texture is projected on a dome around the eye, which is the flatter the higher `flatness` is.
void R_DrawSkyPolys(surface_list surfaces, int texture, float speed, float flatness)
{
    constexpr float DOME_RADIUS = 378;  // texels
    // Wrapping at one texture width causes no jump, as the texture repeats, and it keeps the float
    // precise after hours of play. Speed 8 at 200 seconds gives 160, wrapped to 32, a quarter of
    // the texture.
    const auto sky_scroll = static_cast<float>(std::fmod(speed * host_state.real_time * 0.1, LAYER_SIZE));
    GL_Bind(texture);
    for (const bsp_surface_t* surface : surfaces) {
        R_DrawPolygons(*surface, [&](const poly_vertex& vertex) {
            vec3 direction = vertex.position - view_origin;
            // The stretch has to come before the normalising. With a flatness of 3, (1, 0, 1)
            // becomes (1, 0, 3), and its x ends at about 120 texels instead of 267.
            direction.z *= flatness;
            direction = VectorNormalized(direction) * DOME_RADIUS;
            GL_TexturedVertex((sky_scroll + direction.x) / LAYER_SIZE, (sky_scroll + direction.y) / LAYER_SIZE,
                              vertex.position);
        });
    }
}

void Thunder(const vec3& point)
{
    const effect_sounds& sounds = cl_effect_sounds;
    if (!sounds.lightning_hit || !sounds.lightning_start || !sounds.thunder)
        return;
    if (COM_Rand() & 1)
        S_StartSound(-1, 0, sounds.lightning_hit, point, 1, 1);
    if (COM_Rand() & 1)
        S_StartSound(-1, 1, sounds.lightning_start, point, 1, 1);
    S_StartSound(-1, 2, sounds.thunder, point, 1, 1);
}

void StrikeLightning(const vec3& cloud)
{
    constexpr int FORKS = 3;
    const vec3 flash = cloud - vec3{0, 0, 5};
    R_AddFlareWhite(flash, 600, FLARE_PLAIN, 90);
    vec3 ground = flash - vec3{0, 0, 1000};
    for (int i = 0; i < FORKS; i++) {
        // The offsets add up, so each fork drifts on from where the last one landed.
        ground += {COM_RandomFloat(200) - 100, COM_RandomFloat(200) - 100, 0};
        CL_LightningLine(cloud, ground);
    }
    Thunder(cloud - vec3{0, 0, 128});
}

void EmitWeather(const vec3& point, sky_weather own_weather)
{
    // Each kind of weather is rolled for separately, so one point can give several. A surface's
    // own weather falls even with the variable at 0: rain then passes 9 and 100 to COM_Chance, and
    // r_autorain at 1 makes that 10 and 100.
    if ((r_autorain.Enabled() || own_weather == sky_weather::rain) && COM_Chance(9 + r_autorain.value, 100))
        R_SkyRainStreak(point);
    if (r_autometeor.Enabled() && COM_Chance(1 + r_autometeor.value, 30000))
        R_SkyMeteor(point);
    // Both rolls must succeed, which makes a strike far rarer than either alone.
    if (r_autozing.Enabled() && COM_Chance(r_autozing.value, 2200) && COM_Chance(r_autozing.value, 220000))
        StrikeLightning(point);
    if ((r_autosnow.Enabled() || own_weather == sky_weather::snow) && COM_Chance(1 + r_autosnow.value, 100))
        R_SkySnowflake(point);
    if ((r_autolightday.Enabled() || own_weather == sky_weather::light) && COM_Chance(2 + r_autolightday.value, 100))
        R_HangingMist(point);
}

}  // namespace

void R_InitSkyLayers(byte_span pixels, int bytes_per_pixel)
{
    const sky_layer solid = CutLayer(pixels, bytes_per_pixel, 1, palette_rgba[0]);
    UploadLayer(solid_sky_texture, TEXTURE_FORMAT_SOLID, solid);
    // The holes take the colour of what shows through them, so that filtering leaves no dark fringe.
    UploadLayer(alpha_sky_texture, TEXTURE_FORMAT_ALPHA, CutLayer(pixels, bytes_per_pixel, 0, AverageColor(solid)));
}

void R_SetSkyBox(std::string_view name)
{
    // R_LoadSkyBoxFace reads sky_name, so it is set before the faces load. An empty name leaves
    // the old faces in place, but R_DrawSkyChain then goes back to the clouds.
    sky_name = name.substr(0, MAX_SKY_NAME_LENGTH);
    if (!sky_name.empty())
        std::ranges::transform(SKY_FACE_SUFFIXES, sky_faces.begin(), R_LoadSkyBoxFace);
}

void R_LoadSky_f()
{
    if (Cmd_Argc() == 2)
        R_SetSkyBox(Cmd_Argv(1));
    else if (Cmd_Argc() > 2)
        Con_Printf("Usage: loadsky skyname\n");
    else if (sky_name.empty())
        Con_Printf("Error: No skybox has been set\n");
    else
        Con_Printf("Current sky: %s\n", sky_name.c_str());
}

void R_ResetSkyCycle()
{
    // If cl.time starts again from a lower value, an old switching time would hold the cycle up.
    cycle_slot = 0;
    next_cycle_time = 0;
}

void R_DrawSkyBox()
{
    // Half a texel of a 256-texel face, which keeps the opposite edge out of the seams.
    constexpr float INSET = 1.0f / 512;
    constexpr float CORNERS[4][2] = {{1 - INSET, INSET}, {1 - INSET, 1 - INSET}, {INSET, 1 - INSET}, {INSET, INSET}};
    if (skybox_script.loaded)
        R_CycleSkybox();

    // Small enough for its corners to stay inside the far plane, and put behind everything by its depth.
    const float reach = R_FarDistance() / 2;
    gl_pass pass;
    pass.NoFog().NoDepthWrites().Disable(GL_CLIP_PLANE0).Modulate().Color(R_SkyboxTint());
    // With both ends at the farthest depth, the box lies behind the scene however near its faces
    // are.
    glDepthRange(scene.depth.max, scene.depth.max);
    for (std::size_t face = 0; face < sky_faces.size(); face++) {
        GL_Bind(sky_faces[face]);
        glBegin(GL_QUADS);
        // With a far distance of 4096, reach is 2048 and a corner is 2048 * 1.73, about 3547, from
        // the eye.
        for (int corner = 0; corner < 4; corner++)
            GL_TexturedVertex(CORNERS[corner][0], CORNERS[corner][1], view_origin + BOX_FACES[face][corner] * reach);
        glEnd();
    }
    R_SetDepthRange(scene.depth);
}

void R_DrawSkyChain(surface_list surfaces)
{
    if (sky_name.empty()) {
        gl_pass pass;
        if (!gl_fogsky.Enabled())
            pass.NoFog();
        // The solid layer comes first, since it has to show through the holes of the other.
        R_DrawSkyPolys(surfaces, solid_sky_texture, sv_skyvalue.value, sv_skydim.value);
        R_DrawSkyPolys(surfaces, alpha_sky_texture, sv_skyspeedscale.value, sv_skyflattern.value);
    }
    // This stands outside the test above, so that weather falls under a sky box too.
    for (const bsp_surface_t* surface : surfaces) {
        const sky_weather own_weather = surface->texinfo->texture->weather;
        R_ForEachVertex(*surface, [own_weather](const poly_vertex& v) { EmitWeather(v.position, own_weather); });
    }
}
