// What game logic can learn from the client, and have it play.
#include "client/state.h"
#include "core/resources/model.h"
#include "server/vm/upcalls.h"
#include "sound/sound.h"

// Hands game logic the client's clock, statistics, models and view origin, and starts sounds on
// its behalf. Statistic and sound numbers are checked here before they index a table, and a bad
// one gives 0 or silence.
double CL_Time()
{
    return cl.time;
}

int CL_Stat(int index)
{
    return index >= 0 && index < MAX_STATS ? cl.stats[index] : 0;
}

const char* CL_LastPrecachedModel()
{
    // Searched from the end, skipping empty slots, so the highest filled one wins.
    for (auto model = cl.model_precache.rbegin(); model != cl.model_precache.rend(); ++model)
        if (*model)
            return (*model)->name;
    return "";
}

vec3 CL_ViewEntityOrigin()
{
    return CL_ViewEntity().origin;
}

void CL_StartPrecachedSound(int entity, int channel, int index, const vec3& origin, float loudness, float attenuation)
{
    if (index >= 0 && index < MAX_SOUNDS && cl.sound_precache[index])
        S_StartSound(entity, channel, cl.sound_precache[index], origin, loudness, attenuation);
}

void CL_StartSoundAtListener(const char* sample, int channel, float loudness)
{
    if (sfx_t* sound = S_PrecacheSound(sample))
        S_StartSound(cl.viewentity, channel, sound, listener_origin, loudness, 0);
}
