// The parameters and the result of a call, in the globals of the current progset. Parameters count from 0.
#pragma once

#include <cstring>

#include "server/vm/edict.h"

// T is float, vec3, entity_t or function_t.
template <typename T>
T PR_Parm(int parm)
{
    T value;
    std::memcpy(static_cast<void*>(&value), &pr_globals->call_words[ParmWord(parm)], sizeof value);
    return value;
}

template <typename T>
void PR_SetParm(int parm, const T& value)
{
    std::memcpy(&pr_globals->call_words[ParmWord(parm)], &value, sizeof value);
}

template <typename T>
void PR_Return(const T& value)
{
    std::memcpy(&pr_globals->call_words[RETURN_WORD], &value, sizeof value);
}

inline float PR_ParmFloat(int parm)
{
    return PR_Parm<float>(parm);
}

inline int PR_ParmInt(int parm)
{
    return Truncate(PR_ParmFloat(parm));
}

inline vec3 PR_ParmVector(int parm)
{
    return PR_Parm<vec3>(parm);
}

inline edict_t* PR_ParmEntity(int parm)
{
    return PR_Entity(PR_Parm<entity_t>(parm));
}

const char* PR_ParmString(int parm);

// Passes a copy of the text, cut to 199 characters, that lasts until this parameter is next set so.
void PR_SetParmString(int parm, std::string_view text);

inline void PR_ReturnFloat(float value)
{
    PR_Return(value);
}

inline edict_t* PR_Self()
{
    return PR_Entity(pr_globals->self);
}
