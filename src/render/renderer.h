// The 3D renderer's entry points.
#pragma once

// Registers the commands and variables and starts both particle systems. Comes after Draw_Startup.
void R_Init();

// Prepares for a map whose models the client has just loaded.
void R_NewMapReset();

// Rebuilds the skin of a player, counted from 0, in the colours of the scoreboard.
void R_TranslateSkin(int player);

// Draws what r_viewdef sees. The view and the visible list are left as they were found.
void R_RenderView();
