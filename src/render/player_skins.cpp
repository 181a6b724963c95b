// The players' skins, in the colours that each has chosen.
#include "render/player_skins.h"

#include <algorithm>
#include <bit>
#include <numeric>

#include "client/state.h"
#include "core/console.h"
#include "core/resources/mesh.h"
#include "core/resources/texture.h"
#include "render/gl_state.h"
#include "render/renderer.h"
#include "render/variables.h"
#include "render/video.h"

namespace {

constexpr int PLAYER_SKINS = 16;
constexpr int MAX_SKIN_WIDTH = 512;
constexpr int MAX_SKIN_HEIGHT = 256;

// First of PLAYER_SKINS consecutive texture numbers. Player n's texture is this base plus n, both
// when it is uploaded and when it is looked up.
int player_skin_base = 0;
std::array<const model_t*, PLAYER_SKINS> skin_models{};  // what each texture was made from

// The greatest power of two that exceeds neither the limit nor gl_max_size: with gl_max_size at
// 300, a limit of 512 gives 256. A gl_max_size of zero or less leaves the limit as it is.
int UploadSide(int limit)
{
    const int largest = gl_max_size.Int();
    return largest > 0 ? static_cast<int>(std::bit_floor(static_cast<unsigned>(std::min(largest, limit)))) : limit;
}

image_t TranslatedSkin(const alias_header_t& header, const alias_skin& skin, const color_translation& translation)
{
    constexpr int FRACTION_BITS = 16;
    image_t image{UploadSide(MAX_SKIN_WIDTH), UploadSide(MAX_SKIN_HEIGHT)};
    image.pixels.reserve(image.width * image.height);
    const std::int64_t step = (std::int64_t{header.skin_width} << FRACTION_BITS) / image.width;
    for (int y = 0; y < image.height; y++) {
        const byte* row = &skin.pixels[header.skin_width * (y * header.skin_height / image.height)];
        for (int x = 0; x < image.width; x++)
            image.pixels.push_back(palette_rgba[translation[row[(step / 2 + x * step) >> FRACTION_BITS]]]);
    }
    return image;
}

}  // namespace

color_translation R_PlayerTranslation(int top_color, int bottom_color)
{
    constexpr int SHADES = 16;
    constexpr int TOP_ROW = 1;
    constexpr int BOTTOM_ROW = 6;
    constexpr int FIRST_REVERSED_ROW = 8;  // from here on the palette's rows run from light to dark
    color_translation translation;
    std::iota(translation.begin(), translation.end(), 0);
    for (const auto& [row, color] : {std::pair{TOP_ROW, top_color}, {BOTTOM_ROW, bottom_color}}) {
        // A reversed row is read backwards so that shading keeps its direction. Top colour 4 sends
        // entries 16 to 31 to 64 to 79; top colour 8 sends them to 143 down to 128.
        for (int shade = 0; shade < SHADES; shade++)
            translation[row * SHADES + shade] =
                static_cast<byte>(color * SHADES + (color < FIRST_REVERSED_ROW ? shade : SHADES - 1 - shade));
    }
    return translation;
}

void R_ReservePlayerSkins()
{
    player_skin_base = next_texture_number;
    next_texture_number += PLAYER_SKINS;
}

void R_TranslateSkin(int player)
{
    if (player < 0 || player >= PLAYER_SKINS || player >= std::ssize(cl.scores))
        return;
    // Entity 0 is no player, so the players start at 1. R_PlayerSkin relies on the same offset.
    const clentity_t& entity = cl_entities[player + 1];
    if (!entity.model || entity.model->type != model_type::alias || entity.model->alias_generation != 1)
        return;

    const alias_header_t& header = Mod_AliasData(entity.model);
    const bool valid_skin = entity.skin >= 0 && entity.skin < header.skins.size();
    if (!valid_skin)
        Con_DPrintf("(%d): Invalid player skin #%d\n", player, entity.skin);
    const alias_skin& skin = header.skins[valid_skin ? entity.skin : 0];
    if (skin.pixels.size() % 4 != 0)
        Host_Error("R_TranslateSkin: s&3");
    if (skin.pixels.empty())
        return;

    // The top colour is in the high four bits and the bottom colour in the low four: 0x4D means 4
    // and 13.
    const int colors = cl.scores[player].colors;
    const image_t image = TranslatedSkin(header, skin, R_PlayerTranslation(colors >> 4 & 15, colors & 15));
    GL_Bind(player_skin_base + player);
    GL_UploadLinear(TEXTURE_FORMAT_SOLID, image.width, image.height, image.pixels.data());
    // Remembered so that R_PlayerSkin offers this texture only while the entity still has the
    // model it was made from.
    skin_models[player] = entity.model;
}

int R_PlayerSkin(const clentity_t& entity)
{
    if (entity.colormap == vid.colormap.data() || gl_nocolors.Enabled())
        return 0;
    for (int player = 0; player < std::min(cl.maxclients, PLAYER_SKINS); player++) {
        if (&entity == &cl_entities[player + 1] && entity.model == skin_models[player])
            return player_skin_base + player;
    }
    return 0;
}
