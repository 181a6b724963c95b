// The sound variables.
#include "sound/variables.h"

#include "sound/sound.h"

// Defines the sound variables with their defaults and registers them in one call. The ones other
// code reads are declared in sound.h and variables.h.
cvar bgmvolume{.name = "bgmvolume", .string = "1", .archive = true};
cvar volume{.name = "volume", .string = "0.7", .archive = true};
cvar nosound{.name = "nosound", .string = "0"};
cvar precache{.name = "precache", .string = "1"};
cvar loadas8bit{.name = "loadas8bit", .string = "0"};
cvar ambient_level{.name = "ambient_level", .string = "0.3"};
cvar ambient_fade{.name = "ambient_fade", .string = "100"};
cvar snd_noextraupdate{.name = "snd_noextraupdate", .string = "0"};
cvar snd_show{.name = "snd_show", .string = "0"};
// The console name begins with an underscore that the C++ name lacks.
cvar snd_mixahead{.name = "_snd_mixahead", .string = "0.1", .archive = true};
cvar smodname{.name = "smodname", .string = "vorlasta.uni", .archive = true};
// ApplyVolume clamps this to 0 to 1, so a value set directly at the console cannot exceed full
// volume.
cvar smodvolume{.name = "smodvolume", .string = "1", .archive = true};

namespace {

// Has no effect; scripts may set it.
cvar bgmbuffer{.name = "bgmbuffer", .string = "4096"};

}  // namespace

// A variable added above must be listed here too, or the console will not know it.
void S_RegisterVariables()
{
    Cvar_RegisterVariables({&bgmvolume, &volume, &nosound, &precache, &loadas8bit, &bgmbuffer, &ambient_level,
                            &ambient_fade, &snd_noextraupdate, &snd_show, &snd_mixahead, &smodname, &smodvolume});
}
