// The pieces of a frame that only the screen update and its neighbours call.
#pragma once

// Draws everything that the next frame would show, without showing it. False when nothing can be drawn now.
bool SCR_DrawFrame();

void SCR_InitScreenshotCommands();
void SCR_InitCenterPrint();

// Counts the centre print's time down, and draws it while some is left.
void SCR_UpdateCenterText();

// True while the yes/no prompt wants its layer drawn.
bool SCR_ModalActive();
void SCR_DrawModalText();

// Times the frame that is about to be drawn.
void SCR_SampleFPS();
void SCR_DrawFPS();

// The scrollback and the input line, in a console that many pixels high.
void Con_DrawConsole(int lines);

// The recent lines and the chat line, over the game.
void Con_DrawNotify();
