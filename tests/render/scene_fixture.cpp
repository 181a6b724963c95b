// A client standing in a small map, whose views a test draws and reads pixel by pixel.
#include "tests/render/scene_fixture.h"

#include <GL/gl.h>

#include <algorithm>

#include "client/lights.h"
#include "client/temp_entities.h"
#include "core/host_state.h"
#include "core/resources/model.h"
#include "render/flares.h"
#include "render/particles/glow.h"
#include "render/particles/glow_particle.h"
#include "render/particles/particle.h"
#include "render/particles/particles.h"
#include "render/renderer.h"
#include "render/screen.h"
#include "render/view.h"

namespace {

// Starts from an all-zero palette, so BLACK and the entries nobody sets below stay black. The
// shirt rows follow a formula: index 37 is row 2, shade 5, and becomes red 32, green 80, blue 0.
color_palette TestPalette()
{
    color_palette palette{};
    palette[RED] = {255, 0, 0};
    palette[GREEN] = {0, 255, 0};
    palette[BLUE] = {0, 0, 255};
    palette[WHITE] = {255, 255, 255};
    palette[GREY] = {64, 64, 64};
    palette[FULLBRIGHT_YELLOW] = {255, 255, 0};
    // Rows 1 to 13, which players wear: red tells the row and green the shade.
    for (int index = SHIRT; index < FULLBRIGHT_YELLOW; index++)
        palette[index] = {static_cast<std::uint8_t>(index / 16 * 16), static_cast<std::uint8_t>(index % 16 * 16), 0};
    return palette;
}

// For states that hold a single integer. A switch such as GL_BLEND reads as 0 or 1, and a name the
// driver rejects leaves the 0 set here.
int Setting(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Render calls this after each view, so a drawing routine that forgets to restore a state fails
// the test that drew it.
void ExpectRestingState()
{
    // The error is read before the queries below, so it belongs to the drawing and not to them.
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    for (const auto& [name, value] : {std::pair{GL_BLEND, 1},
                                      {GL_BLEND_SRC, GL_SRC_ALPHA},
                                      {GL_BLEND_DST, GL_ONE_MINUS_SRC_ALPHA},
                                      {GL_TEXTURE_2D, 1},
                                      {GL_ACTIVE_TEXTURE, GL_TEXTURE0},
                                      {GL_DEPTH_TEST, 1},
                                      {GL_DEPTH_WRITEMASK, 1},
                                      {GL_ALPHA_TEST, 0},
                                      {GL_STENCIL_TEST, 0},
                                      {GL_CLIP_PLANE0, 0},
                                      {GL_CULL_FACE_MODE, GL_FRONT},
                                      {GL_MATRIX_MODE, GL_MODELVIEW},
                                      {GL_MODELVIEW_STACK_DEPTH, 1}})
        EXPECT_EQ(Setting(name), value) << "state 0x" << std::hex << name;

    // The texture mode and the colour need queries of their own: the mode belongs to the texture
    // environment, and an integer query would stretch the colour's 0 to 1 over the whole integer
    // range.
    GLint texture_mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &texture_mode);
    EXPECT_EQ(texture_mode, GL_REPLACE);
    std::array<float, 4> color{};
    glGetFloatv(GL_CURRENT_COLOR, color.data());
    EXPECT_EQ(color, (std::array<float, 4>{1, 1, 1, 1}));
}

// Looks for the brightest sample of the whole frame, so one lit pixel is enough to return false. A
// sample of 1 still passes as black.
bool PictureIsBlack()
{
    constexpr byte BLACK_AFTER_GAMMA = 1;
    std::vector<byte> samples(screen.frame.width * screen.frame.height * 3);
    glReadPixels(0, 0, screen.frame.width, screen.frame.height, GL_RGB, GL_UNSIGNED_BYTE, samples.data());
    return std::ranges::max(samples) <= BLACK_AFTER_GAMMA;
}

}  // namespace

