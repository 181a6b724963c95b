// The search for servers, and the list of those that answered.
#pragma once

#include <array>

#include "platform/sockets.h"

constexpr int SERVER_LIST_SIZE = 8;

struct server_list_entry_t {
    char name[16] = "";  // unique in the list
    char map[16] = "";
    char connect_name[32] = "";  // what to give `connect`
    int users = 0;
    int max_users = 0;  // 0 when the server did not say
    int driver = 0;
    int lan_driver = 0;
    net_address address;
};

// A search takes 1.5 s of NET_Poll calls. `silent` and `local` are set before one starts and last until it ends.
struct server_list_t {
    std::array<server_list_entry_t, SERVER_LIST_SIZE> entries;
    int count = 0;
    bool in_progress = false;
    bool silent = false;  // nothing is printed
    bool local = true;    // the server of this process takes part

    std::span<server_list_entry_t> Found() { return std::span(entries).first(count); }
};

extern server_list_t server_list;

// Empties the list and starts a search, unless one is running.
void NET_Slist_f();

// The entry of that name, ignoring case, or null.
const server_list_entry_t* NET_FindListedServer(std::string_view name);

void NET_PrintSlistHeader();

// The entries that were added since the last call or the header.
void NET_PrintSlist();
void NET_PrintSlistEnd();
