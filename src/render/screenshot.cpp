// Screenshots as TGA, JPEG and PNG, and the commands for taking one in each of four directions.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

// This needs <cstdio> first.
#include <jpeglib.h>

#include "client/state.h"
#include "core/command.h"
#include "core/console.h"
#include "core/file_writer.h"
#include "core/filesystem.h"
#include "core/text.h"
#include "render/frame_pixels.h"
#include "render/screen_layers.h"
#include "server/server.h"

namespace {

// Takes screenshots: SaveShot finds a free numbered path, draws the frame again, reads its pixels,
// encodes them in memory and writes the file. A shot_format ties an encoder to the channel order
// it expects and to its messages. Pixels arrive with the bottom row first; the JPEG encoder walks
// them backwards, while the other two declare that order. The rotate90 command turns the player on
// a local server, and cube_screenshot queues it between four shots.
constexpr int MAX_SHOTS = 1000;
constexpr int JPEG_QUALITY = 85;
constexpr const char* SHOTS_FOLDER = "shots";

// Only the TGA commands follow this variable; JPEG and PNG shots go to SHOTS_FOLDER.
cvar capture_dir{.name = "capture_dir", .string = "/shots", .archive = true};

std::optional<std::vector<byte>> EncodeTGA(frame_pixels frame)
{
    constexpr byte UNCOMPRESSED_TRUE_COLOR = 2;
    const auto low = [](int size) { return static_cast<byte>(size); };
    const auto high = [](int size) { return static_cast<byte>(size >> 8); };

    // The header is 18 bytes long, with sizes stored low byte first: a width of 1920 gives 128 and
    // 7. The last byte, 0, puts the origin at the bottom left, so the rows can stay as they were
    // read.
    frame.bytes.insert(frame.bytes.begin(),
                       {0, 0, UNCOMPRESSED_TRUE_COLOR, 0, 0, 0, 0, 0, 0, 0, 0, 0, low(frame.width), high(frame.width),
                        low(frame.height), high(frame.height), 8 * frame_pixels::PIXEL_BYTES, 0});
    return std::move(frame.bytes);
}

std::optional<std::vector<byte>> EncodeJPEG(frame_pixels frame)
{
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);

    unsigned char* output = nullptr;
    unsigned long output_size = 0;
    // Given a null buffer, libjpeg allocates one with malloc and enlarges it as needed. It then
    // belongs to this function, which has to free it.
    jpeg_mem_dest(&compressor, &output, &output_size);
    compressor.image_width = frame.width;
    compressor.image_height = frame.height;
    compressor.input_components = frame_pixels::PIXEL_BYTES;
    compressor.in_color_space = JCS_RGB;
    // The defaults depend on the colour space set above, and would overwrite a quality chosen
    // earlier.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, JPEG_QUALITY, TRUE);

    jpeg_start_compress(&compressor, TRUE);
    for (int y = frame.height - 1; y >= 0; y--) {
        JSAMPROW row = &frame.bytes[static_cast<std::size_t>(y) * frame.RowSize()];
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);

    std::vector<byte> file(output, output + output_size);
    std::free(output);
    return file;
}

std::optional<std::vector<byte>> EncodePNG(frame_pixels frame)
{
    png_image image{.version = PNG_IMAGE_VERSION,
                    .width = static_cast<png_uint_32>(frame.width),
                    .height = static_cast<png_uint_32>(frame.height),
                    .format = PNG_FORMAT_RGB};
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    // Room for the largest possible result. The write puts the real length in size, and the file
    // is then cut to it.
    std::vector<byte> file(size);

    // A negative stride says that the bottom row comes first.
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, frame.bytes.data(), -frame.RowSize(), nullptr))
        return std::nullopt;
    file.resize(size);
    return file;
}

struct shot_format {
    const char* extension;
    color_order order;
    std::optional<std::vector<byte>> (*encode)(frame_pixels frame);  // nothing when it fails
    const char* no_name_message;
    const char* not_written_message = no_name_message;
};

constexpr shot_format TGA_FORMAT{"tga", color_order::bgr, EncodeTGA, "SCR_ScreenShot_f: Couldn't create a TGA file\n"};
constexpr shot_format JPEG_FORMAT{"jpg", color_order::rgb, EncodeJPEG, "SCR_ScreenShot_f: Couldn't create a JPG file\n",
                                  "SCR_JPGScreenShot_f: Couldn't create a file\n"};
