// The commands with which scripts compute on variables, and the built-in sets of key bindings.

#include <string>

#include "core/command.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/text.h"

namespace {

// Lets scripts calculate with variables. A handler reads the arguments of the command being
// executed, usually finds its first variable through Target, works out a result and hands it to
// StoreText; arithmetic goes by way of StoreResult, which also fills temp2. These stores end in
// Cvar_FullSet, so they announce nothing and do not keep deathmatch and coop apart. `toggle` and
// the copying form of `link` use Cvar_Set, which does both.
constexpr float DEFAULT_UPPER_BOUND = 8192;
constexpr float DEFAULT_SLIDER_MAX = 10;
constexpr char LIST_SEPARATOR = '!';
// Both texts are used as formats with the argument's name as the one value, so each must hold
// exactly one %s.
constexpr const char* NOT_FOUND = "'%s' not found\n";
constexpr const char* EITHER_NOT_FOUND = "'%s' or not found\n";

struct bind_profile {
    std::string_view name;
    const char* commands;
};

// Each text ends in a newline or semicolon, so that whatever is appended next starts a command of
// its own. `bindefault menu` inside "ruk" appends in its turn, so the menu bindings run after the
// rest of "ruk".
constexpr bind_profile BIND_PROFILES[] = {
    {"menu", "bind [ menu_up;bind ] menu_down;bind enter menu_exec\n"},
    {"ruk",
     "bindefault menu;bind s \"impulse 10\";bind a +moveleft;bind f +moveright\n;sensitivity 44;bind SPACE +jump;"
     "bind MOUSE1 +forward;bind MOUSE2 +back;bind ` toggleconsole;bind d +attack;bind s \"impulse 10\"\n"},
    {"impulses",
     "bind 1 \"impulse 1\";bind 2 \"impulse 2\";bind 3 \"impulse 3\";bind 4 \"impulse 4\";bind 5 \"impulse 5\";"
     "bind 6 \"impulse 6\";bind 7 \"impulse 7\";bind 8 \"impulse 8\";bind 9 \"impulse 9\";bind 0 \"impulse 10\";"},
};

// Prints the usage when the condition does not hold.
bool Expect(bool usage_is_right, const char* usage)
{
    if (!usage_is_right)
        Con_Printf("%s", usage);
    return usage_is_right;
}

// The variable that an argument must name; reports a missing one.
cvar* VariableArgument(int index, const char* not_found = EITHER_NOT_FOUND)
{
    cvar* variable = Cvar_FindVar(Cmd_Argv(index));
    if (!variable)
        Con_Printf(not_found, Cmd_Argv(index));
    return variable;
}

// The variable that the command works on; null after printing the usage or reporting it missing.
cvar* Target(bool usage_is_right, const char* usage, const char* not_found = EITHER_NOT_FOUND)
{
    // The variable is looked up only when the usage is right, so a mistake brings one message and
    // not two.
    return Expect(usage_is_right, usage) ? VariableArgument(1, not_found) : nullptr;
}

// The text of the variable that the argument names, or else the argument itself.
const char* TextArgument(int index)
{
    // A variable's name wins over the literal: `concat a b` appends the text of b if there is such
    // a variable, and otherwise the letter b.
    const cvar* variable = Cvar_FindVar(Cmd_Argv(index));
    return variable ? variable->string : Cmd_Argv(index);
}

float NumberArgument(int index)
{
    const cvar* variable = Cvar_FindVar(Cmd_Argv(index));
    return variable ? variable->value : Cvar_DecimalValue(Cmd_Argv(index));
}

float OptionalNumber(int index, float when_absent)
{
    // Only literal numbers are read here. A variable's name is not looked up, and one like "foo"
    // counts as 0.
    return index < Cmd_Argc() ? Cvar_DecimalValue(Cmd_Argv(index)) : when_absent;
}

void StoreText(const cvar& target, std::string_view text)
{
    // Passing 0 leaves the target's flags alone, but Cvar_FullSet still drops its link. The cut
    // leaves room for a terminating zero within MAX_TEXT_SIZE.
    Cvar_FullSet(target.name, text.substr(0, MAX_TEXT_SIZE - 1), 0);
}

// Arithmetic leaves a copy of its result in temp2.
void StoreResult(const cvar& target, const char* text)
{
    StoreText(target, text);
    // This creates temp2 when it is missing, without flags, so it is not written to the
    // configuration.
    Cvar_FullSet("temp2", text, 0);
}

void StoreInteger(const cvar& target, int value)
{
    StoreResult(target, COM_TempFormat("%d", value));
}

void StoreFloat(const cvar& target, double value)
{
    StoreResult(target, COM_TempFormat("%f", value));
}

int BitArgument()
{
    // The mask keeps the shift between 0 and 31, and the unsigned 1 allows for bit 31. Bit 3 gives
    // 8, and so does 35, since 35 & 31 is 3.
    return static_cast<int>(1u << (Truncate(Cvar_DecimalValue(Cmd_Argv(2))) & 31));
}

void Cvar_HighlightText(std::string& text)
{
    for (char& character : text) {
        // Blanks and control characters stay as they are; 'A', 65, becomes 193.
        if (character > ' ')
            character = static_cast<char>(character | CON_HIGHLIGHT);
    }
}

void Cvar_UnhighlightText(std::string& text)
{
    for (char& character : text) {
        // The comparison is made on bytes because a highlighted character is negative where char
        // is signed. Only codes above 160 are changed, so 193 becomes 65 again.
        if (static_cast<byte>(character) > (' ' | CON_HIGHLIGHT))
            character = static_cast<char>(character & ~CON_HIGHLIGHT & 0xff);
    }
}

void Cmd_Nothing_f() {}

void Cmd_DeveloperEcho_f()
{
    for (int i = 1; i < Cmd_Argc(); i++)
        Con_DPrintf("%s ", Cmd_Argv(i));
    Con_DPrintf("\n");
}

void Cvar_Set_f()
{
    if (!Expect(Cmd_Argc() == 3 || Cmd_Argc() == 4, "usage: set <variable> <value> [u / s]\n"))
        return;
    const std::string_view flag = Cmd_Argv(3);
    // Without a flag, a new variable is marked as user-created. With one it is not: "a" has it
    // archived, and "s" makes it a server variable.
    if (Cmd_Argc() == 3)
        Cvar_SetOrCreate(Cmd_Argv(1), Cmd_Argv(2));
    else if (Expect(flag == "a" || flag == "s", "flags can only be 'a' or 's'\n"))
        Cvar_FullSet(Cmd_Argv(1), Cmd_Argv(2), flag == "a" ? CVAR_ARCHIVE : CVAR_SERVER);
}

void Cvar_Inc_f()
{
    if (const cvar* target = Target(Cmd_Argc() == 2, "usage: inc <variable>\n", NOT_FOUND))
        StoreInteger(*target, Truncate(target->value + 1.0));
}

void Cvar_Dec_f()
{
    // Only a value of exactly 0 is held at 0. Fractions are cut after the subtraction, so 2.7
    // becomes 1, while -1 goes on to -2.
    if (const cvar* target = Target(Cmd_Argc() == 2, "usage: dec <variable>\n", NOT_FOUND))
        StoreInteger(*target, target->Enabled() ? Truncate(target->value - 1.0) : 0);
}

void Cvar_Mov_f()
{
    const cvar* target = Target(Cmd_Argc() == 3, "usage: mov <dst> <src>\n");
    // The source must be a variable, not a number, and only its whole part is copied: 2.7 arrives
    // as 2.
    if (const cvar* source = target ? VariableArgument(2) : nullptr)
        StoreInteger(*target, source->Int());
}

void Cvar_Add_f()
{
    if (const cvar* target = Target(Cmd_Argc() == 3, "usage: add <dst> <src>\n"))
        StoreFloat(*target, double{target->value} + NumberArgument(2));
}

void Cvar_Mul_f()
{
    constexpr const char* USAGE = "usage: mul <dst> <src>\n"
                                  "       mul <dst> <value>\n"
                                  " will be <dst> = <dst> * <src> \n";
    if (const cvar* target = Target(Cmd_Argc() == 3, USAGE))
        StoreFloat(*target, double{target->value} * NumberArgument(2));
}

void Cvar_Bound_f()
{
    constexpr const char* USAGE = "usage: bound <cvar> <min> <max>\n"
                                  "       bound <cvar> <min>\n"
                                  "       bound <cvar>\n"
                                  " Default <max> is 8192, default <min> is 0\n";
    if (const cvar* target = Target(Cmd_Argc() >= 2, USAGE)) {
        const float min = OptionalNumber(2, 0);
        const float max = OptionalNumber(3, DEFAULT_UPPER_BOUND);
        // The lower bound is tested first, so a value below it becomes min even if max is smaller
        // still. With bounds 0 and 10, a value of 12 is stored as 10.
        StoreFloat(*target, target->value < min ? min : std::min(target->value, max));
    }
}

void Cvar_Concat_f()
{
    constexpr const char* USAGE = "usage: concat <cvar dst> <cvar value>\n"
                                  "       concat <cvar dst> <string literal>\n";
    if (const cvar* target = Target(Cmd_Argc() == 3, USAGE))
        StoreText(*target, COM_TempFormat("%s%s", target->string, TextArgument(2)));
}

void Cvar_ShowVar_f()
{
    const cvar* target = Target(Cmd_Argc() == 3, "usage: showvar <cvar dst> <cvar from>\n");
    if (const cvar* source = target ? VariableArgument(2) : nullptr)
        StoreText(*target, COM_TempFormat("%s %g", source->name, source->value));
}

void Cvar_Link_f()
{
    constexpr const char* USAGE = "usage: link <cvar org> <cvar reflex>\n"
                                  "       link <cvar to actualize>\n";
    Expect(Cmd_Argc() == 2 || Cmd_Argc() == 3, USAGE);
    cvar* origin = VariableArgument(1);
    if (!origin)
        return;
    // `link a b` only records b as the partner of a. A later `link a` copies the text of a to b,
    // and does nothing if no partner is recorded.
    if (Cmd_Argc() == 2 && origin->link)
        Cvar_Set(*origin->link, origin->string);
    else if (cvar* reflex = Cmd_Argc() == 3 ? VariableArgument(2) : nullptr)
        origin->link = reflex;
}

void Cvar_Accum_f()
{
    if (const cvar* target = Target(Cmd_Argc() == 3, "usage: accum <dst> <bit>\n"))
        StoreInteger(*target, target->Int() | BitArgument());
}

void Cvar_Reset_f()
{
    if (const cvar* target = Target(Cmd_Argc() == 3, "usage: reset <dst> <bit>\n"))
        StoreInteger(*target, target->Int() & ~BitArgument());
}

void Cvar_Toggle_f()
{
    if (!Expect(Cmd_Argc() == 2 || Cmd_Argc() == 3, "toggle <cvar> : toggle cvar\n"))
        return;
    const char* name = Cmd_Argv(1);
    // A missing variable reads as 0 here, and Cvar_Set then reports it, so no lookup of its own is
    // needed.
    const float value = Cvar_VariableValue(name);
    // With a second argument the value counts up and starts over once the next step would pass
    // that limit: a limit of 3 gives 1, 2, 3, 0.
    if (Cmd_Argc() == 2)
        Cvar_Set(name, value != 0 ? "0" : "1");
    else
        Cvar_Set(name, COM_TempFormat("%f", value + 1 > NumberArgument(2) ? 0 : value + 1));
}

void Cvar_ToggleText_f()
{
    if (const cvar* target = Target(Cmd_Argc() == 2, "usage: toggletext <cvar>\n")) {
        // The first character decides for the whole text. Where char is signed, a highlighted one
        // is negative and so below 'A'. An empty text yields its terminating zero, and the loop
        // then has nothing to change.
        std::string text = target->string;
        (text[0] < 'A' ? Cvar_UnhighlightText : Cvar_HighlightText)(text);
        StoreText(*target, text);
    }
}

void Cvar_Slider_f()
{
    constexpr const char* USAGE = "usage: slider <cvar dst> <cvar value> <max>\n"
                                  "       slider <cvar dst> <cvar value>\n"
                                  "       slider <cvar dst>\n"
                                  " max default is 10, <cvar value> default is <cvar dst>\n";
    const cvar* target = Target(Cmd_Argc() >= 2, USAGE);
    // With one argument the target supplies the value as well as receiving the slider. A missing
    // target gives null on either path, so nothing is stored.
    if (const cvar* source = target && Cmd_Argc() > 2 ? VariableArgument(2) : target)
        StoreText(*target, Menu_SliderText(OptionalNumber(3, DEFAULT_SLIDER_MAX), source->value));
}

void Cvar_ComboBox_f()
{
    const cvar* target =
        Target(Cmd_Argc() == 3 || Cmd_Argc() == 4, "usage: combobox <cvar dst> <cvar string> <cvar index>\n");
    if (!target)
        return;

    const float wanted = NumberArgument(3);
    std::string item;
    float index = 0;
    // Items are counted from 0, and an underscore stands for a blank: index 1 of "low!very_high"
    // gives "very high". An index past the end, or a fraction, matches no item and stores an empty
    // text.
    for (const char character : std::string_view(TextArgument(2))) {
        if (character == LIST_SEPARATOR)
            index++;
        else if (index == wanted)
            item += character == '_' ? ' ' : character;
    }
    StoreText(*target, item);
}

void Cvar_List_f()
{
    int count = 0;
    for (const cvar* variable = cvar_list; variable; variable = variable->next, count++) {
        Con_Printf("%c%c%c", variable->archive ? '*' : ' ', variable->server ? 'S' : ' ',
                   variable->user_created ? 'U' : ' ');
        Con_Printf(" %s \"%s\"\n", variable->name, variable->string);
    }
    Con_Printf("%i cvars\n", count);
}

void Cvar_BindDefault_f()
{
    constexpr const char* USAGE = "usage: bindefault <default builtin profile>\n"
                                  "\tknow bindprofiles: menu, ruk, impulses\n";
    if (!Expect(Cmd_Argc() == 2, USAGE))
        return;
    for (const bind_profile& profile : BIND_PROFILES) {
        if (profile.name == Cmd_Argv(1)) {
            // The commands are queued behind the text already waiting, so the bindings are not yet
            // in place when this returns.
            Cbuf_AddText(profile.commands);
            return;
        }
    }
    Con_Printf("unknow '%s' bindefault\n", Cmd_Argv(1));
}

}  // namespace

