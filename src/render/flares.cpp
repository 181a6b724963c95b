// Flares: additive quads that face the viewer from a point in the world.
#include "render/flares.h"

#include "client/trace.h"
#include "render/gl_state.h"
#include "render/particles/particles.h"
#include "render/variables.h"
#include "render/view.h"

namespace {

constexpr int MAX_FLARES = 127;
constexpr float REACH_PER_SIZE = 0.75f;

struct flare_t {
    vec3 origin;
    int size = 0;
    int type = FLARE_PLAIN;
    std::array<byte, 4> color{};
    int texture = 0;
};

std::array<flare_t, MAX_FLARES> flares;
int flare_count = 0;

void R_DrawFlare(const flare_t& flare)
{
    // The reach is half a side: a size of 80 gives 60 units each way, a quad 120 units across.
    // Building it from the view's up and right vectors keeps it parallel to the screen.
    const float reach = static_cast<float>(flare.size) * REACH_PER_SIZE;
    const vec3 up = view_up * reach;
    const vec3 right = view_right * reach;
    GL_Bind(flare.texture);
    glColor4ubv(flare.color.data());
    glBegin(GL_QUADS);
    GL_TexturedVertex(0, 1, flare.origin + up + right);
    GL_TexturedVertex(0, 0, flare.origin - up + right);
    GL_TexturedVertex(1, 0, flare.origin - up - right);
    GL_TexturedVertex(1, 1, flare.origin + up - right);
    glEnd();
}

void DrawSeenFlares(bool in_depth)
{
    for (const flare_t& flare : std::span(flares).first(flare_count)) {
        if ((flare.type == FLARE_IN_DEPTH) != in_depth)
            continue;
        // The type is tested first, so unblocked flares cost no trace. For the others, one trace
        // to the centre decides about the whole quad.
        if (flare.type == FLARE_UNBLOCKED || TraceLineEntities(view_origin, flare.origin).fraction == 1)
            R_DrawFlare(flare);
    }
}

}  // namespace

void R_AddFlareFull(const vec3& origin, int size, int type, int alpha, const vec3& color, int texture)
{
    // Reflections show no flares, and what they add would double those of the next frame.
    if (flare_count == MAX_FLARES || mirror_pass)
        return;
    // The fraction is cut off and the result narrowed to a byte, so colour levels are expected to
    // lie between 0 and 255. The same range holds for alpha.
    const auto level = [](float value) { return static_cast<byte>(Truncate(value)); };
    flares[flare_count++] = {
        origin, size, type, {level(color.x), level(color.y), level(color.z), static_cast<byte>(alpha)}, texture};
}

void R_AddFlare(const vec3& origin, int size, int type, int alpha, const vec3& color)
{
    R_AddFlareFull(origin, size, type, alpha, color, particle_textures.fglow);
}

void R_AddFlareWhite(const vec3& origin, int size, int type, int alpha)
{
    R_AddFlare(origin, size, type, alpha, {255, 255, 255});
}

void R_DrawFlares()
{
    // Returning here keeps the list as it is; only R_ExpireFlares and R_ClearFlares shorten it.
    if (flare_count == 0 || !r_drawflares.Enabled())
        return;
    gl_pass pass;
    // With GL_ONE as the destination factor, a flare adds its light to the picture and never
    // darkens it.
    pass.NoFog().Modulate().Blend(GL_SRC_ALPHA, GL_ONE);
    // The flares in depth go first, while the depth test is still as the pass found it. The rest
    // are drawn without it, so nearby surfaces don't cut into their quads.
    DrawSeenFlares(true);
    pass.Disable(GL_DEPTH_TEST);
    DrawSeenFlares(false);
}

void R_ExpireFlares()
{
    // The list is compacted in place, which works because the write position never overtakes the
    // read position. Of plain, lasting, plain, lasting, the two lasting ones move to places 0 and
    // 1.
    int kept = 0;
    for (const flare_t& flare : std::span(flares).first(flare_count)) {
        if (flare.type == FLARE_LASTING)
            flares[kept++] = flare;
    }
    flare_count = kept;
}

// Unlike R_ExpireFlares, this drops the lasting flares too.
void R_ClearFlares()
{
    flare_count = 0;
}
