// OpenGL state that all drawing shares.
#include "render/gl_state.h"

#include "render/gl_device.h"
#include "render/variables.h"

namespace {

// The last texture that Bind put on unit 1. It outlives the gl_second_unit objects, so binding on
// that unit by another way would make it wrong and cause a needed bind to be skipped.
int texture_on_unit1 = 0;

void SetCapability(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

void SetTextureMode(GLint mode)
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}

}  // namespace

gl_pass::~gl_pass()
{
    // Undone in reverse order, so a capability switched twice ends as it was before the first
    // change.
    while (switched_count-- > 0)
        SetCapability(switched[switched_count].capability, switched[switched_count].was_on);
    // glPopMatrix acts on the current matrix mode, which must be the one that PushMatrix was
    // called in.
    while (pushed_matrices-- > 0)
        glPopMatrix();
    // Goes back to the resting function, not to one set by an enclosing pass. The depth mask and
    // texture mode below are treated likewise.
    if (blend_changed)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (depth_writes_off)
        glDepthMask(GL_TRUE);
    TextureMode(GL_REPLACE);
    // Vertices may have set colours of their own.
    GL_Color(COLOR_WHITE);
}

gl_pass& gl_pass::Blend(GLenum source, GLenum destination)
{
    glBlendFunc(source, destination);
    blend_changed = true;
    return *this;
}

gl_pass& gl_pass::Color(const vec3& rgb, float alpha)
{
    GL_Color(rgb, alpha);
    return *this;
}

gl_pass& gl_pass::TextureMode(GLint mode)
{
    // Compares with this pass's own record, not with OpenGL, so a mode set by other means is not
    // noticed.
    if (mode != texture_mode)
        SetTextureMode(mode);
    texture_mode = mode;
    return *this;
}

gl_pass& gl_pass::NoDepthWrites()
{
    glDepthMask(GL_FALSE);
    depth_writes_off = true;
    return *this;
}

gl_pass& gl_pass::NoFog()
{
    return gl_fogenable.Enabled() ? Disable(GL_FOG) : *this;
}

gl_pass& gl_pass::PushMatrix()
{
    glPushMatrix();
    pushed_matrices++;
    return *this;
}

gl_pass& gl_pass::Switch(GLenum capability, bool on)
{
    const bool was_on = glIsEnabled(capability);
    if (was_on != on) {
        // Only real changes take an entry. A seventh in one pass makes at() throw.
        switched.at(switched_count++) = {capability, was_on};
        SetCapability(capability, on);
    }
    return *this;
}

gl_second_unit::gl_second_unit()
{
    // Needs gl_device.multitexture_available, since the entry points may be null without it. The
    // texture mode and GL_TEXTURE_2D are kept per unit, so unit 1 must be selected to set them.
    gl_device.select_texture_unit(gl_device.texture_unit1);
    SetTextureMode(GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    gl_device.select_texture_unit(gl_device.texture_unit0);
}

gl_second_unit::~gl_second_unit()
{
    gl_device.select_texture_unit(gl_device.texture_unit1);
    glDisable(GL_TEXTURE_2D);
    gl_device.select_texture_unit(gl_device.texture_unit0);
}

void gl_second_unit::Bind(int texture) const
{
    if (texture == texture_on_unit1)
        return;
    texture_on_unit1 = texture;
    gl_device.select_texture_unit(gl_device.texture_unit1);
    bind_texture(GL_TEXTURE_2D, texture);
    gl_device.select_texture_unit(gl_device.texture_unit0);
}

void GL_Place(const vec3& origin, const vec3& angles)
{
    glTranslatef(origin.x, origin.y, origin.z);
    // Vertices meet these in reverse: roll first, then pitch, then yaw, and the move last.
    glRotatef(angles[YAW], 0, 0, 1);
    glRotatef(angles[PITCH], 0, 1, 0);
    glRotatef(angles[ROLL], 1, 0, 0);
}

void GL_UploadLinear(int format, int width, int height, const void* pixels)
{
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // OpenGL's default minifying filter expects mipmaps. With just one level the texture would be
    // incomplete and would not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}
