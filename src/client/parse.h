// The reading of the server's messages from net_message.
#pragma once

#include <vector>

#include "core/message.h"

// Applies every message in net_message. Whatever is wrong with them ends the game and no more.
void CL_ParseServerMessage();

// These end the game when the message has run out, so that what they give can be used as an index.
void CL_CheckRead();
int CL_ReadByte();

// Runs a console command in the middle of the parsing.
void CL_ExecuteWhileParsing(const char* command);

// Puts net_message and its reading position back at the end of the scope.
class saved_message {
public:
    saved_message() : bytes(net_message.data, net_message.data + net_message.cursize), reader(msg_reader) {}
    saved_message(const saved_message&) = delete;
    saved_message& operator=(const saved_message&) = delete;
    ~saved_message();

private:
    std::vector<byte> bytes;
    message_reader reader;
};

// The readers of the longer messages, called after the message's number.
void CL_ReadServerInfo();
void CL_ReadClientData();
void CL_ParseModel(int first_flags);
void CL_ParseBaseline();
void CL_AddStaticEntity();
void CL_AddStaticEntityAlpha();