vec3 ColorOf(paint index)
{
    const rgba_color color = TestPalette()[index];
    return {static_cast<float>(color.red), static_cast<float>(color.green), static_cast<float>(color.blue)};
}

indexed_image Plain(paint index, int width, int height)
{
    return {width, height, index};
}

// Overwrites the right half of each row of a plain image. At the default width of 16, columns 0 to
// 7 keep the left colour and 8 to 15 get the right one.
indexed_image Halves(paint left, paint right, int width, int height)
{
    indexed_image image = Plain(left, width, height);
    for (int y = 0; y < height; y++)
        std::fill_n(&image.At(width / 2, y), width / 2, right);
    return image;
}

// The larger of the two opposite differences is the absolute error of each component. Seeing 250
// where 255 is expected gives -5 and 5, so an error of 5, which the default tolerance of 3
// refuses.
testing::AssertionResult Shows(const vec3& seen, const vec3& expected, float tolerance)
{
    const vec3 error = VectorMax(seen - expected, expected - seen);
    return testing::AssertionResult(std::max({error.x, error.y, error.z}) <= tolerance)
           << "saw " << seen.x << ' ' << seen.y << ' ' << seen.z << " for " << expected.x << ' ' << expected.y << ' '
           << expected.z;
}

testing::AssertionResult Shows(const vec3& seen, paint expected)
{
    return Shows(seen, ColorOf(expected));
}

// Prepares files and the map source before any client runs. The same palette goes into the game
// folder and into the map, so an index means one colour in both. Tests can still change `map`
// until Enter builds it.
scene_test::scene_test()
{
    folder.Write("gfx/palette.lmp", WritePalette(TestPalette()));
    for (const char* script : {"scripts/textures.txt", "scripts/models.txt", "scripts/skybox.txt"})
        folder.Write(script, "");

    map.palette = TestPalette();
    for (const auto& [name, index] :
         {std::pair{"black", BLACK}, {"red", RED}, {"green", GREEN}, {"blue", BLUE}, {"white", WHITE}, {"grey", GREY}})
        map.Texture(name, Plain(index));
    map.Room(ROOM_MINS, ROOM_MAXS, "white").Entity("info_player_start", {-200, -200, 24});
}

// Relies on the room being the first shape of `map`, as the constructor leaves it. It must come
// before Enter, which turns the shapes into a map file.
void scene_test::Paint(const char* texture)
{
    map.shapes.front().textures = texture;
}

void scene_test::WriteImage(const std::string& name, paint index)
{
    folder.Write(name, WriteTga(rgba_image(16, 16, TestPalette()[index])));
}

void scene_test::WriteCube(const std::string& name, const indexed_image& skin)
{
    // The loader floods a skin's background from its first pixel, unless that is black.
    indexed_image framed = skin;
    framed.At(0, 0) = BLACK;
    folder.Write(name, WriteAliasModel(BoxMesh({-16, -16, -16}, {16, 16, 16}), {{framed}}));
}

// The order matters: the map's files must exist before the client starts and loads them, and the
// clock and effects can be taken over once the map has run its first frames.
void scene_test::Enter(const std::vector<std::string>& options)
{
    const built_map built = BuildMap(map);
    folder.Write("maps/test.bsp", built.bsp);
    if (!built.lit.empty())
        folder.Write("maps/test.lit", built.lit);

    std::vector<std::string> words{"-gamma", "1"};
    words.insert(words.end(), options.begin(), options.end());
    StartClient(words);
    // Switches off the view model, sun, particles, shadows and waves, so that a pixel shows the
    // plain surface unless a test turns one of them on.
    Run("viewsize 120; r_drawviewmodel 0; gl_sun 0; gl_particles 0; r_shadows 0; r_wave 0; gl_caustics 0");
    EnterMap("test");
    RunFrames(2);

    // Drops whatever the two frames above have started. Both times are then equal, so no time
    // passes between views until Wait is called.
    ClearEffects();
    cl.color_shifts = {};
    cl.time = cl.oldtime = 10;
    Look(EYE);
}

