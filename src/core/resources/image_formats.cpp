// The decoders of image files: TGA and PCX by hand, JPEG and PNG through their libraries.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>

// These two need <cstdio> before them, and the second needs the first.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/resources/image.h"
#include "core/scope_exit.h"

namespace {

// A header of a few bytes can ask for gigabytes.
constexpr std::uint64_t MAX_IMAGE_PIXELS = 8192 * 8192;

constexpr int TGA_TRUE_COLOR = 2;
constexpr int TGA_RUN_LENGTH = 10;
constexpr int TGA_SIZE_OFFSET = 12;
constexpr int TGA_HEADER_SIZE = 18;
constexpr int TGA_REPEAT_BIT = 0x80;

constexpr std::array<byte, 4> PCX_SIGNATURE = {10, 5, 1, 8};  // maker, version, run-length coding, bits a pixel
constexpr int PCX_CORNER_OFFSET = 8;
constexpr int PCX_PLANES_OFFSET = 65;
constexpr int PCX_HEADER_SIZE = 128;
constexpr int PCX_MAX_CORNER = 1024;
constexpr int PCX_RUN_BITS = 0xc0;

constexpr int RGB_BYTES = 3;
// Enough to refuse other files early; the library checks the full eight bytes itself when it reads
// the header.
constexpr int PNG_SIGNATURE_BYTES = 4;
// Bits a channel, not a pixel. For a palette image it is the size of an index, so one with 16
// colours in 4 bits is refused.
constexpr int PNG_SUPPORTED_DEPTH = 8;

void RefuseForMemory(const char* name)
{
    Con_Printf("%s is too large for the memory that is free\n", name);
}

// False when the size is more than is reasonable to hold, and when the system will not give that much, which is
// reported naming the file. The decoder then adds its own message.
bool Allocate(image_t& image, std::uint32_t width, std::uint32_t height, const char* name)
{
    // Multiplied in 64 bits, as 65536 by 65536 would wrap to 0 in 32. Past this test the 32-bit
    // product below cannot wrap: 8192 by 8192, the most that passes, is 67108864.
    if (std::uint64_t{width} * height > MAX_IMAGE_PIXELS)
        return false;
    try {
        image = {static_cast<int>(width), static_cast<int>(height), std::vector<rgba>(width * height)};
        return true;
    } catch (const std::bad_alloc&) {
        RefuseForMemory(name);
        return false;
    }
}

std::nullopt_t ReportDamage(const char* name, const char* defect)
{
    Con_Printf("%s is damaged: %s\n", name, defect);
    return std::nullopt;
}

// The file stores blue, green, red and then alpha. The alpha byte is read only when there is one,
// or the next pixel would start a byte late.
rgba ReadTargaPixel(byte_reader& in, bool has_alpha)
{
    const byte_span bgr = in.Bytes(RGB_BYTES);
    return {bgr[2], bgr[1], bgr[0], has_alpha ? in.Uint8() : OPAQUE_ALPHA};
}

void ReadTargaPixels(byte_reader& in, std::span<rgba> pixels, bool run_length, bool has_alpha)
{
    while (!pixels.empty()) {
        // Plain data is treated as packets of one pixel without a header. In run-length data the
        // low seven bits are the length less one: 0x83 repeats the next pixel 4 times, and 0x03
        // has 4 pixels after it.
        const int packet = run_length ? in.Uint8() : 0;
        // The last packet is cut to the space left, so it cannot write past the image.
        const std::size_t count = std::min<std::size_t>((packet & ~TGA_REPEAT_BIT) + 1, pixels.size());
        if (packet & TGA_REPEAT_BIT)
            std::ranges::fill(pixels.first(count), ReadTargaPixel(in, has_alpha));
        else
            std::ranges::generate(pixels.first(count), [&] { return ReadTargaPixel(in, has_alpha); });
        pixels = pixels.subspan(count);
    }
}

void FlipRows(image_t& image)
{
    const auto row = [&](int y) { return std::span(image.pixels).subspan(y * image.width, image.width); };
    for (int y = 0; y < image.height / 2; y++)
        std::ranges::swap_ranges(row(y), row(image.height - 1 - y));
}

// Runs may go on from one line to the next; what a line holds beyond the image's width is padding.
void ReadPcxPixels(byte_reader in, byte_span palette, int line_bytes, image_t& image)
{
    int run = 0;
    rgba color;
    for (int y = 0; y < image.height; y++) {
        // The last line is read without its padding, so a file whose runs end right after the last
        // pixel still loads.
        const int stored = y + 1 < image.height ? line_bytes : image.width;
        for (int x = 0; x < stored; x++, run--) {
            // A loop, since a run of length 0 uses up its two bytes and gives no pixel. 0xc5 0x10
            // is five pixels of colour 16, 0x10 alone is one, and a single pixel of colour 0xc5
            // has to be written as 0xc1 0xc5.
            while (run == 0) {
                const int code = in.Uint8();
                const bool is_run = (code & PCX_RUN_BITS) == PCX_RUN_BITS;
                run = is_run ? code & ~PCX_RUN_BITS : 1;
                color = PaletteEntry(palette, is_run ? in.Uint8() : code);
            }
            if (x < image.width)
                image.pixels[y * image.width + x] = color;
        }
    }
}

// The libraries leave by longjmp, so the routines that call setjmp own nothing; their callers do.
struct jpeg_errors : jpeg_error_mgr {
    std::jmp_buf way_out;
};

// Replaces the library's own handler, which would end the program. It must not return, as the
// library counts on that.
[[noreturn]] void LeaveJpeg(j_common_ptr decoder)
{
    std::longjmp(static_cast<jpeg_errors*>(decoder->err)->way_out, 1);
}

// The library would only warn of lost data, and make up the rest of the picture.
void OnJpegMessage(j_common_ptr decoder, int)
{
    // Only these three warnings give the image up; other warnings and trace messages are dropped
    // in silence.
    const int code = decoder->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE)
        LeaveJpeg(decoder);
}

