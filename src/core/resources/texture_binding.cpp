// The texture bound to unit 0.
#include "core/resources/texture_binding.h"

#include <GL/gl.h>

// Keeps the number last bound to GL_TEXTURE_2D, so that binding it again makes no driver call.
void (*bind_texture)(unsigned target, unsigned texture) = glBindTexture;

void GL_Bind(int texture)
{
    static int bound_texture = 0;
    if (texture != bound_texture)
        bind_texture(GL_TEXTURE_2D, texture);
    bound_texture = texture;
}
