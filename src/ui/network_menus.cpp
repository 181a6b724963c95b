// The way into a network game: multiplayer, network choice, LAN configuration, server search and server list.
#include <algorithm>

#include "core/command.h"
#include "core/host_state.h"
#include "core/text.h"
#include "net/net.h"
#include "net/server_list.h"
#include "ui/menu_drawing.h"
#include "ui/menu_screen.h"

namespace {

// Leads from the multiplayer menu through the choice of network and the LAN settings to a
// connection, a server search or the options for a new game. The row chosen in the multiplayer
// menu is kept as the record of whether the player joins or starts a game, and the later screens
// ask Joining for it. The Menu_Open functions at the end prepare the state that their screens rely
// on, so those screens have to be entered through them. The search moves forward as it is drawn,
// and it goes on by itself to the server list or back to the LAN screen.
constexpr int STATUS_Y = 148;

// The availability flag and the address are held by pointer, so the constant table shows their
// values at the time of drawing.
struct network_row {
    const char* name;
    const bool* available;
    const char* address;
    const char* picture;
    const char* dim_picture;
    int picture_y;
    menu_message help;
};

// These are indices into NETWORKS and must keep its order.
enum { IPX_ROW, TCPIP_ROW };

constexpr network_row NETWORKS[] = {
    {"IPX",
     &ipx_available,
     my_ipx_address,
     "gfx/netmen3.lmp",
     "gfx/dim_ipx.lmp",
     70,
     {" Novell network LANs    ", " or Windows 95 DOS-box. ", "", "(LAN=Local Area Network)"}},
    {"TCP/IP",
     &tcpip_available,
     my_tcpip_address,
     "gfx/netmen4.lmp",
     "gfx/dim_tcp.lmp",
     89,
     {" Commonly used to play  ", " over the Internet, but ", " also used on a Local   ", " Area Network.          "}},
};

// Puts the dot beside the network pictures: row 2 is at y 72 and row 3 at 92, next to pictures at
// 70 and 89.
constexpr int FIRST_NETWORK_DOT_ROW = 2;
constexpr int NETWORK_HELP_Y = 134;

// The address row comes last so that it can be left out by passing a smaller row count when a game
// is started rather than joined.
enum { PORT_ROW, PROCEED_ROW, ADDRESS_ROW, LAN_ROW_COUNT };

constexpr int LAN_ROW_Y[LAN_ROW_COUNT] = {72, 92, 124};
constexpr int MAX_PORT = 65535;
constexpr int MAX_PORT_DIGITS = 5;
constexpr int MAX_ADDRESS_LENGTH = 21;

constexpr double EMPTY_SEARCH_SECONDS = 3;

int network_cursor = IPX_ROW;

std::optional<int> lan_cursor;  // nothing until the screen is first opened
int lan_port = 0;
std::string join_address;

// Empty until a drawing finds that the search is over.
std::optional<double> search_end_time;
int server_cursor = 0;

bool AnyNetwork()
{
    return ipx_available || tcpip_available;
}

// Stops here when there is no network at all, because SkipMissingNetwork counts on at least one.
void ChooseNetwork()
{
    if (AnyNetwork())
        Menu_OpenNetwork();
}

constexpr std::array MULTIPLAYER_ACTIONS{ChooseNetwork, ChooseNetwork, Menu_Setup_f};
picture_menu multiplayer_menu{MULTIPLAYER_TITLE, "gfx/mp_menu.lmp", MULTIPLAYER_ACTIONS, Menu_Main_f};

// The first row joins a game, the second starts one.
bool Joining()
{
    return multiplayer_menu.cursor == 0;
}

void DrawMultiplayer()
{
    Menu_DrawPictureMenu(multiplayer_menu);
    if (!AnyNetwork())
        Menu_DrawText(52, STATUS_Y, "No Communications Available");
}

void DrawNetwork()
{
    Menu_DrawPlaqueAndTitle(MULTIPLAYER_TITLE);
    for (const network_row& network : NETWORKS)
        Menu_DrawPic(PICTURE_ROWS_X, network.picture_y, *network.available ? network.picture : network.dim_picture);
    Menu_DrawMessage(NETWORK_HELP_Y, NETWORKS[network_cursor].help);
    Menu_DrawDot(FIRST_NETWORK_DOT_ROW + network_cursor);
}

// With two networks, one step is enough to leave a missing one, since the cursor goes round to the
// other.
void SkipMissingNetwork()
{
    if (!*NETWORKS[network_cursor].available)
        Menu_MoveCursor(K_DOWNARROW, network_cursor, std::size(NETWORKS));
}

void NetworkKey(int key)
{
    if (key == K_ENTER)
        Menu_OpenLan();
    else if (key == K_ESCAPE)
        Menu_Open(MULTIPLAYER_SCREEN);
    else if (Menu_MoveCursor(key, network_cursor, std::size(NETWORKS)))
        SkipMissingNetwork();
}

void DrawLan()
{
    const network_row& network = NETWORKS[network_cursor];
    const int left = Menu_DrawPlaqueAndTitle(MULTIPLAYER_TITLE);
    // Everything is laid out from the title's left edge, so it shifts with the width of that
    // picture.
    const int label_x = left + GLYPH_SIZE;
    const int value_x = left + 10 * GLYPH_SIZE;
    const int address_x = left + 3 * GLYPH_SIZE;
    const std::string port_text = std::to_string(lan_port);

    Menu_DrawAltText(left, FIRST_ROW_Y, COM_TempFormat("%s - %s", Joining() ? "Join Game" : "New Game", network.name));
    Menu_DrawAltText(label_x, 52, "Address:");
    Menu_DrawAltText(value_x, 52, network.address);
    Menu_DrawAltText(label_x, LAN_ROW_Y[PORT_ROW], "Port");
    Menu_DrawField(value_x, LAN_ROW_Y[PORT_ROW], MAX_PORT_DIGITS + 1, port_text);
    if (Joining()) {
        Menu_DrawAltText(label_x, LAN_ROW_Y[PROCEED_ROW], "Search for local games...");
        Menu_DrawAltText(label_x, LAN_ROW_Y[ADDRESS_ROW] - 2 * GLYPH_SIZE, "Join game at:");
        Menu_DrawField(address_x, LAN_ROW_Y[ADDRESS_ROW], MAX_ADDRESS_LENGTH + 1, join_address);
    } else {
        Menu_DrawField(label_x + GLYPH_SIZE, LAN_ROW_Y[PROCEED_ROW], 2, "OK");
    }

    // Menu_OpenLan gives lan_cursor a value before this screen is drawn or gets a key, which the
    // dereference here and in LanKey needs.
    Menu_DrawCursor(left, LAN_ROW_Y[*lan_cursor]);
    if (lan_cursor == PORT_ROW)
        Menu_DrawTextCursor(value_x, LAN_ROW_Y[PORT_ROW], port_text);
    else if (lan_cursor == ADDRESS_ROW)
        Menu_DrawTextCursor(address_x, LAN_ROW_Y[ADDRESS_ROW], join_address);
    Menu_DrawText(label_x, STATUS_Y, menu_return_reason);
}

// The port is edited as a number. Typing 1 after 2600 gives 26001; another digit would pass 65535
// and is ignored, and Backspace divides by ten back to 2600. Since the port never exceeds the
// limit, the product cannot overflow.
void EditPort(int key)
{
    if (key == K_BACKSPACE)
        lan_port /= 10;
    else if (key >= '0' && key <= '9' && lan_port * 10 + (key - '0') <= MAX_PORT)
        lan_port = lan_port * 10 + (key - '0');
}

void ProceedFromLan()
{
    menu_entersound = true;
    // Queued ahead of the connect command that Menu_Connect may add, so the demo stops first.
    Cbuf_AddText("stopdemo\n");
    // Set before the ways part, so that joining, searching and starting a game all go ahead with
    // the port entered here.
    net_hostport = lan_port;

    if (lan_cursor == ADDRESS_ROW)
        Menu_Connect(join_address.c_str());
    else if (Joining())
        Menu_OpenSearch();
    else
        Menu_OpenGameOptions();
}

void LanKey(int key)
{
    // When starting a game the count is ADDRESS_ROW, which is 2, so the cursor goes round between
    // the port and OK.
    if (Menu_MoveCursor(key, *lan_cursor, Joining() ? LAN_ROW_COUNT : ADDRESS_ROW))
        return;

    if (key == K_ESCAPE)
        Menu_OpenNetwork();
    else if (lan_cursor == PORT_ROW)
        EditPort(key);
    else if (key == K_ENTER)
        ProceedFromLan();
    else if (lan_cursor == ADDRESS_ROW)
        Menu_EditField(key, join_address, MAX_ADDRESS_LENGTH);
}

void OpenServerList()
{
    Menu_Open(SERVER_LIST_SCREEN);
    Menu_ForgetConnection();
    server_cursor = 0;
    // Sorted in place, because the rows are drawn from Found() but chosen by index from the
    // entries, and both must agree. The string_view makes the names compare by their text rather
    // than by address.
    std::ranges::sort(server_list.Found(), {},
                      [](const server_list_entry_t& entry) { return std::string_view(entry.name); });
}

void DrawSearch()
{
    Menu_DrawTitle(MULTIPLAYER_TITLE);
    Menu_DrawField(116, 40, 12, "Searching...");
    // Each drawing polls the network once, which is what carries the search on while this screen
    // is up.
    if (server_list.in_progress) {
        NET_Poll();
        return;
    }

    // Taken once, at the first drawing after the end, so an empty result stays readable: a search
    // that ends at 10 seconds returns to the LAN screen at 13.
    if (!search_end_time)
        search_end_time = host_state.real_time;
    if (server_list.count > 0) {
        OpenServerList();
        return;
    }
    Menu_DrawText(72, 64, "No Vexal servers found");
    if (host_state.real_time - *search_end_time >= EMPTY_SEARCH_SECONDS)
        Menu_OpenLan();
}

// A `connect` or `slist` can rebuild the list under the screen.
void KeepCursorInList()
{
    // A cursor of 5 in a list of 3 becomes 2. For an empty list the minimum is -1, which the outer
    // maximum lifts to 0.
    server_cursor = std::max(std::min(server_cursor, server_list.count - 1), 0);
}

void DrawServerList()
{
    KeepCursorInList();
    Menu_DrawTitle(MULTIPLAYER_TITLE);
    for (int row = 0; const server_list_entry_t& entry : server_list.Found()) {
        const char* players = entry.max_users != 0 ? COM_TempFormat(" %2u/%2u", entry.users, entry.max_users) : "";
        // Name and map are each padded and cut to 15 characters, which keeps the columns straight.
        // A server with no maximum of users gets no player count.
        Menu_DrawAltText(LABEL_X, Menu_RowY(row++),
                         COM_TempFormat("%-15.15s %-15.15s%s", entry.name, entry.map, players));
    }
    Menu_DrawCursor(0, Menu_RowY(server_cursor));
    Menu_DrawText(LABEL_X, STATUS_Y, menu_return_reason);
}

void ServerListKey(int key)
{
    // The list may have changed since it was last drawn, so the cursor is brought into range again
    // before it is used as an index.
    KeepCursorInList();
    if (key == K_ESCAPE) {
        Menu_OpenLan();
    } else if (key == K_SPACE) {
        Menu_OpenSearch();
    } else if (key == K_ENTER && server_list.count > 0) {
        // Played directly, as Menu_Connect closes the menus before a drawing could do it.
        S_LocalSound(MENU_ENTER_SOUND);
        Menu_Connect(server_list.entries[server_cursor].connect_name);
    } else {
        Menu_MoveListCursor(key, server_cursor, server_list.count);
    }
}

}  // namespace

