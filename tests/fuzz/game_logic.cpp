// Game-logic files, loaded and run; and all that such a file can do to a running game through built-ins and fields.

#include "tests/support/game_logic.h"

#include <limits>
#include <sstream>

#include "server/server.h"
#include "server/vm/builtins.h"
#include "server/vm/interpreter.h"
#include "server/vm/machine.h"
#include "tests/fuzz/harness.h"

namespace {

// Attacks the game-logic machine from two sides. The first target replaces progs.dat with the
// input and plays a few frames of the room under it. The second keeps the sample rules and reads
// the input as a row of steps, which call built-ins with chosen arguments, overwrite entity fields
// and globals, or let a frame pass. Both start functions lower the runaway limit after StartGame,
// and both runs end in ResetGame, so the next input finds the level closed.
constexpr int SHORT_RUNAWAY = 2000;

// Uses every kind of statement.
constexpr std::string_view RULES = R"(
field vector spin;
float count;

vector Mix(vector a, float b, string c, entity d, function e)
{
    if (!c || !d || !e || !a || c == "x" || c != "y" && d == world || e != Mix)
        return a * b - 2 * a + [1, 2, 3];
    return a * (a * a);
}

void Think()
{
    for (float i = 0; i < 3 && count >= 0; i++)
        count = (count + i * 2 - 1 / 3 | 4) & 255;
    if (count <= 9 || count > 99 || count != 5 || self.spin == self.origin || self.spin != self.angles)
        self.spin = Mix(self.origin, count, self.classname, self.enemy, self.think);
    self.enemy = NextEntity(self);
    self.message = Concat(FloatToString(count), "a");
    self.think = Think;
    self.next_think = time + 0.05;
    TraceLine(self.origin, self.spin, 0, self);
}

void worldspawn() { PrecacheModel("progs/player.mdl"); }

void func_door()
{
    self.solid = SOLID_BSP;
    self.move_type = MOVETYPE_PUSH;
    SetModel(self, self.model);
}

void PlayerEnter()
{
    self.move_type = MOVETYPE_WALK;
    SetOrigin(self, [0, 0, 30]);
    PrintTo(self, self.net_name, "\n");
}

void PlayerPreThink() { Think(); }
)";

std::vector<file_bytes> StartFiles(test_engine& engine)
{
    for (const char* companion : {"clogic.dat", "svhud.dat"})
        engine.folder.Write(companion, "");
    StartGame(engine);
    pr_runaway_statement = SHORT_RUNAWAY;

    // Without most names, more of the changes to the file hit something that is run.
    progs_image image = CompileTestLogic(RULES);
    image.global_defs.resize(std::min<std::size_t>(image.global_defs.size(), 16));

    // Rules that fail early would leave most of the machine unvisited.
    engine.folder.Write("progs.dat", image.FileBytes());
    // EnterRoom throws if the player has not signed on within its limit of frames, so this proves
    // that the trimmed seed carries a level before the search relies on it.
    EnterRoom();
    ResetGame(engine);
    return {image.FileBytes(), TestLogicFile(RULES)};
}

void RunFile(test_engine& engine, byte_span input)
{
    engine.folder.Write("progs.dat", input);
    // Has to come before the map command, because the level is loaded from the hunk mark that this
    // may raise. ResetGame puts the mark back.
    NarrowLevelMemory(input);
    Attempt([] {
        RunCommands("map room");
        for (int frame = 0; frame < 6 && sv.active; frame++)
            RunFrames(1);
        // The rules may have ended the level during the frames above.
        if (sv.active)
            RunCommands("edicts; save input; profile");
    });
    ResetGame(engine);
}

