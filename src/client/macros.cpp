// The expansion of %-codes, $-escapes and $macros.
#include "client/macros.h"

#include <algorithm>
#include <utility>

#include "client/items.h"
#include "client/locations.h"
#include "client/state.h"
#include "client/weapons.h"
#include "core/console.h"
#include "core/error.h"
#include "core/host_state.h"

// Rewrites chat text by replacing the codes after % and $ with strings computed at that moment.
// CL_ParseMacroString walks the text once; ExpandPercent and ExpandDollar remove what they use
// from the shared view, so the walk goes on behind it. Percent codes come from a fixed table,
// while $ first tries the list that Cmd_AddMacro fills before the host is initialized, then the
// glyphs. What a macro returns is not expanded again.
cvar cl_parsesay{.name = "cl_parsesay", .string = "0"};

namespace {

constexpr std::size_t MAX_EXPANSION = 1022;
constexpr const char* UNKNOWN_THING = "something";
constexpr const char* LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

struct macro_t {
    std::string_view name;
    macro_value value;
};
std::vector<macro_t> macros;

// Owns the last result. CL_ParseMacroString returns a pointer into it, which the next expansion
// makes stale.
std::string expansion;

// With the stat as a template argument each instance is a function without parameters, as
// macro_value demands.
template <int STAT>
std::string StatValue()
{
    return std::to_string(cl.stats[STAT]);
}

std::string WeaponName(const weapon_kind* weapon)
{
    return weapon ? weapon->short_name : UNKNOWN_THING;
}

std::string ActiveWeapon()
{
    return WeaponName(CL_WeaponForItem(cl.stats[STAT_ACTIVEWEAPON]));
}

std::string BestWeapon()
{
    return WeaponName(CL_BestWeapon());
}

std::string BestAmmo()
{
    const weapon_kind* weapon = CL_BestWeapon();
    // Without a weapon, or with one that uses no ammunition, the answer is 0 and ammo_stat is
    // never used as an index.
    return std::to_string(weapon && weapon->ammo_per_shot > 0 ? cl.stats[weapon->ammo_stat] : 0);
}

std::string ArmorType()
{
    // If several armor bits are set, the first in the order green, yellow, red is named.
    return cl.items & IT_GREEN_ARMOR ? "ga" : cl.items & IT_YELLOW_ARMOR ? "ya" : cl.items & IT_RED_ARMOR ? "ra" : "";
}

std::string Powerups()
{
    std::string held;
    for (const auto& [item, name] :
         {std::pair{IT_QUAD, "quad"}, {IT_INVULNERABILITY, "pent"}, {IT_INVISIBILITY, "ring"}}) {
        // The slash is put only between names: quad and ring together give "quad/ring".
        if (cl.items & item)
            held.append(held.empty() ? "" : "/").append(name);
    }
    return held;
}

// Entities carry no names on the client.
std::string AimedEntity()
{
    return UNKNOWN_THING;
}

// Case matters: 'a' is the amount of armor and 'A' its type, 'w' the weapon and 'W' its
// ammunition.
constexpr std::pair<char, macro_value> PERCENT_CODES[] = {
    {'A', ArmorType},
    {'L', CL_Macro_LastLocation},
    {'P', Powerups},
    {'p', Powerups},
    {'W', StatValue<STAT_AMMO>},
    {'a', StatValue<STAT_ARMOR>},
    {'c', StatValue<STAT_CELLS>},
    {'d', CL_Macro_DeathLocation},
    {'h', StatValue<STAT_HEALTH>},
    {'l', CL_Macro_Location},
    {'n', StatValue<STAT_NAILS>},
    {'r', StatValue<STAT_ROCKETS>},
    {'s', StatValue<STAT_SHELLS>},
    {'w', ActiveWeapon},
    {'x', AimedEntity},
    {'y', CL_Macro_AimedLocation},
};

// The letter after the dollar sign, and the glyph that it stands for.
constexpr std::pair<char, byte> GLYPH_CODES[] = {
    {'$', '$'}, {'(', 128}, {')', 130}, {',', 28},  {'-', 30},  {'.', 156}, {':', '\n'}, {'<', 29},
    {'=', 129}, {'>', 31},  {'B', 137}, {'G', 134}, {'R', 135}, {'W', 132}, {'Y', 136},  {'[', 16},
    {'\\', 13}, {']', 17},  {'a', 131}, {'b', 139}, {'c', 140}, {'d', 141}, {'0', 18},   {'1', 19},
    {'2', 20},  {'3', 21},  {'4', 22},  {'5', 23},  {'6', 24},  {'7', 25},  {'8', 26},   {'9', 27},
};

// These two are given what follows the sign, and take from it what they expand.
std::string ExpandPercent(std::string_view& text)
{
    for (const auto& [code, value] : PERCENT_CODES) {
        if (text.starts_with(code)) {
            text.remove_prefix(1);
            return value();
        }
    }
    // Nothing has been taken from the text, so the caller still copies the character after the
    // sign: "50%!" stays as it is.
    return "%";
}

// The longest name wins, also over a glyph code.
std::string ExpandDollar(std::string_view& text)
{
    const macro_t* longest = nullptr;
    for (const macro_t& macro : macros) {
        // "$armortype" begins with both "armor" and "armortype"; choosing by length keeps "type"
        // from being left behind as text, in whatever order the two were added.
        if (text.starts_with(macro.name) && (!longest || macro.name.size() > longest->name.size()))
            longest = &macro;
    }
    if (longest) {
        text.remove_prefix(longest->name.size());
        return longest->value();
    }

    for (const auto& [code, glyph] : GLYPH_CODES) {
        if (text.starts_with(code)) {
            text.remove_prefix(1);
            // The braces make a string of this one character. Codes above 127 keep their bits in
            // the cast, even where char is signed.
            return {static_cast<char>(glyph)};
        }
    }
    // An unknown name disappears with all its letters, so "$foo1" leaves "1". Before anything but
    // a letter, only the sign is lost.
    text.remove_prefix(std::min(text.find_first_not_of(LETTERS), text.size()));
    return "";
}

}  // namespace