const menu_screen MULTIPLAYER_SCREEN{DrawMultiplayer, [](int key) { Menu_PictureMenuKey(multiplayer_menu, key); }};
const menu_screen NETWORK_SCREEN{DrawNetwork, NetworkKey};
const menu_screen LAN_SCREEN{DrawLan, LanKey};
// Keys do nothing during a search, but Menu_Key calls the handler without a test, so an empty one
// stands here instead of null.
const menu_screen SEARCH_SCREEN{DrawSearch, [](int) {}};
const menu_screen SERVER_LIST_SCREEN{DrawServerList, ServerListKey};

void Menu_OpenNetwork()
{
    Menu_Open(NETWORK_SCREEN);
    // The cursor starts on IPX, which may be missing while TCP/IP is there.
    SkipMissingNetwork();
}

void Menu_OpenLan()
{
    Menu_Open(LAN_SCREEN);
    // Entering the screen this way drops an old failure message. After a failed connection
    // Menu_ConnectFinished shows the screen without coming through here, so its message is kept.
    Menu_ForgetConnection();
    // Only the first opening picks a row; later ones keep the player's, except for the address
    // row, which does not exist when starting a game.
    if (!lan_cursor)
        lan_cursor = network_cursor == TCPIP_ROW ? ADDRESS_ROW : PROCEED_ROW;
    if (!Joining() && lan_cursor == ADDRESS_ROW)
        lan_cursor = PROCEED_ROW;
    // Goes back to the default at each opening, so a port typed earlier is not kept.
    lan_port = std::clamp(net_default_hostport, 0, MAX_PORT);
}

void Menu_OpenSearch()
{
    Menu_Open(SEARCH_SCREEN);
    // Undoes what Menu_Open has just set, so the search itself opens without the enter sound.
    menu_entersound = false;
    // An end time left over from an earlier search would send an empty result back to the LAN
    // screen too early.
    search_end_time.reset();
    server_list.silent = true;
    server_list.local = false;
    NET_Slist_f();
}
