// A client's move: its view angles, movement, buttons and impulse.
#include "server/client_moves.h"

#include <cmath>

#include "net/net.h"
#include "server/server.h"
#include "server/variables.h"

namespace {

// Reads one move in a fixed order: time, three angles, three speeds, buttons, impulse. The time
// gives a ping sample, the speeds go to the client's command and the rest to its entity. Each
// value is read even if it is then ignored, as a skipped read would shift those that follow.
constexpr int FIRST_EXTRA_BUTTON_BIT = 2;

// Whole turns are taken off, since game logic tends to do that in a loop.
void ReadViewAngles(vec3& view_angle)
{
    const vec3 angles = impaim.Enabled() ? vec3{MSG_ReadFloat(), MSG_ReadFloat(), MSG_ReadFloat()} : MSG_ReadAngles();
    if (!VectorIsFinite(angles))
        return;
    // The sign is kept: -725 becomes -5.
    for (int axis = 0; axis < 3; axis++)
        view_angle[axis] = std::fmod(angles[axis], 360.0f);
}

void ReadButtons(edict_t* player)
{
    const int buttons = MSG_ReadByte();
    player->fields.button0 = buttons & BUTTON_ATTACK ? 1 : 0;
    player->fields.button2 = buttons & BUTTON_JUMP ? 1 : 0;
    int bit = FIRST_EXTRA_BUTTON_BIT;
    // The first extra field tests bit 2, so a byte of 4 sets it to 1.
    for (const optional_field<float>& field : pr_fields.buttons)
        field.Set(player, buttons >> bit++ & 1 ? 1 : 0);
}

}  // namespace

void SV_ReadClientMove(client_t& client)
{
    client.ping_times[client.ping_count++ % PING_TIME_COUNT] = static_cast<float>(sv.time) - MSG_ReadFloat();
    ReadViewAngles(client.edict->fields.view_angle);
    for (float* move : {&client.command.forward_move, &client.command.side_move, &client.command.up_move})
        *move = static_cast<float>(MSG_ReadShort());
    ReadButtons(client.edict);
    // A 0 leaves an earlier impulse standing instead of wiping it.
    if (const int impulse = MSG_ReadByte(); impulse > 0)
        client.edict->fields.impulse = static_cast<float>(impulse);
}