// Sets the angles in the view and in the client, so the two agree. It draws nothing, and PixelAt
// projects through these values, so a Look between Render and PixelAt would measure the old
// picture by the new view.
void scene_test::Look(const vec3& origin, const vec3& angles)
{
    r_viewdef.origin = origin;
    r_viewdef.angles = cl.viewangles = angles;
}

// Moves the client's time and the host's clocks by the same amount and counts one frame, without
// drawing. The first Wait(0.05) after Enter leaves oldtime at 10 and time at 10.05.
void scene_test::Wait(double seconds)
{
    cl.oldtime = cl.time;
    cl.time += seconds;
    host_state.real_time += seconds;
    host_state.host_clock += seconds;
    host_state.frame_count++;
}

void scene_test::ClearEffects()
{
    CL_ClearLights();
    R_ClearFlares();
    R_ResetParticles();
    R_ResetGlowParticles();
}

// A deque does not move its elements when it grows at the end, so the returned reference stays
// valid while further entities are placed.
clentity_t& scene_test::Place(const std::string& model, const vec3& origin)
{
    return placed.emplace_back(
        clentity_t{.origin = origin, .model = Mod_LoadByName(model, true), .colormap = vid.colormap.data()});
}

void scene_test::Render()
{
    // The list of visible entities is built anew for each view. Without the reset, the placed
    // entities would pile up in it from view to view.
    visible_entity_count = 0;
    CL_UpdateTempEffects();
    for (clentity_t& entity : placed)
        CL_AddVisibleEntity(entity);
    R_RenderView();
    ExpectRestingState();
}

// Projects the point through the current view and reads the frame there. In a picture 320 wide, a
// point 256 units ahead has scale 160 / 256 = 0.625, so 64 units to the right is 40 pixels right
// of the centre.
vec3 scene_test::PixelAt(const vec3& point) const
{
    // With a field of view of 90 degrees, the picture is half its width away.
    const orientation axes = AngleVectors(r_viewdef.angles);
    const vec3 offset = point - r_viewdef.origin;
    const float scale = static_cast<float>(screen.frame.width) / 2 / DotProduct(offset, axes.forward);
    // Rounding down first keeps the columns even on both sides of the centre: -0.4 becomes -1,
    // where plain truncation would give 0 and make the middle column twice as wide.
    const int x = screen.frame.width / 2 + Truncate(std::floor(DotProduct(offset, axes.right) * scale));
    // Rows count upwards from the bottom edge, as glReadPixels has them, so the height is added.
    const int y = screen.frame.height / 2 + Truncate(std::floor(DotProduct(offset, axes.up) * scale));
    // A point behind the eye has a negative scale and fails here, even if its mirrored position
    // lies inside the picture.
    EXPECT_TRUE(scale > 0 && x >= 0 && x < screen.frame.width && y >= 0 && y < screen.frame.height) << "out of view";

    byte pixel[4]{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {static_cast<float>(pixel[0]), static_cast<float>(pixel[1]), static_cast<float>(pixel[2])};
}

vec3 scene_test::See(const vec3& point)
{
    Render();
    return PixelAt(point);
}

// Counts live particles even when they are outside the picture, and otherwise any light in it. The
// scene itself must be black, or the first view already returns true. Time moves before each view,
// so zero views return false without drawing.
bool scene_test::SomethingAppearsWithin(int views)
{
    for (int view = 0; view < views; view++) {
        Wait(FRAME_SECONDS);
        Render();
        if (!particle_pool.Live().empty() || !glow_pool.Live().empty() || !PictureIsBlack())
            return true;
    }
    return false;
}

vec3 scene_test::SeeAfter(std::string_view commands, const vec3& point)
{
    Run(commands);
    return See(point);
}
