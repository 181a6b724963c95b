// The loader of sprites: flat pictures, alone or in timed groups.
#include "core/resources/sprite.h"

#include "core/byte_reader.h"
#include "core/error.h"
#include "core/hunk.h"
#include "core/resources/loaders.h"
#include "core/resources/texture.h"
#include "core/text.h"

namespace {

// Turns a sprite file into records on the hunk and textures, reading strictly from front to back.
// Mod_LoadSpriteModel reads the header, then ReadFrame takes each frame as one picture or hands it
// to Mod_LoadSpriteGroup. Both end in Mod_LoadSpriteFrame, which makes the texture. All share one
// byte_reader, so each must consume exactly its own part of the file.
constexpr int SPRITE_VERSION = 1;
constexpr int SINGLE_PICTURE = 0;
constexpr int SYNC_RANDOM = 1;
// The left, up, width and height that precede the pixels, four bytes each.
constexpr int PICTURE_HEADER_SIZE = 16;

// Picture j of group i goes by the number 100 i + j.
constexpr std::int64_t GROUP_NUMBERING = 100;

// Room for that many records, each of which has a picture still to be read.
template <typename T>
std::span<T> AllocateFor(const model_t& model, const byte_reader& in, int count)
{
    // Checked before allocating, so that a false count cannot claim the hunk. With 40 bytes left,
    // a count of 3 is refused, as three headers need 48. Dividing avoids a product that could
    // overflow.
    if (count < 1 || count > in.Remaining() / PICTURE_HEADER_SIZE)
        Damaged("it does not hold the %i pictures that it promises", count);
    return Hunk_AllocArray<T>(count, COM_FileBase(model.name));
}

sprite_picture Mod_LoadSpriteFrame(const model_t& model, byte_reader& in, std::int64_t number)
{
    const float left = static_cast<float>(in.Int32());
    const float up = static_cast<float>(in.Int32());
    const int width = in.Int32();
    const int height = in.Int32();
    if (width < 0 || height < 0)
        Damaged("a picture measures %i x %i", width, height);
    // Widened before multiplying, as 65536 x 65536 does not fit an int. The pixels are read even
    // when an image file replaces them, because this moves the reader to the next picture.
    const byte_span pixels = in.Bytes(std::int64_t{width} * height);

    const std::string suffix = "_" + std::to_string(number);
    // An image file named after the sprite and the picture's number comes first; the sprite's own
    // pixels serve when that gives 0.
    int texture = GL_LoadImageTexture(COM_StripExtension(model.name) + suffix, false, true);
    if (texture == 0)
        texture = GL_LoadTexture(model.name + suffix, width, height, pixels, true, true, INDEXED_PIXEL_BYTES);
    return {width, height, up, up - static_cast<float>(height), left, left + static_cast<float>(width), texture};
}

sprite_frame Mod_LoadSpriteGroup(const model_t& model, byte_reader& in, int number)
{
    const int count = in.Int32();
    const sprite_frame group{AllocateFor<sprite_picture>(model, in, count), AllocateFor<float>(model, in, count)};
    for (float& end_time : group.end_times) {
        end_time = in.Float();
        // Written this way round so that a NaN is refused too.
        if (!(end_time > 0))
            Damaged("Mod_LoadSpriteGroup: interval<=0");
    }
    // The end times of the whole group stand before its first picture, hence two loops. Picture 3
    // of group 2 gets number 203.
    for (int picture = 0; picture < count; picture++)
        group.pictures[picture] = Mod_LoadSpriteFrame(model, in, number * GROUP_NUMBERING + picture);
    return group;
}

sprite_frame ReadFrame(const model_t& model, byte_reader& in, int number)
{
    if (in.Int32() != SINGLE_PICTURE)
        return Mod_LoadSpriteGroup(model, in, number);
    const sprite_frame frame{AllocateFor<sprite_picture>(model, in, 1)};
    frame.pictures[0] = Mod_LoadSpriteFrame(model, in, number);
    return frame;
}

}  // namespace

void Mod_LoadSpriteModel(model_t& model, byte_span file)
{
    byte_reader in(file);
    in.Int32();  // the magic
    if (const int version = in.Int32(); version != SPRITE_VERSION)
        Host_Error("%s has wrong version number (%i should be %i)", model.name, version, SPRITE_VERSION);

    sprite_header_t& sprite = *Hunk_AllocRecord<sprite_header_t>(COM_FileBase(model.name));
    sprite.type = in.Int32();
    in.Float();  // a bounding radius
    // Halved as whole numbers: a width of 33 gives 16.
    const float half_width = static_cast<float>(in.Int32() / 2);
    const float half_height = static_cast<float>(in.Int32() / 2);
    const int frame_count = in.Int32();
    in.Float();  // a beam length
    model.random_sync = in.Int32() == SYNC_RANDOM;
    if (frame_count < 1)
        Damaged("Mod_LoadSpriteModel: Invalid # of frames: %d\n", frame_count);

    sprite.frames = AllocateFor<sprite_frame>(model, in, frame_count);
    for (int number = 0; number < frame_count; number++)
        sprite.frames[number] = ReadFrame(model, in, number);

    model.type = model_type::sprite;
    model.sprite = &sprite;
    model.numframes = frame_count;
    // The width serves both x and y. A 64 x 32 sprite reaches from -32 -32 -16 to 32 32 16.
    model.maxs = {half_width, half_width, half_height};
    model.mins = -model.maxs;
}
