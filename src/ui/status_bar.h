// The status bar, and the screens between levels.
#pragma once

void Sbar_Init();
void Sbar_Draw();
void Sbar_IntermissionOverlay();
void Sbar_FinaleOverlay();
