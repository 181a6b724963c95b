// The report on processor and driver, the choice of extensions, and the state that drawing starts from.
#include "render/gl_device.h"

#include <string_view>

#include "client/dust.h"
#include "core/arguments.h"
#include "core/console.h"
#include "core/error.h"
#include "core/resources/texture_binding.h"
#include "platform/memory.h"
#include "platform/processor.h"
#include "platform/window.h"
#include "server/vm/extensions.h"

gl_device_t gl_device;

namespace {

struct multitexture_extension {
    const char* name;
    const char* message;
    const char* tex_coord_entry;
    const char* select_unit_entry;
    GLenum first_unit;
};

// Tried in this order, so the ARB extension is preferred. The space that ends each name belongs to
// the search, and keeps a longer name with the same beginning from matching.
constexpr multitexture_extension MULTITEXTURE_EXTENSIONS[] = {
    {"GL_ARB_multitexture ", "&f9001 GL_ARB_multitexture enabled &r \n\n", "glMultiTexCoord2fARB", "glActiveTextureARB",
     0x84C0},
    {"GL_SGIS_multitexture ", "&f9001 GL_SGIS_multitexture enabled\n\n &r", "glMTexCoord2fSGIS", "glSelectTextureSGIS",
     0x835E},
};

// Takes the function's type from the pointer it fills. The pointer is written even on failure, and
// is null then.
template <typename Function>
bool FindEntryPoint(Function*& entry, const char* name)
{
    entry = reinterpret_cast<Function*>(Sys_GLProcAddress(name));
    return entry != nullptr;
}

// glGetString may return null, for instance without a current context, so callers test the result
// before they use it.
const char* DriverText(GLenum which)
{
    return reinterpret_cast<const char*>(glGetString(which));
}

bool HasExtension(const char* name)
{
    const char* extensions = DriverText(GL_EXTENSIONS);
    return extensions && std::string_view(extensions).find(name) != std::string_view::npos;
}

void ReportProcessor()
{
    const processor_info processor = Sys_DetectCPU();
    if (processor.has_time_stamp_counter)
        Con_Printf("\nCPU Speed: %d MHz\n", Sys_MeasureCPUSpeed());
    Con_Printf("Advanced Detection...\n - - -\n");
    Con_Printf("CPU Family: %i\n", processor.family);
    Con_Printf("CPU Vendor: %s\n", processor.vendor.c_str());
    // Dividing before the cast keeps a large total within the range of an int.
    Con_Printf("Memory:       %i Kb \n\n", static_cast<int>(Sys_PhysicalMemory().total / 1024));
    Con_Printf("Detecting CPU extensions:\n");
    for (const auto& [present, line] : {std::pair{processor.has_3dnow, " *3DNow detected\n"},
                                        {processor.has_extended_3dnow, " *3DNow extensions detected\n"},
                                        {processor.has_mmx, " *MMX detected\n"},
                                        {processor.has_extended_mmx, " *MMX extensions detected\n"}}) {
        if (present)
            Con_Printf("%s", line);
    }
}

void ReportDriver()
{
    if (const char* vendor = DriverText(GL_VENDOR))
        Con_Printf("\nGL_VENDOR: %s\n", vendor);
    if (const char* renderer = DriverText(GL_RENDERER))
        Con_Printf("GL_RENDERER: %s\n", renderer);
    if (const char* version = DriverText(GL_VERSION))
        Con_Printf("GL_VERSION: %s\n\n", version);
    if (const char* extensions = DriverText(GL_EXTENSIONS))
        Con_Printf("GL_EXTENSIONS:\n%s\n", extensions);
    if (pr_extensions)
        Con_Printf("\nVXE extensions: %s\n", pr_extensions);
}

void GL_CheckTextureObjects()
{
    // The -gl11 parameter skips the extension and takes the entry point of OpenGL 1.1. Either way
    // bind_texture has to be filled here, before anything binds a texture through it.
    if (HasExtension("GL_EXT_texture_object") && !COM_CheckParm("-gl11")) {
        if (!FindEntryPoint(bind_texture, "glBindTextureEXT"))
            Sys_Error("GetProcAddress for BindTextureEXT failed");
    } else if (!FindEntryPoint(bind_texture, "glBindTexture")) {
        Sys_Error("No texture objects!");
    }
}

void GL_CheckMultitexture()
{
    if (COM_CheckParm("-nomtex")) {
        Con_Printf("&f9001 Multitexture Disabled\n\n &r");
        return;
    }
    for (const multitexture_extension& extension : MULTITEXTURE_EXTENSIONS) {
        // Both entry points are needed. When the second is missing, the first stays filled
        // although multitexture_available is false, so callers must test that flag and not the
        // pointers. The next extension tried overwrites both.
        if (HasExtension(extension.name) && FindEntryPoint(gl_device.multi_tex_coord, extension.tex_coord_entry) &&
            FindEntryPoint(gl_device.select_texture_unit, extension.select_unit_entry)) {
            Con_Printf("%s", extension.message);
            gl_device.multitexture_available = true;
            gl_device.texture_unit0 = extension.first_unit;
            // The units are numbered in sequence, so 0x84C0 is followed by 0x84C1.
            gl_device.texture_unit1 = extension.first_unit + 1;
            return;
        }
    }
    Con_Printf("\n&f9001 Multitexture Not Found\n &r");
}

void SetRestingState()
{
    glLineWidth(2);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glClearColor(0, 0, 0, 0);
    // By OpenGL's default, counter-clockwise polygons are front faces. Culling those means that
    // polygons must be wound clockwise, as seen by the viewer, to appear.
    glCullFace(GL_FRONT);
    // Has no effect until a pass enables the alpha test, and then drops only fully transparent
    // pixels.
    glAlphaFunc(GL_GREATER, 0);
    // Equal depth passes, so a second pass over the same geometry can draw on top of the first.
    // GL_LESS would reject it.
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_SMOOTH);
    // The destructor of gl_pass restores this same function, so the two must be changed together.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // These four parameters belong to the texture bound at this moment, not to textures bound
    // later.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Only the mode is chosen here. Coordinates are generated once a pass enables GL_TEXTURE_GEN_S
    // and GL_TEXTURE_GEN_T.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    // A new gl_pass assumes REPLACE and makes no call when asked for it, so another mode here
    // would go unnoticed.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    for (const GLenum capability : {GL_TEXTURE_2D, GL_DITHER, GL_CULL_FACE, GL_BLEND})
        glEnable(capability);
    glDisable(GL_ALPHA_TEST);
}

}  // namespace

void GL_InitDevice()
{
    // The reports come before the checks, so the driver's details are already on the console if a
    // check ends in an error.
    ReportProcessor();
    ReportDriver();
    GL_CheckTextureObjects();
    GL_CheckMultitexture();
    SetRestingState();
    Con_Printf("Forcing glFinish\n");
    // Waits until the driver has carried out all commands given so far.
    glFinish();
    AutoDust_Reset();
}