void Cmd_AddMacro(const char* name, macro_value value)
{
    if (host_state.host_initialized)
        Sys_Error("Cmd_AddMacro after host_initialized");
    // A clash is reported and the new macro left out; the earlier definition stands.
    if (*Cvar_VariableString(name))
        Con_Printf("Cmd_AddMacro: %s already defined as a var\n", name);
    else if (std::ranges::count(macros, name, &macro_t::name) != 0)
        Con_Printf("Cmd_AddMacro: %s already defined\n", name);
    else
        macros.push_back({name, value});
}

void CL_AddMacros()
{
    Cmd_AddMacro("health", StatValue<STAT_HEALTH>);
    Cmd_AddMacro("armortype", ArmorType);
    Cmd_AddMacro("armor", StatValue<STAT_ARMOR>);
    Cmd_AddMacro("shells", StatValue<STAT_SHELLS>);
    Cmd_AddMacro("nails", StatValue<STAT_NAILS>);
    Cmd_AddMacro("rockets", StatValue<STAT_ROCKETS>);
    Cmd_AddMacro("cells", StatValue<STAT_CELLS>);
    Cmd_AddMacro("weapon", ActiveWeapon);
    Cmd_AddMacro("ammo", StatValue<STAT_AMMO>);
    Cmd_AddMacro("bestweapon", BestWeapon);
    Cmd_AddMacro("bestammo", BestAmmo);
    Cmd_AddMacro("powerups", Powerups);
    Cmd_AddMacro("location", CL_Macro_Location);
}

const char* CL_ParseMacroString(const char* text)
{
    // Here the caller gets its own pointer back, so the result is not always the shared buffer.
    if (!cl_parsesay.Enabled())
        return text;

    // A local string, so that text may itself point into the previous expansion while it is being
    // read.
    std::string expanded;
    for (std::string_view rest = text; !rest.empty() && expanded.size() < MAX_EXPANSION;) {
        const char character = rest.front();
        rest.remove_prefix(1);
        if (character == '%')
            expanded += ExpandPercent(rest);
        else if (character == '$')
            expanded += ExpandDollar(rest);
        else
            expanded += character;
    }
    // The loop tests the size only before each step, so the last macro may run past the limit and
    // is cut here.
    expansion = expanded.substr(0, MAX_EXPANSION);
    return expansion.c_str();
}
