// Drawing the world's heightmap terrain.
#include "render/terrain.h"

#include <algorithm>

#include "core/resources/terrain.h"
#include "render/gl_state.h"
#include "render/scene.h"

namespace {

// The display list of env_compiled, and what it was made from. It holds no state, so it serves both passes.
struct compiled_grid {
    GLuint list = 0;
    int revision = 0;
    int step = 0;
} compiled;

// In cells and units of height, with one repeat of the texture over the whole grid. A step's border stays undrawn.
void Env_DrawGrid(const envgrid_t& grid, int step)
{
    const int end = (TERRAIN_SIZE - 1) / step * step;
    const auto emit = [&](int x, int y) {
        const vec3 point{static_cast<float>(x), static_cast<float>(y), static_cast<float>(grid.Height(x, y))};
        GL_TexturedVertex(point.y / TERRAIN_SIZE, point.x / TERRAIN_SIZE, point);
    };
    for (int x = step; x < end - step; x += step) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int y = step; y < end; y += step) {
            emit(x + step, y);
            emit(x, y);
        }
        glEnd();
    }
}

void DrawCompiledGrid(const envgrid_t& grid, int step)
{
    if (compiled.revision != grid.revision || compiled.step != step) {
        compiled = {compiled.list ? compiled.list : glGenLists(1), grid.revision, step};
        glNewList(compiled.list, GL_COMPILE);
        Env_DrawGrid(grid, step);
        glEndList();
    }
    glCallList(compiled.list);
}

void RepeatTexture(float repeats)
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(repeats, repeats, 1);
    glMatrixMode(GL_MODELVIEW);
}

void DrawLayer(const envgrid_t& grid, int texture, float repeats)
{
    const int step = std::clamp(env_dist.Int(), 1, TERRAIN_SIZE);
    GL_Bind(texture);
    RepeatTexture(repeats);
    if (env_compiled.Enabled())
        DrawCompiledGrid(grid, step);
    else
        Env_DrawGrid(grid, step);
    RepeatTexture(1);
}

}  // namespace

void Env_Draw()
{
    const envgrid_t* grid = scene.world->terrain;
    if (!grid)
        return;
    const vec3 scale = Env_Scale();
    gl_pass pass;
    pass.PushMatrix();
    GL_Place(Env_Origin(), {});
    glScalef(scale.x, scale.y, scale.z);

    DrawLayer(*grid, grid->terrain_texture, env_stex.value);
    if (grid->detail_texture) {
        pass.Blend(GL_DST_COLOR, GL_SRC_COLOR);
        DrawLayer(*grid, grid->detail_texture, env_sdetail.value);
    }
}