// An input is a row of steps. Each has its kind, a 16-bit number, and then words of two bytes: a sort and a value.
enum step_kind { CALL_BUILTIN, SET_FIELDS, SET_GLOBALS, RUN_FRAME, STEP_KINDS };
// The sort byte is reduced modulo WORD_SORTS, so whatever the fuzzer writes there selects one of
// these.
enum word_sort { SMALL_NUMBER, ENTITY, TEXT, RAW_WORD, LARGE_NUMBER, ODD_NUMBER, WORD_SORTS };
constexpr std::size_t STEP_HEAD_SIZE = 3;
constexpr int ENTITY_CHOICES = 8;

// Turns a sort and a value into the 32 bits that the machine stores. With the value 200,
// SMALL_NUMBER gives the float 200 and RAW_WORD the integer -56, as the byte is read as signed;
// LARGE_NUMBER squares that and keeps the sign, giving the float -3136. Entities and texts are
// picked by remainder, so no value falls outside their tables. ENTITY can yield entity 0, the
// world.
std::int32_t Word(int sort, byte value)
{
    using limits = std::numeric_limits<float>;
    constexpr float ODD_NUMBERS[] = {limits::quiet_NaN(),
                                     limits::infinity(),
                                     -limits::infinity(),
                                     limits::max(),
                                     limits::lowest(),
                                     limits::denorm_min(),
                                     0.5f,
                                     1e9f,
                                     -1e9f,
                                     1e19f,
                                     65535,
                                     1e-20f};
    const std::string texts[] = {"",
                                 "progs/player.mdl",
                                 "*1",
                                 "maps/room.bsp",
                                 "items/take.wav",
                                 "temp1",
                                 "a",
                                 "../a",
                                 "%s%n",
                                 "player",
                                 "gfx/pause.lmp",
                                 "progs/orb.spr",
                                 "1 2 3",
                                 "restart\n",
                                 "disconnect\n",
                                 "default.cfg",
                                 std::string(3000, 'w')};
    const auto signed_value = static_cast<float>(static_cast<std::int8_t>(value));
    switch (sort % WORD_SORTS) {
    case SMALL_NUMBER: return std::bit_cast<std::int32_t>(static_cast<float>(value));
    case ENTITY: return static_cast<std::int32_t>(EDICT_NUM(value % ENTITY_CHOICES)->reference);
    case TEXT: return static_cast<std::int32_t>(PR_NewString(texts[value % std::size(texts)].c_str()));
    case RAW_WORD: return static_cast<std::int8_t>(value);
    case LARGE_NUMBER: return std::bit_cast<std::int32_t>(signed_value * std::abs(signed_value));
    default: return std::bit_cast<std::int32_t>(ODD_NUMBERS[value % std::size(ODD_NUMBERS)]);
    }
}

// Positions count words, not bytes, and end is exclusive. Pairs that would pass the end are
// dropped, as is a single byte left over, so a step cannot write beyond the area its caller names.
void StoreWords(byte_span pairs, byte* words, int first, int end)
{
    for (; pairs.size() >= 2 && first < end; pairs = pairs.subspan(2))
        PR_WriteValue(words + first++ * WORD_SIZE, Word(pairs[0], pairs[1]));
}

// The step must hold at least STEP_HEAD_SIZE bytes, which CallBuiltins checks. Bytes 1 and 2 form
// one little-endian number for a built-in, but SET_FIELDS takes them apart: byte 1 is the first
// field word and byte 2 chooses the entity.
void RunStep(byte_span step)
{
    const int number = step[1] | step[2] << 8;
    const byte_span words = step.subspan(STEP_HEAD_SIZE);
    byte* globals = pr_main_progset.globals.data();
    switch (step[0] % STEP_KINDS) {
    case CALL_BUILTIN:
        StoreWords(words, globals, FIRST_PARM_WORD, RESERVED_WORDS);
        // Two bytes make a word, and every argument takes VECTOR_WORDS words whatever its type.
        // With three-word vectors, 14 bytes store 7 words but count as 2 arguments.
        pr_machine.argument_count = std::min<int>(words.size() / 2 / VECTOR_WORDS, MAX_PARMS);
        // A negative function number stands for a built-in, and the remainder keeps it within the
        // table.
        return PR_ExecuteProgram(static_cast<function_t>(-(number % BUILTIN_COUNT)));
    case SET_FIELDS:
        // Game logic cannot write to the world once the level runs.
        return StoreWords(words, ED_FieldBytes(EDICT_NUM(1 + step[2] % ENTITY_CHOICES)), step[1],
                          sv_entities.field_words - 1);
    case SET_GLOBALS: return StoreWords(words, globals, step[1], FIXED_GLOBAL_WORDS);
    default: return RunFrames(1);
    }
}

