// What the OpenGL driver offers, and the state that all drawing starts from.
#pragma once

#include <GL/gl.h>

// GL_InitDevice chooses these entry points by the driver's extensions.
struct gl_device_t {
    bool multitexture_available = false;  // the rest is set only with this
    void (*multi_tex_coord)(GLenum unit, GLfloat s, GLfloat t) = nullptr;
    void (*select_texture_unit)(GLenum unit) = nullptr;
    GLenum texture_unit0 = 0;
    GLenum texture_unit1 = 0;
};

extern gl_device_t gl_device;

// Reports the processor and the driver on the console and sets the resting state. The context must be current.
void GL_InitDevice();
