// The cheats and debugging aids that change a player's entity. None but vcexec works in a deathmatch.

#include "core/arguments.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/text.h"
#include "host/command_handlers.h"
#include "server/entity_kinds.h"
#include "server/game_calls.h"
#include "server/messages.h"
#include "server/vm/calls.h"
#include "server/vm/progset.h"

namespace {

// The weapons of the base game have the item bits up to this one.
constexpr float LAST_BASE_WEAPON = 64;

// Which weapons draw on a kind of ammunition in the -drovan game.
enum class weapon_family { any, base, mission_pack };

struct ammo_gift {
    char letter;
    optional_field<float> extension_fields::*own_field;  // the -drovan game's count of this kind
    float entity_fields::*shown_field;
    weapon_family weapons;
};

constexpr ammo_gift AMMO_GIFTS[] = {
    {'s', &extension_fields::ammo_shells1, &entity_fields::ammo_shells, weapon_family::any},
    {'n', &extension_fields::ammo_nails1, &entity_fields::ammo_nails, weapon_family::base},
    {'l', &extension_fields::ammo_lava_nails, &entity_fields::ammo_nails, weapon_family::mission_pack},
    {'r', &extension_fields::ammo_rockets1, &entity_fields::ammo_rockets, weapon_family::base},
    {'m', &extension_fields::ammo_multi_rockets, &entity_fields::ammo_rockets, weapon_family::mission_pack},
    {'c', &extension_fields::ammo_cells1, &entity_fields::ammo_cells, weapon_family::base},
    {'p', &extension_fields::ammo_plasma, &entity_fields::ammo_cells, weapon_family::mission_pack},
};

// The item bits of the weapons that the -selvane game numbers its own way, by how the word begins.
constexpr std::pair<const char*, int> SELVANE_WEAPONS[] = {{"6a", 1 << 16}, {"9", 1 << 23}, {"0", 1 << 7}};

// The health that `cheatme` leaves to players of these names.
constexpr std::pair<const char*, float> NAMED_CHEATERS[] = {{"cheater", -300}, {"daredevil", 1}};

constexpr float CHEAT_JUMP_SPEED = 500;

// The entity of the client that has asked for a cheat; null when the command was forwarded instead or is not allowed.
edict_t* CheatingPlayer()
{
    return Host_ForwardedToServer() || pr_globals->deathmatch != 0 ? nullptr : host_client->edict;
}

// The local cheats act on whichever entity the game logic has served last.
edict_t* CheatingSelf()
{
    return sv.active && pr_globals->deathmatch == 0 ? PR_Self() : nullptr;
}

void ToggleFlag(int flag, const char* on_text, const char* off_text)
{
    edict_t* player = CheatingPlayer();
    if (!player)
        return;
    const bool on = !SV_HasFlag(player, flag);
    (on ? SV_SetFlag : SV_ClearFlag)(player, flag);
    SV_PrintToClient("%s", on ? on_text : off_text);
}

// True when it is on now.
bool ToggleMoveType(edict_t* player, int move_type)
{
    const bool on = SV_MoveType(player) != move_type;
    player->fields.move_type = static_cast<float>(on ? move_type : MOVETYPE_WALK);
    return on;
}

// Weapons are numbered from 2.
int WeaponBit(std::string_view word)
{
    for (const auto& [prefix, bit] : SELVANE_WEAPONS) {
        if (selvane_game && word.starts_with(prefix))
            return bit;
    }
    return word[0] >= '2' ? 1 << (word[0] - '2') : 0;
}

void GiveAmmo(edict_t* player, const ammo_gift& gift, float amount)
{
    weapon_family held = weapon_family::base;
    if (drovan_game) {
        (pr_fields.*gift.own_field).Set(player, amount);
        if (player->fields.weapon > LAST_BASE_WEAPON)
            held = weapon_family::mission_pack;
    }
    if (gift.weapons == weapon_family::any || gift.weapons == held)
        player->fields.*gift.shown_field = amount;
}

std::string_view Denounce(const edict_t* cheater)
{
    const char* name = PR_String(cheater->fields.net_name);
    Con_Printf("Cheater! %s\n", name);
    return name;
}

}  // namespace

void Host_God_f()
{
    ToggleFlag(FL_GODMODE, "godmode ON\n", "godmode OFF\n");
}

void Host_Notarget_f()
{
    ToggleFlag(FL_NOTARGET, "notarget ON\n", "notarget OFF\n");
}

void Host_Noclip_f()
{
    if (edict_t* player = CheatingPlayer()) {
        noclip_active = ToggleMoveType(player, MOVETYPE_NOCLIP);
        SV_PrintToClient(noclip_active ? "noclip ON\n" : "noclip OFF\n");
    }
}

void Host_Fly_f()
{
    if (edict_t* player = CheatingPlayer())
        SV_PrintToClient(ToggleMoveType(player, MOVETYPE_FLY) ? "flymode ON\n" : "flymode OFF\n");
}

void Host_Give_f()
{
    edict_t* player = CheatingPlayer();
    if (!player)
        return;
    const char* item = Cmd_Argv(1);
    const auto amount = static_cast<float>(COM_Atoi(Cmd_Argv(2)));

    if (item[0] >= '0' && item[0] <= '9')
        player->fields.items = static_cast<float>(Truncate(player->fields.items) | WeaponBit(item));
    else if (item[0] == 'h')
        player->fields.health = amount;
    for (const ammo_gift& gift : AMMO_GIFTS) {
        if (gift.letter == item[0])
            GiveAmmo(player, gift, amount);
    }
}

void Host_VcExec_f()
{
    if (Host_ForwardedToServer() || !developer.Enabled())
        return;
    if (const progs_function_t* function = ED_FunctionNamed(Cmd_Argv(1)))
        SV_RunSlot(PR_FunctionValue(*function), host_client->edict);
    else
        Con_Printf("bad function\n");
}

void Host_CheatMe_f()
{
    edict_t* self = CheatingSelf();
    if (!self)
        return;
    const std::string_view name = Denounce(self);
    self->fields.health++;
    for (const auto& [cheater, health] : NAMED_CHEATERS) {
        if (name == cheater)
            self->fields.health = health;
    }
}

void Host_CheatJump_f()
{
    if (edict_t* self = CheatingSelf()) {
        Denounce(self);
        self->fields.velocity.z = CHEAT_JUMP_SPEED;
    }
}

void Host_TeleCheat_f()
{
    edict_t* self = CheatingSelf();
    if (!self)
        return;
    const char* name = PR_String(self->fields.net_name);
    vec3& origin = self->fields.origin;
    if (const vec3 mark{telecheat_x.value, telecheat_y.value, telecheat_z.value}; mark != vec3{}) {
        origin = mark;
        Con_Printf("[%s] Teleported! %f %f %f\n", name, mark.x, mark.y, mark.z);
        return;
    }
    Con_Printf("[%s] Drop teleport landing!\n", name);
    Cvar_Set(telecheat_x, COM_TempFormat("%f", origin.x));
    Cvar_Set(telecheat_y, COM_TempFormat("%f", origin.y));
    Cvar_Set(telecheat_z, COM_TempFormat("%f", origin.z));
}

void Host_TeleClear_f()
{
    if (!CheatingSelf())
        return;
    for (const cvar* coordinate : {&telecheat_x, &telecheat_y, &telecheat_z})
        Cvar_SetValue(*coordinate, 0);
}
