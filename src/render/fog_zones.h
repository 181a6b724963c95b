// Fog zones: regions of a map whose fog is kept in small scripts, and the fade of the map's fog to a zone's.
#pragma once

// Moves the fog one step towards the zone's, and ends the fade when it is there.
void R_FadeZoneFog();

void R_LoadZone_f();
void R_SaveZone_f();
void R_PrintZone_f();
void R_AutoToZone_f();
