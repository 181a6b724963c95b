// Reading the drawn frame back, for screenshots and video capture.
#pragma once

#include <vector>

#include "platform/types.h"

enum class color_order { rgb, bgr };

// Rows from bottom to top, without padding.
struct frame_pixels {
    static constexpr int PIXEL_BYTES = 3;

    int width = 0;
    int height = 0;
    std::vector<byte> bytes;

    int RowSize() const { return width * PIXEL_BYTES; }
};

// The whole drawing area, before the buffers are swapped. The frame's storage is reused.
void SCR_ReadFrame(frame_pixels& frame, color_order order);
