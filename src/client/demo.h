// Demos: recording the server's messages, and playing them back in place of a connection.
#pragma once

// Puts the next message, from the demo or from the network, into net_message. The result is that of NET_GetMessage.
int CL_GetMessage();

void CL_EndDemoPlayback();

// Finishes the demo that is being recorded.
void CL_StopRecording();

// True while a demo plays backwards.
bool CL_IsRewinding();

void CL_Record_f();
void CL_Stop_f();
void CL_PlayDemo_f();
void CL_TimeDemo_f();
