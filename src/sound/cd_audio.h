// Music from the tracks of an audio CD.
#pragma once

// False when there is no drive, or no use for one.
bool CDAudio_Init();
void CDAudio_Shutdown();

// A track that the disc does not have, such as 0, stops the music.
void CDAudio_Play(int track, bool looping);
void CDAudio_Stop();
void CDAudio_Pause();
void CDAudio_Resume();

// Once a frame: follows `bgmvolume`.
void CDAudio_Update();