void ReadJpegPixels(jpeg_decompress_struct& decoder, image_t& image)
{
    // The line belongs to the decoder's image pool, so it is freed with the decoder even when an
    // error jumps out of the loop.
    const JSAMPARRAY line =
        decoder.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE, image.width * RGB_BYTES, 1);
    for (int y = 0; y < image.height; y++) {
        jpeg_read_scanlines(&decoder, line, 1);
        for (int x = 0; x < image.width; x++) {
            const JSAMPLE* rgb = &line[0][x * RGB_BYTES];
            image.pixels[y * image.width + x] = {rgb[0], rgb[1], rgb[2], OPAQUE_ALPHA};
        }
    }
}

bool DecodeJpeg(jpeg_decompress_struct& decoder, byte_span file, const char* name, image_t& image)
{
    // Set before the first library call here, since even creating the decoder can fail. A fatal
    // error in the calls below comes back to this point with a nonzero value.
    if (setjmp(static_cast<jpeg_errors*>(decoder.err)->way_out)) {
        // The library's own tables for a large progressive image can be more than the system will give.
        if (decoder.err->msg_code == JERR_OUT_OF_MEMORY) {
            RefuseForMemory(name);
            Con_DPrintf("Not enough ram for jpg file\n");
            return false;
        }
        char defect[JMSG_LENGTH_MAX];
        decoder.err->format_message(reinterpret_cast<j_common_ptr>(&decoder), defect);
        ReportDamage(name, defect);
        return false;
    }
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, file.data(), file.size());
    jpeg_read_header(&decoder, TRUE);
    if (!Allocate(image, decoder.image_width, decoder.image_height, name)) {
        Con_DPrintf("Not enough ram for jpg file\n");
        return false;
    }
    // Has to stand between reading the header, which sets a default, and the start, which uses it.
    decoder.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decoder);
    if (decoder.output_components != RGB_BYTES) {
        Con_DPrintf("Invalid JPEG Format file %s\n", name);
        return false;
    }
    ReadJpegPixels(decoder, image);
    jpeg_finish_decompress(&decoder);
    return true;
}

void PNG_ReadFromMemory(png_structp decoder, png_bytep into, png_size_t length)
{
    // The span is LoadPNG's own parameter; shrinking it after each read makes it the read position
    // too.
    byte_span& unread = *static_cast<byte_span*>(png_get_io_ptr(decoder));
    if (length > unread.size())
        png_error(decoder, "it ends too early");
    std::ranges::copy(unread.first(length), into);
    unread = unread.subspan(length);
}

// Reports the defect itself, so DecodePng returns false without a message after the jump. The
// file's name comes through the error pointer given when the decoder was created.
[[noreturn]] void LeavePng(png_structp decoder, png_const_charp defect)
{
    ReportDamage(static_cast<const std::string*>(png_get_error_ptr(decoder))->c_str(), defect);
    png_longjmp(decoder, 1);
}

// Makes every kind of image four bytes a pixel in the order of rgba, so rows can be read straight
// into the image. DecodePng has already made sure of 8 bits a channel.
void ReadPngPixels(png_structp decoder, png_infop info, image_t& image)
{
    png_set_expand(decoder);  // a palette to its colours, and a transparent colour to alpha
    png_set_gray_to_rgb(decoder);
    png_set_filler(decoder, OPAQUE_ALPHA, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(decoder);
    png_read_update_info(decoder, info);
    // An interlaced image takes seven passes, each filling in more of the same rows; others take
    // one.
    for (int pass = 0; pass < passes; pass++)
        for (int y = 0; y < image.height; y++)
            png_read_row(decoder, reinterpret_cast<png_bytep>(&image.pixels[y * image.width]), nullptr);
    // Reads what follows the pixels, so a file cut short there is refused too.
    png_read_end(decoder, nullptr);
}

bool DecodePng(png_structp decoder, png_infop info, const char* name, image_t& image)
{
    if (setjmp(png_jmpbuf(decoder)))
        return false;
    png_read_info(decoder, info);
    if (png_get_bit_depth(decoder, info) != PNG_SUPPORTED_DEPTH) {
        Con_Printf("Bad png color depth: %s\n", name);
        return false;
    }
    if (!Allocate(image, png_get_image_width(decoder, info), png_get_image_height(decoder, info), name)) {
        Con_DPrintf("Not enough ram for PNG textures.\n");
        return false;
    }
    ReadPngPixels(decoder, info, image);
    return true;
}

}  // namespace