constexpr shot_format PNG_FORMAT{"png", color_order::rgb, EncodePNG,
                                 "SCR_ScreenShotPNG_f: Couldn't create a PNG file\n"};

// The folder is below the game folder. Nothing when it leads outside, or all numbers are taken.
std::optional<std::string> UnusedPath(std::string_view folder, const char* extension)
{
    const std::optional<std::string> prefix =
        COM_GamePath(folder.empty() ? "vantorel_" : std::string(folder) + "/vantorel_");
    // The lowest free number wins: with 000 and 002 on disk, the shot becomes 001. Without a
    // prefix the loop does not run.
    for (int number = 0; prefix && number < MAX_SHOTS; number++) {
        const std::string path = COM_Format("%s%03d.%s", prefix->c_str(), number, extension);
        if (!Sys_FileExists(path))
            return path;
    }
    return std::nullopt;
}

void SaveShot(std::string_view folder, const shot_format& format)
{
    const std::optional<std::string> path = UnusedPath(folder, format.extension);
    if (!path) {
        Con_Printf("%s", format.no_name_message);
        return;
    }

    // What a swap leaves in the back buffer is undefined, so the frame is drawn again.
    SCR_DrawFrame();
    std::optional<std::vector<byte>> file;
    try {
        frame_pixels frame;
        SCR_ReadFrame(frame, format.order);
        file = format.encode(std::move(frame));
    } catch (const std::bad_alloc&) {
        // The frame and its file are held at once; a shot that does not fit is not taken, and the game goes on.
        Con_Printf("Not enough ram for screnshot\n");
        return;
    }
    if (file && COM_WriteFilePath(*path, *file))
        Con_Printf("Wrote %s\n", std::string(COM_SkipPath(*path)).c_str());
    else
        Con_Printf("%s", format.not_written_message);
}

void SCR_ScreenShot_f()
{
    std::string_view folder = capture_dir.string;
    // The path is taken from the game folder, so /shots becomes shots. If nothing is left, the
    // shot goes into the game folder itself.
    while (folder.starts_with('/'))
        folder.remove_prefix(1);
    SaveShot(folder, TGA_FORMAT);
}

void SCR_JPGScreenShot_f()
{
    SaveShot(SHOTS_FOLDER, JPEG_FORMAT);
}

void SCR_ScreenShotPNG_f()
{
    SaveShot(SHOTS_FOLDER, PNG_FORMAT);
}

void SCR_Rotate90_f()
{
    // The angles changed here are the server's, so this needs a local server and a view entity
    // that is one of its clients.
    if (!sv.active || !CL_IsConnected() || cl.viewentity < 1 || cl.viewentity > sv_entities.client_count)
        return;

    entity_fields& player = EDICT_NUM(cl.viewentity)->fields;
    float yaw = player.view_angle[YAW] + 90;
    // A yaw of 300 becomes 390 and then 30; exactly 360 is left as it is.
    if (yaw > 360)
        yaw -= 360;
    player.view_angle[YAW] = player.angles[YAW] = yaw;
    player.fix_angle = 1;
}

void SCR_CubeScreenshot_f()
{
    // The commands are only queued here. Each wait lets a frame pass, so that the view has turned
    // before the next shot. Three turns of 90 degrees give four directions.
    Cbuf_AddText("r_drawviewmodel 0;screenshot; "
                 "wait;rotate90;wait;screenshot;wait;rotate90;wait;screenshot;wait;rotate90;wait;screenshot;"
                 "r_drawviewmodel 1;\n");
}

}  // namespace

void SCR_InitScreenshotCommands()
{
    Cvar_RegisterVariable(&capture_dir);
    Cmd_AddCommands({
        {"screenshot", SCR_ScreenShot_f},
        {"screenshot_tga", SCR_ScreenShot_f},
        {"screenshot_jpg", SCR_JPGScreenShot_f},
        {"screenshot_png", SCR_ScreenShotPNG_f},
        {"rotate90", SCR_Rotate90_f},
        {"cube_screenshot", SCR_CubeScreenshot_f},
    });
}