// Once these names are commands, Cvar_RegisterVariable refuses variables that share them. `eval`
// is accepted but has no effect, like the two comment marks.
void Cvar_Init()
{
    Cmd_AddCommands({
        {"#", Cmd_Nothing_f},
        {"//", Cmd_Nothing_f},
        {"decho", Cmd_DeveloperEcho_f},
        {"set", Cvar_Set_f},
        {"dec", Cvar_Dec_f},
        {"mov", Cvar_Mov_f},
        {"inc", Cvar_Inc_f},
        {"add", Cvar_Add_f},
        {"mul", Cvar_Mul_f},
        {"bound", Cvar_Bound_f},
        {"concat", Cvar_Concat_f},
        {"showvar", Cvar_ShowVar_f},
        {"link", Cvar_Link_f},
        {"accum", Cvar_Accum_f},
        {"reset", Cvar_Reset_f},
        {"trigger", SV_Trigger_f},
        {"triggerlist", SV_TriggerList_f},
        {"toggle", Cvar_Toggle_f},
        {"toggletext", Cvar_ToggleText_f},
        {"slider", Cvar_Slider_f},
        {"combobox", Cvar_ComboBox_f},
        {"cvarlist", Cvar_List_f},
        {"bindefault", Cvar_BindDefault_f},
        {"eval", Cmd_Nothing_f},
    });
}
