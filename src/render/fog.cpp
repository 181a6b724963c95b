// Fog: that of liquids, and that of the map.
#include "render/fog.h"

#include "client/dust.h"
#include "core/resources/hull.h"
#include "render/gl_state.h"
#include "render/variables.h"

namespace {

constexpr float LIQUID_FOG_DENSITY = 0.0009f;

// Contents without a case of their own, water among them, get the default colour.
vec3 LiquidFogColor(int contents)
{
    switch (contents) {
    case CONTENTS_LAVA: return {1, 0.314f, 0};
    case CONTENTS_SLIME: return {0.039f, 0.738f, 0.333f};
    default: return {0.439f, 0.284f, 0.0088f};
    }
}

void EnableFog(GLint mode, const vec3& color)
{
    const float components[] = {color.x, color.y, color.z, 1};
    glFogi(GL_FOG_MODE, mode);
    glFogfv(GL_FOG_COLOR, components);
    glEnable(GL_FOG);
}

}  // namespace

vec3 R_FogColor()
{
    return {gl_fogred.value, gl_foggreen.value, gl_fogblue.value};
}

void R_SetLiquidFog(int contents)
{
    // Solid is handled like empty. R_SetDistanceFog then either sets the map's fog or turns GL_FOG
    // off, and so also ends the fog that a liquid left on in an earlier scene.
    if (contents == CONTENTS_EMPTY || contents == CONTENTS_SOLID) {
        R_SetDistanceFog();
        if (r_autodust.Enabled())
            Cvar_Set(r_autodust, "0");
        return;
    }
    Cvar_Set(r_autodust, "1");
    // The GL_EXP mode reads only the density, so whatever start and end the map's fog has set play
    // no part here. GL_LINEAR in turn ignores the density.
    glFogf(GL_FOG_DENSITY, LIQUID_FOG_DENSITY);
    EnableFog(GL_EXP, LiquidFogColor(contents));
}

void R_SetDistanceFog()
{
    if (!gl_fogenable.Enabled()) {
        glDisable(GL_FOG);
        return;
    }
    glFogf(GL_FOG_START, gl_fogstart.value);
    glFogf(GL_FOG_END, gl_fogend.value);
    EnableFog(GL_LINEAR, R_FogColor());
}
