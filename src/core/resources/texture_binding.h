// The texture bound to unit 0. Uploads and drawing alike bind through here, so that a repeated bind can be skipped.
#pragma once

// The driver's entry point, which the device set-up chooses.
extern void (*bind_texture)(unsigned target, unsigned texture);

void GL_Bind(int texture);
