// Pictures and texts that the game places on the screen and addresses by tag.
#pragma once

#include <string_view>

#include "core/math.h"
#include "server/vm/upcalls.h"

// The readers of the screen-picture messages, called after the message's number.
void SCR_ParseShowPic();          // svc_showlmp
void SCR_ParseHidePic();          // svc_hidelmp
void SCR_ParseShowPicAligned();   // svc_showlmpalign
void SCR_ParseShowPicExtended();  // svc_showlmpext
void SCR_ParseMovePic();          // svc_movelmp
void SCR_ParseUpdatePic();        // svc_updatelmp

void SCR_DrawScreenPics();
void SCR_ClearScreenPics();

// These show for one frame. A position is x, y and the anchor's number.
void HUD_QueueText(const vec3& position, float value, std::string_view text);
void HUD_AddPictureEntitySlot(const vec3& position, float alpha, std::string_view path);

void HUD_Load_f();
void HUD_Unload_f();
void HUD_List_f();
