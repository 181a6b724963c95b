// What the picture cache keeps for the 2D drawing besides the pictures themselves.
#pragma once

#include "core/resources/wad.h"

// The pixels of gfx/menuplyr.lmp; without a size until that picture has been loaded.
wad_picture Draw_PlayerPixels();
