// Reading the drawn frame back.
#include "render/frame_pixels.h"

#include <GL/gl.h>

#include <utility>

#include "render/video.h"

void SCR_ReadFrame(frame_pixels& frame, color_order order)
{
    const pixel_rect area = VID_GetClientRect();
    frame.width = area.width;
    frame.height = area.height;
    // The cast comes before the multiplication, so the byte count is not computed in int.
    frame.bytes.resize(static_cast<std::size_t>(frame.RowSize()) * frame.height);
    // The default alignment of 4 would pad rows: at a width of 5, 15 bytes would become 16 and the
    // read would overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area.x, area.y, area.width, area.height, GL_RGB, GL_UNSIGNED_BYTE, frame.bytes.data());

    // OpenGL 1.1 cannot read in that order.
    if (order == color_order::bgr) {
        for (std::size_t red = 0; red < frame.bytes.size(); red += frame_pixels::PIXEL_BYTES)
            std::swap(frame.bytes[red], frame.bytes[red + 2]);
    }
}
