// The start-up of the 2D drawing, and its primitives: pictures, tiles, fills and backgrounds.
#include "render/draw.h"

#include "core/build_stamp.h"
#include "core/byte_reader.h"
#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/resources/scripts.h"
#include "core/resources/texture.h"
#include "core/text.h"
#include "platform/window.h"
#include "render/font.h"
#include "render/gl_state.h"
#include "render/liquids.h"
#include "render/picture_cache.h"
#include "render/picture_scripts.h"
#include "render/screen.h"
#include "render/scripted.h"
#include "render/sky.h"
#include "render/variables.h"

cvar gl_particle_limiter{.name = "gl_particle_limiter", .string = "5"};
int shiny_texture = 0;
pic_t draw_disc;

namespace {

constexpr int TILE_SIZE = 64;
constexpr int DISC_SIZE = 24;
constexpr int TRANSLATED_SIZE = 64;
constexpr float DARKENING = 0.75f;
constexpr double DEPTH_RANGE_2D = 99999;

// The map's name picture, from the middle of the screen.
constexpr pixel_rect MAPSHOT_NAME_PLACE{-128, -192, 256, 128};

// Game logic reads it to learn that it may ask for extensions.
cvar pr_checkextension{.name = "pr_checkextension", .string = "1"};

pic_t conback;
pic_t backtile;
int translate_texture = 0;
int mapshot_texture = 0;
int mapshot_name_texture = 0;

// The default texture argument spans 0 to 1, which is the whole image. The quad uses whatever
// texture, colour and blending the caller has set.
void Quad(int x, int y, int width, int height, const pictex_t& texture = {})
{
    const auto corner = [](float s, float t, double left, double top) {
        glTexCoord2f(s, t);
        glVertex2d(left, top);
    };
    // Adding in double keeps a large position and size from overflowing an int.
    const double right = static_cast<double>(x) + width;
    const double bottom = static_cast<double>(y) + height;
    glBegin(GL_QUADS);
    corner(texture.sl, texture.tl, x, y);
    corner(texture.sh, texture.tl, right, y);
    corner(texture.sh, texture.th, right, bottom);
    corner(texture.sl, texture.th, x, bottom);
    glEnd();
}

void LoadConsoleBack()
{
    const std::optional<std::vector<byte>> file = COM_LoadFile("gfx/conback.lmp");
    if (!file)
        Sys_Error("Couldn't load gfx/conback.lmp");

    int texture = GL_LoadImageTexture("gfx/conback", false, false);
    try {
        // An image file takes precedence, and the lump is decoded only when there is none. The
        // lump must exist either way, since its absence has already ended the start-up above.
        if (texture == 0) {
            const wad_picture lump = W_ReadPicture(*file);
            texture =
                GL_LoadTexture("conback", lump.width, lump.height, lump.pixels, false, false, INDEXED_PIXEL_BYTES);
        }
    } catch (const damaged_data& damage) {
        Sys_Error("Couldn't load gfx/conback.lmp: %s", damage.what());
    }
    // The size is that of the 2D screen and not of the picture, so the background is stretched to
    // cover the screen when the console is fully down.
    conback = {vid.width, vid.height, {.texnum = texture}, R_FindStartUpTextureScript("conback")};
}

void LoadBackTile()
{
    backtile = Draw_WadPic("backtile");
    // glTexParameteri acts on the bound texture, so the bind comes first. Draw_TileRect passes
    // coordinates beyond 1, which repeat the tile only with this wrapping.
    GL_Bind(backtile.texture.texnum);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

int MapshotTexture(const std::string& name, const char* fallback)
{
    const int texture = GL_LoadImageTexture("gfx/mapshots/" + name, false, false);
    // Texture 0 means that the image was not found. If the fallback is missing too, the result is
    // 0, and Draw_StretchedPic draws nothing for it.
    return texture ? texture : GL_LoadImageTexture(fallback, false, false);
}

// Mesa's software drivers give a front buffer that is not the picture on show, and would blacken the window with it.
bool FrontBufferStartsBlank()
{
    const std::string_view renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer.starts_with("llvmpipe") || renderer.starts_with("softpipe");
}

// Their back buffer keeps the last frame. The matrices must be the identity.
void CopyBackBuffer()
{
    glPushAttrib(GL_ENABLE_BIT);
    // Copied pixels become fragments and go through these stages like any others, which would
    // alter or reject them.
    for (const GLenum capability : {GL_TEXTURE_2D, GL_BLEND, GL_DEPTH_TEST, GL_FOG})
        glDisable(capability);
    glViewport(screen.frame.x, screen.frame.y, screen.frame.width, screen.frame.height);
    // Under identity matrices, (-1, -1) is the lower left corner of the viewport, where the copy
    // has to start. The viewport, raster position and read buffer are not covered by the push
    // above; Draw_LoadingDisc restores them with its own.
    glRasterPos2i(-1, -1);
    glReadBuffer(GL_BACK);
    glCopyPixels(screen.frame.x, screen.frame.y, screen.frame.width, screen.frame.height, GL_COLOR);
    glPopAttrib();
}

}  // namespace

void Draw_Startup()
{
    // Registered before the driver's limit is stored in gl_max_size below.
    Cvar_RegisterVariables({&pr_checkextension, &gl_max_size, &gl_particle_limiter});
    Con_Printf("Loading Scripts\n");
    R_LoadTextureScripts();
    R_LoadModelScripts();

    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    Cvar_SetValue(gl_max_size, static_cast<float>(max_size));
    Cmd_AddCommands(
        {{"gl_texturemode", GL_TextureMode_f}, {"loadsky", R_LoadSky_f}, {"resetTextures", GL_ResetTextures_f}});

    Draw_LoadCharset();
    Draw_LoadCrosshairScript();
    R_LoadSkyboxScript();
    LoadConsoleBack();

    // Only a number is reserved here. Draw_TranslatedPic fills the texture with new pixels each
    // time it draws.
    translate_texture = next_texture_number++;
    draw_disc = Draw_WadPic("disc");
    LoadBackTile();
    // The blank pictures stand in until SCR_LoadMapShots chooses those of a map.
    mapshot_texture = GL_LoadImageTexture("gfx/mapshots/blankpic", false, false);
    mapshot_name_texture = GL_LoadImageTexture("gfx/mapshots/blankname", false, false);
    shiny_texture = GL_LoadImageTexture("textures/shiny", false, true);
}

void GL_Setup2D()
{
    glViewport(screen.frame.x, screen.frame.y, screen.frame.width, screen.frame.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped so that y grows downwards from the upper left corner. Coordinates
    // run over vid.width by vid.height while the viewport is in frame pixels, so 2D drawing scales
    // with the window.
    glOrtho(0, vid.width, vid.height, 0, -DEPTH_RANGE_2D, DEPTH_RANGE_2D);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    GL_Color(COLOR_WHITE);
}

void Draw_StretchedPic(int x, int y, int width, int height, const pictex_t& texture)
{
    if (texture.texnum == 0)
        return;
    GL_Bind(texture.texnum);
    Quad(x, y, width, height, texture);
}

void Draw_PicQuad(int x, int y, const pic_t& pic)
{
    Draw_StretchedPic(x, y, pic.width, pic.height, pic.texture);
}

void Draw_PicAlpha(int x, int y, const pic_t& pic, float alpha)
{
    // Written as a negation so that a NaN alpha returns here as well.
    if (!(alpha > 0))
        return;
    gl_pass pass;
    // Only a partly transparent picture needs the tint; at 1 or more it is drawn as Draw_PicQuad
    // would draw it.
    if (alpha < 1)
        pass.Modulate().Color(COLOR_WHITE, alpha);
    Draw_PicQuad(x, y, pic);
}

void Draw_TranslatedPic(int x, int y, const pic_t& pic, const color_translation& translation)
{
    const wad_picture player = Draw_PlayerPixels();
    if (player.pixels.empty())
        return;

    std::array<rgba, TRANSLATED_SIZE * TRANSLATED_SIZE> pixels;
    for (int row = 0; row < TRANSLATED_SIZE; row++) {
        // Nearest-pixel scaling. The division comes before the multiplication by the width, so the
        // offset falls on the start of a row: row 10 of a 56-high source gives 10 * 56 / 64 = 8,
        // and the span starts at 8 * width.
        const byte_span source = player.pixels.subspan(row * player.height / TRANSLATED_SIZE * player.width);
        for (int column = 0; column < TRANSLATED_SIZE; column++) {
            // The same scaling across: column 10 of a 48-wide source reads 10 * 48 / 64 = 7.
            const byte index = source[column * player.width / TRANSLATED_SIZE];
            // The transparent index skips the table, so that a translation can't make the
            // surroundings of the figure solid.
            pixels[row * TRANSLATED_SIZE + column] =
                palette_rgba[index == TRANSPARENT_INDEX ? index : translation[index]];
        }
    }

    // The upload goes to the bound texture, so it replaces the previous call's pixels. The quad
    // then takes its size from pic, not from the player picture.
    GL_Bind(translate_texture);
    GL_UploadLinear(TEXTURE_FORMAT_ALPHA, TRANSLATED_SIZE, TRANSLATED_SIZE, pixels.data());
    Quad(x, y, pic.width, pic.height);
}

void Draw_TileRect(int x, int y, int width, int height)
{
    // Coordinates come from the screen position and not from the rectangle's corner, so
    // neighbouring rectangles join without a seam. An x of 96 gives 1.5 tiles.
    const auto tiles = [](int position) { return static_cast<float>(position) / TILE_SIZE; };
    Draw_StretchedPic(x, y, width, height,
                      {backtile.texture.texnum, tiles(x), tiles(y), tiles(x + width), tiles(y + height)});
}

void Draw_FillPalette(int x, int y, int width, int height, byte color)
{
    gl_pass pass;
    pass.Untextured();
    // The palette holds three bytes for each colour, so colour 10 starts at byte 30.
    glColor3ubv(&host_state.base_palette[3 * color]);
    Quad(x, y, width, height);
}

void Draw_DarkenScreen()
{
    gl_pass pass;
    pass.Untextured().Color(COLOR_BLACK, DARKENING);
    Quad(0, 0, vid.width, vid.height);
}

void Draw_ConsoleBack(int lines)
{
    // The picture is as high as the screen and slides down from above it: with a height of 480 and
    // 200 lines showing, its top is at -280 and its bottom edge at 200.
    if (con_alpha.Enabled() && CL_IsConnected())
        Draw_PicAlpha(0, lines - vid.height, conback, con_alpha.value);
    else
        R_DrawPicScripted(0, lines - vid.height, conback);

    const std::string_view version = COM_TempFormat("Vantorel %s", COM_BuildStamp());
    // Right-aligned with one glyph of margin: a text of 20 characters starts 21 glyphs from the
    // right edge.
    Draw_AltColorString(vid.width - GLYPH_SIZE * static_cast<int>(version.size() + 1), lines - GLYPH_SIZE, version);
}

// A file may be read in the middle of any drawing, so this leaves the state exactly as it found it. Touching the front
// buffer costs as much as showing a frame, so once is enough.
void Draw_LoadingDisc()
{
    if (draw_disc.texture.texnum == 0 || screen.shows_disc || screen.frame.width == 0 || !Sys_DisplayIsVisible())
        return;
    screen.shows_disc = true;

    // The attribute stack holds the matrix mode, viewport, draw buffer and enables, but not the
    // matrices themselves, so those are pushed one by one below.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    for (const GLenum matrix : {GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(matrix);
        glPushMatrix();
        glLoadIdentity();
    }
    glDrawBuffer(GL_FRONT);
    // This has to come before GL_Setup2D, which replaces the identity projection that the copy
    // relies on.
    if (FrontBufferStartsBlank())
        CopyBackBuffer();
    GL_Setup2D();
    bind_texture(GL_TEXTURE_2D, draw_disc.texture.texnum);
    Quad(vid.width - DISC_SIZE, 0, draw_disc.width, draw_disc.height);
    // No buffer swap follows to send these commands on, so they are flushed for the disc to appear
    // during the load.
    glFlush();
    for (const GLenum matrix : {GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(matrix);
        glPopMatrix();
    }
    // Popped last, because the loop above changes the matrix mode and this brings back the one in
    // force on entry.
    glPopAttrib();
}

void SCR_LoadMapShots(const char* map_name)
{
    if (!mapshots.Enabled())
        return;
    R_ResetLiquidEmitters();
    // A map called "start" looks for gfx/mapshots/start, and for gfx/mapshots/startname below.
    mapshot_texture = MapshotTexture(map_name, "gfx/mapshots/blankpic");
    mapshot_name_texture = MapshotTexture(std::string(map_name) + "name", "gfx/mapshots/blankname");
}

void Draw_MapshotScreen()
{
    if (!mapshots.Enabled() || mapshot_texture == 0)
        return;
    glClear(GL_COLOR_BUFFER_BIT);
    const auto [x, y, width, height] = MAPSHOT_NAME_PLACE;
    Draw_StretchedPic(vid.width / 2 + x, vid.height / 2 + y, width, height, {.texnum = mapshot_name_texture});
    Draw_StretchedPic(0, 0, vid.width, vid.height, {.texnum = mapshot_texture});
}
