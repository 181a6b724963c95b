// The sound variables that only this folder reads.
#pragma once

#include "core/cvar.h"

extern cvar nosound, precache, loadas8bit, ambient_level, ambient_fade, snd_noextraupdate, snd_show, snd_mixahead;
extern cvar smodname, smodvolume;

void S_RegisterVariables();
