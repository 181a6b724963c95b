// Specks of dust that rise slowly at a distance from the eye.
#include "client/dust.h"

#include <algorithm>

#include "client/state.h"
#include "core/random.h"
#include "render/gl_state.h"
#include "render/view.h"

cvar r_autodust{.name = "r_autodust", .string = "0"};
cvar r_dustspeed{.name = "r_dustspeed", .string = "1"};

namespace {

constexpr int DUST_RANGE = 4096;
constexpr float RISE_INTERVAL = 0.01f;
constexpr vec3 DUST_COLOR{0.86f, 0.86f, 0.86f};
constexpr float DUST_ALPHA = 0.8f;

// Specks are drawn larger in a view that is narrower than this.
constexpr int REFERENCE_WIDTH = 800;

struct dust_speck {
    vec3 position;
    float distance = 0;  // from the eye
    float rise_time = 0;
    bool placed = false;
};
std::array<dust_speck, 1024> specks;

float RandomComponent()
{
    constexpr int SPREAD = 1024;
    return static_cast<float>(COM_Rand() % (2 * SPREAD) - SPREAD);
}

// Somewhere in the outer half of the range.
void Place(dust_speck& speck)
{
    const vec3 direction = VectorNormalized({RandomComponent(), RandomComponent(), RandomComponent()});
    speck.distance = static_cast<float>(COM_Rand() % DUST_RANGE + DUST_RANGE) / 2;
    speck.position = r_viewdef.origin + direction * speck.distance;
    speck.placed = true;
}

void Rise(dust_speck& speck)
{
    speck.distance = VectorLength(speck.position - r_viewdef.origin);
    speck.placed = speck.distance <= DUST_RANGE;
    if (speck.rise_time < cl.time) {
        speck.position.z += r_dustspeed.value;
        speck.rise_time = static_cast<float>(cl.time) + RISE_INTERVAL;
    }
}

// In whole pixels, which is all that an unsmoothed point can have.
int PointSize(float distance, int largest)
{
    return std::max(Truncate((DUST_RANGE - distance) / DUST_RANGE * static_cast<float>(largest) + 0.5f), 1);
}

}  // namespace

void AutoDust_Reset()
{
    specks.fill({.rise_time = static_cast<float>(cl.time)});
}

void AutoDust_Update()
{
    if (!r_autodust.Enabled())
        return;
    for (dust_speck& speck : specks) {
        if (speck.placed)
            Rise(speck);
        else
            Place(speck);
    }
}

void AutoDust_Draw()
{
    if (!r_autodust.Enabled())
        return;
    gl_pass pass;
    pass.Untextured().Color(DUST_COLOR, DUST_ALPHA);

    const int largest = 2 * (REFERENCE_WIDTH / std::max(r_viewdef.rect.width, 1));
    for (int size = PointSize(0, largest); size > 0; size--) {
        glPointSize(static_cast<float>(size));
        glBegin(GL_POINTS);
        for (const dust_speck& speck : specks) {
            if (speck.placed && PointSize(speck.distance, largest) == size)
                GL_Vertex(speck.position - r_viewdef.origin);
        }
        glEnd();
    }
}