// Writes one step in the form that TakePart and RunStep read. The length in front counts the head
// and the pairs but not itself: two sorts of three words each give 3 + 2 * 3 * 2 = 15. Every value
// is 1, so a number becomes 1.0, an entity the first after the world, and a text the player model.
void AddStep(byte_writer& out, step_kind kind, int number, const std::vector<word_sort>& sorts, int words_each)
{
    out.Int16(STEP_HEAD_SIZE + sorts.size() * words_each * 2).Byte(kind).Int16(number);
    for (const word_sort sort : sorts) {
        for (int word = 0; word < words_each; word++)
            out.Byte(sort).Byte(1);
    }
}

// Of the parameters in a declaration.
std::vector<word_sort> SortsOf(const std::string& parameters)
{
    std::vector<word_sort> sorts;
    std::istringstream words(parameters);
    // Reads pairs of type and name. A comma sticks to the name, which is not used, so "entity e,
    // float f" gives ENTITY and SMALL_NUMBER.
    for (std::string type, name; words >> type >> name;) {
        const bool is_number = type == "float" || type == "vector";
        sorts.push_back(is_number ? SMALL_NUMBER : type == "entity" ? ENTITY : type == "string" ? TEXT : RAW_WORD);
    }
    return sorts;
}

// Between them, the seeds call every built-in that the sample game declares.
std::vector<file_bytes> StartBuiltins(test_engine& engine)
{
    StartGame(engine);
    pr_runaway_statement = SHORT_RUNAWAY;

    std::vector<byte_writer> rows(24);
    std::istringstream declarations(ReadProjectFile("sample/game/rules/engine/builtins.logic"));
    std::size_t count = 0;
    for (std::string word, parameters; declarations >> word;) {
        int slot = 0;
        // After the word "builtin" comes the slot number; the text up to the opening parenthesis
        // is skipped, and the parameters run to the closing one. Only a match advances count, so
        // the calls are dealt evenly over the rows.
        if (word == "builtin" && std::getline((declarations >> slot).ignore(100, '('), parameters, ')'))
            AddStep(rows[count++ % rows.size()], CALL_BUILTIN, slot, SortsOf(parameters), VECTOR_WORDS);
    }
    std::vector<file_bytes> seeds;
    // Each row ends by setting four field words of entity 1, starting at 4 in the first row, 8 in
    // the second and 96 in the last, so that the seeds reach different fields.
    for (int field = 0; byte_writer & row : rows) {
        AddStep(row, SET_FIELDS, field += 4, {SMALL_NUMBER}, 4);
        seeds.push_back(row.bytes);
    }
    return seeds;
}

void CallBuiltins(test_engine& engine, byte_span input)
{
    constexpr int MOST_STEPS = 32;
    EnterRoom();
    Attempt([&input] {
        for (int count = 0; count < MOST_STEPS && sv.active && !input.empty(); count++) {
            // A step too short for its head is skipped but still counts towards MOST_STEPS.
            if (const byte_span step = TakePart(input); step.size() >= STEP_HEAD_SIZE)
                RunStep(step);
        }
        // Lets the server work with whatever the last steps left in the fields and globals.
        RunFrames(2);
    });
    ResetGame(engine);
}

// Registration returns true, so the second target is registered as well.
const bool registered = RegisterFuzzTarget({"game_logic", StartFiles, RunFile}) &&
                        RegisterFuzzTarget({"builtins", StartBuiltins, CallBuiltins});

}  // namespace
