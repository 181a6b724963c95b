// The client's two records, and the clearing of everything that belongs to a level.
#include "client/state.h"

#include "client/game_logic.h"
#include "client/lights.h"
#include "client/static_fx.h"
#include "client/temp_entities.h"
#include "client/triggers.h"
#include "core/keys.h"
#include "core/resources/upcalls.h"
#include "core/upcalls.h"
#include "render/sky.h"

// Holds the connection and level records and resets the level's part: CL_ResetState replaces cl as
// a whole and empties the effect and entity tables kept elsewhere, while of cls it clears just the
// outgoing message.
clientstatic_t cls;
clientstate_t cl;

bool CL_IsConnected()
{
    return cls.state == connection_state::connected;
}

model_t* CL_WorldModel()
{
    return cl.worldmodel;
}

bool CL_EffectsRunning()
{
    return !cl.paused && key_dest == key_destination::game;
}

void CL_ResetState()
{
    // A local server keeps its level in the same memory, so clearing it here would take that level
    // away from the running server.
    if (!SV_IsActive())
        Host_ClearMemory();
    CL_ResetHealthTrigger();

    cl = {};
    SZ_Clear(cls.message);
    CL_ClearEntities();
    CL_ClearLights();
    CL_ClearTempEffects();
    CL_ClearStaticFX();
    R_ResetSkyCycle();
    CL_RunConprocHook("NewMap");
}
