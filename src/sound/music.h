// Background music from the tracker modules in the game's soundtrack folder. Private to this folder.
#pragma once

void S_InitMusic();
void S_ShutdownMusic();

// Once per mixing step: keeps the output fed, and starts a module again that has ended or was interrupted.
void S_UpdateMusic();

// Interrupts the module.
void S_StopMod();

void S_PlayMod_f();
void S_SetModVolume_f();

// Changes to the module that `smodname` names.
void S_ResetMod_f();

// Stops the music for good.
void S_StopMod_f();
