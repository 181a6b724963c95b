// The loopback driver, which joins the client and the server of one process. Private to this folder.
#pragma once

#include "net/net.h"

constexpr const char* LOOP_HOST_NAME = "local";

// A queued record is a head (kind, 16-bit length, padding) and the message, rounded up to a multiple of the head.
constexpr int LOOP_HEAD_SIZE = 4;
constexpr int LOOP_LARGEST_RECORD = LOOP_HEAD_SIZE + NET_MAX_MESSAGE;

// Unreliable messages may fill half of the queue, so that they never crowd a reliable one out.
constexpr int LOOP_QUEUE_SIZE = 2 * LOOP_LARGEST_RECORD;

bool Loop_Init();
void Loop_Listen(bool on);
void Loop_SearchForHosts(bool transmit);
vsocket* Loop_Connect(const char* host);
vsocket* Loop_CheckNewConnections();
int Loop_GetMessage(vsocket& connection);
int Loop_SendMessage(vsocket& connection, const sizebuf& message);
int Loop_SendUnreliable(vsocket& connection, const sizebuf& message);
bool Loop_CanSend(vsocket& connection);
bool Loop_CanSendUnreliable(vsocket& connection);
void Loop_Close(vsocket& connection);
void Loop_Shutdown();
