// The datagram driver, which carries messages over the packets of a LAN driver. Private to this folder.
#pragma once

#include "net/net.h"

bool Datagram_Init();
void Datagram_Listen(bool on);
int Datagram_GetMessage(vsocket& connection);
int Datagram_SendMessage(vsocket& connection, const sizebuf& message);
int Datagram_SendUnreliable(vsocket& connection, const sizebuf& message);
bool Datagram_CanSend(vsocket& connection);
bool Datagram_CanSendUnreliable(vsocket& connection);
void Datagram_Close(vsocket& connection);
void Datagram_Shutdown();

// server_list.cpp
void Datagram_SearchForHosts(bool transmit);

// joining.cpp
vsocket* Datagram_Connect(const char* host);

// answering.cpp
vsocket* Datagram_CheckNewConnections();

// queries.cpp: `test` lists a server's players, and `test2` its rules.
void Datagram_Test_f();
void Datagram_Test2_f();

// statistics.cpp
void NET_Stats_f();
