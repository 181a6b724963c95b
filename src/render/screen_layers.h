// The pieces of a frame that only the screen update and its neighbours call.
#pragma once

// Draws everything that the next frame would show, without showing it. False when nothing can be drawn now.
bool SCR_DrawFrame();

// The 2D layers that a frame draws over the 3D view: the first case that applies, in this order.
enum class screen_layers { map_loading, prompt, loading_plaque, intermission, finale, play };

struct screen_situation {
    bool console_forced_up = false;
    bool local_server = false;
    bool prompt = false;
    bool loading_plaque = false;
    bool keys_to_game = false;
    int intermission = 0;  // an intermission_kind
};

screen_layers SCR_ChooseLayers(const screen_situation& situation);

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
