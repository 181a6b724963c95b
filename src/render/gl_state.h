// OpenGL state that all drawing shares.
//
// Between passes the state rests: texturing on, in REPLACE mode, on unit 0; blending on, by source alpha; the colour
// opaque white; depth writes on; the alpha test off. A pass leaves that state only through a gl_pass.
#pragma once

#include <GL/gl.h>

#include <array>

#include "core/math.h"
#include "core/resources/texture_binding.h"

// Changes to the resting state that last until the end of the scope. Passes may nest where they change different
// things. A change costs far more than a quad, so give one pass as much to draw as possible.
class gl_pass {
public:
    gl_pass() = default;
    gl_pass(const gl_pass&) = delete;
    gl_pass& operator=(const gl_pass&) = delete;
    ~gl_pass();

    gl_pass& Blend(GLenum source, GLenum destination);
    gl_pass& Color(const vec3& rgb, float alpha = 1);
    gl_pass& TextureMode(GLint mode);
    gl_pass& Modulate() { return TextureMode(GL_MODULATE); }
    gl_pass& NoDepthWrites();

    // These put the capability back as they found it.
    gl_pass& Enable(GLenum capability) { return Switch(capability, true); }
    gl_pass& Disable(GLenum capability) { return Switch(capability, false); }
    gl_pass& Untextured() { return Disable(GL_TEXTURE_2D); }

    // Turns the fog of gl_fogenable off, if it is on. The fog of liquids stays.
    gl_pass& NoFog();

    // Saves the model-view matrix.
    gl_pass& PushMatrix();

private:
    gl_pass& Switch(GLenum capability, bool on);

    struct switched_capability {
        GLenum capability;
        bool was_on;
    };
    std::array<switched_capability, 6> switched;
    int switched_count = 0;
    int pushed_matrices = 0;
    bool blend_changed = false;
    bool depth_writes_off = false;
    GLint texture_mode = GL_REPLACE;
};

constexpr vec3 COLOR_WHITE{1, 1, 1};
constexpr vec3 COLOR_BLACK{0, 0, 0};

// Has unit 1 multiply what unit 0 gives, until the end of the scope. Unit 0 stays selected, so GL_Bind works as ever.
class gl_second_unit {
public:
    gl_second_unit();
    gl_second_unit(const gl_second_unit&) = delete;
    gl_second_unit& operator=(const gl_second_unit&) = delete;
    ~gl_second_unit();

    void Bind(int texture) const;
};

// Moves the model-view matrix to a point and turns it there. A positive pitch lowers the x axis.
void GL_Place(const vec3& origin, const vec3& angles);

// Gives the bound texture one level of RGBA pixels, as they are, and linear filtering. Null leaves them undefined.
void GL_UploadLinear(int format, int width, int height, const void* pixels);

inline void GL_Vertex(const vec3& point)
{
    glVertex3f(point.x, point.y, point.z);
}

inline void GL_TexturedVertex(float s, float t, const vec3& point)
{
    glTexCoord2f(s, t);
    GL_Vertex(point);
}

inline void GL_Color(const vec3& rgb, float alpha = 1)
{
    glColor4f(rgb.x, rgb.y, rgb.z, alpha);
}