std::optional<image_t> LoadTGA(byte_span file, const char* name)
try {
    // Running out of data throws damaged_data, which the handler at the end turns into a message
    // and an empty result.
    byte_reader in(file);
    const int id_length = in.Uint8();
    const bool has_color_map = in.Uint8() != 0;
    const int type = in.Uint8();
    in.Seek(TGA_SIZE_OFFSET);
    const int width = in.Uint16();
    const int height = in.Uint16();
    const int pixel_bits = in.Uint8();
    if (type != TGA_TRUE_COLOR && type != TGA_RUN_LENGTH) {
        Con_DPrintf("LoadTGA: %s Only type 2 and 10 targa RGB images supported\n", name);
        return std::nullopt;
    }
    if (has_color_map || (pixel_bits != 24 && pixel_bits != 32)) {
        Con_DPrintf("LoadTGA: %s Only 32 or 24 bit images supported (no colormaps)\n", name);
        return std::nullopt;
    }
    if (width == 0 || height == 0)
        Damaged("it has no pixels");

    image_t image;
    if (!Allocate(image, width, height, name)) {
        Con_DPrintf("Not enough ram for textures warning\n");
        return std::nullopt;
    }
    // The identification field lies between the header and the pixels: with 10 bytes of it, the
    // pixels start at 28.
    in.Seek(TGA_HEADER_SIZE + id_length);
    ReadTargaPixels(in, image.pixels, type == TGA_RUN_LENGTH, pixel_bits == 32);
    FlipRows(image);  // whatever the header says of its origin: stored art relies on that
    return image;
} catch (const damaged_data& damage) {
    return ReportDamage(name, damage.what());
}

std::optional<image_t> LoadPCX(byte_span file, const char* name)
try {
    byte_reader in(file);
    const bool known_kind = std::ranges::equal(in.Bytes(PCX_SIGNATURE.size()), PCX_SIGNATURE);
    in.Seek(PCX_CORNER_OFFSET);
    // The last column, counted from 0: 319 means a width of 320.
    const int max_x = in.Uint16();
    const int max_y = in.Uint16();
    in.Seek(PCX_PLANES_OFFSET);
    const int planes = in.Uint8();
    const int line_bytes = in.Uint16();
    if (!known_kind || planes > 1 || max_x > PCX_MAX_CORNER || max_y > PCX_MAX_CORNER) {
        Con_Printf("%s Bad pcx file\n", name);
        return std::nullopt;
    }

    // Keeps the runs from reading on into the palette. A file of 10000 bytes has 9104 for its
    // runs, from 128 on.
    const byte_reader runs = in.Slice(PCX_HEADER_SIZE, in.Size() - PCX_HEADER_SIZE - PALETTE_BYTES);
    image_t image;
    if (!Allocate(image, max_x + 1, max_y + 1, name)) {
        Con_Printf("Not ram for pcx file\n");
        return std::nullopt;
    }
    // A line size below the width is raised to it, so every pixel gets a colour.
    ReadPcxPixels(runs, file.last(PALETTE_BYTES), std::max(line_bytes, image.width), image);
    return image;
} catch (const damaged_data& damage) {
    return ReportDamage(name, damage.what());
}

std::optional<image_t> LoadJPG(byte_span file, const char* name)
{
    jpeg_errors errors;
    jpeg_decompress_struct decoder{};
    decoder.err = jpeg_std_error(&errors);
    // Both handlers are set after jpeg_std_error, which would overwrite them.
    errors.error_exit = LeaveJpeg;
    errors.emit_message = OnJpegMessage;
    const scope_exit release([&] { jpeg_destroy_decompress(&decoder); });

    image_t image;
    return DecodeJpeg(decoder, file, name, image) ? std::optional(std::move(image)) : std::nullopt;
}

std::optional<image_t> LoadPNG(byte_span file, const char* name)
{
    if (file.size() < PNG_SIGNATURE_BYTES || png_sig_cmp(file.data(), 0, PNG_SIGNATURE_BYTES) != 0)
        return ReportDamage(name, "it lacks the PNG signature");

    // The decoder keeps the address of this string, so it must outlive the decoder.
    std::string error_name = name;
    const auto ignore_warning = [](png_structp, png_const_charp) {};
    png_structp decoder = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error_name, LeavePng, ignore_warning);
    png_infop info = png_create_info_struct(decoder);
    const scope_exit release([&] { png_destroy_read_struct(&decoder, &info, nullptr); });
    // Without a decoder there is no info either, so one test covers both.
    if (!info) {
        Con_Printf("Not enough ram for png textures\n");
        return std::nullopt;
    }
    png_set_read_fn(decoder, &file, PNG_ReadFromMemory);

    image_t image;
    return DecodePng(decoder, info, name, image) ? std::optional(std::move(image)) : std::nullopt;
}
