// The interpreter: its opcodes, its limits, and what it does with values that designate nothing.
#include "server/vm/interpreter.h"

#include "core/cvar.h"
#include "server/server.h"
#include "server/vm/progset.h"
#include "server/vm/upcalls.h"
#include "tests/server/vm/machine_test.h"

namespace {

// Lets a test run hand-written statements. StartRaw appends them to a compiled program as the
// function Raw; the test then writes operands through Global, runs Call("Raw") and reads the
// results back from the same globals. Operands must be written after StartRaw, since it starts a
// new program.
class Interpreter : public machine_test {
protected:
    // Globals that raw statements can use.
    enum : std::int16_t { A = 200, B = 203, C = 206 };

    // Makes the statements the body of a function Raw.
    void StartRaw(const std::vector<progs_statement_t>& statements, const std::string& source = "")
    {
        // Pins a to word 200. Each vector takes 3 words, so b and c land on 203 and 206, which are
        // the constants B and C.
        progs_image image = Compile("vector a @ 200, b, c;" + source);
        // The function must be added before its statements: the current size of the list is then
        // the index of its first one.
        image.functions.push_back(
            {.first_statement = static_cast<int>(image.statements.size()), .name = image.StringOffset("Raw")});
        image.statements.insert(image.statements.end(), statements.begin(), statements.end());
        Start(image);
    }

    // Turns a word number into an address within the running program's globals.
    static byte* Global(int word) { return &pr_current->globals[word * WORD_SIZE]; }
};

// Runs each operator on each type it accepts, mostly with variables as operands.
TEST_F(Interpreter, ComputesWithEveryType)
{
    declarations = R"(float two = 2, seven = 7, zero; vector u = [1, 2, 3], v = [4, 5, 6];
                      field field which; field string label;)";
    // The product of two vectors is their dot product: 4 + 10 + 18 = 32. In u = u * u.y the factor
    // 2 must survive the overwriting of u. Bit operators cut their operands towards zero, so 7.9 &
    // 3.2 is 7 & 3 = 3 and -1.5 | 2 is -1. Strings are compared by content, and an empty one
    // counts as false.
    ExpectOutcomes({
        {"Show(seven + two); Show(seven - two); Show(seven * two); Show(seven / two);", "9 5 14 3.5 "},
        {"ShowVector(u + v); ShowVector(u - v); Show(u * v);", "5 7 9 -3 -3 -3 32 "},
        {"ShowVector(two * u); ShowVector(u * two); u = u * u.y; ShowVector(u);", "2 4 6 2 4 6 2 4 6 "},
        {"Show(seven + 0.9 & 3.2); Show(zero - 1.5 | two);", "3 -1 "},
        {"Show(two < 2); Show(two <= 2); Show(seven > two); Show(two >= seven); Show(two == 2); Show(two != 2);",
         "0 1 1 0 1 0 "},
        {"Show(u == [1, 2, 3]); Show(u == [1, 2, 4]); Show(u != [1, 2, 4]); Show(!u); Show(!(u - u));", "1 0 1 0 1 "},
        {R"(Show(Concat("a", "b") == "ab"); Show("a" == "ab"); Show(!Concat("")); Show(!"a");)", "1 0 1 0 "},
        {"entity e = Spawn(); Show(e == world); Show(e != world); Show(!e); Show(!world);", "0 1 0 1 "},
        {"function f = Show; Show(f == Show); Show(f != Show); Show(!f); Show(!null);", "1 0 0 1 "},
        {R"(entity e = Spawn(); e.health = 5; e.origin = v; e.label = "x"; e.enemy = e; e.think = Show; e.which = .label;
            e.think(e.enemy.health); ShowVector(e.origin); Print(e.label); Show(Find(world, e.which, "x") == e);)",
         "5 4 5 6 x1 "},
    });
}

// A comparison and its branch run as one instruction, which must also get NaN right.
TEST_F(Interpreter, BranchesAgreeWithTheirComparisons)
{
    // The four digits of truths are the results of comparing 1, 2, 3 and NaN with 2. NaN fails
    // every comparison but !=, so a branch can't be derived by turning the opposite comparison
    // around. In Loop, probe starts with a number that satisfies the condition, so the body is
    // entered; then it becomes x, and only a true test at the end leads to a second round. The
    // loop thus prints 1 or 0 just like Try.
    for (const auto& [sign, truths] : {std::pair<std::string, std::string>{"<", "1000"},
                                       {"<=", "1100"},
                                       {">", "0010"},
                                       {">=", "0110"},
                                       {"==", "0100"},
                                       {"!=", "1011"}}) {
        // A loop's condition is tested by IFNOT on entry and by IF at its end.
        declarations = "void Try(float x) { float y = 2; if (x " + sign + R"( y) Print("1"); else Print("0"); }
            void Loop(float x) { float rounds;
                                 float probe = )" +
                       (truths[0] == '1'   ? "1"
                        : truths[1] == '1' ? "2"
                                           : "3") +
                       R"(;
                                 while (probe )" +
                       sign + R"( 2) { probe = x; rounds++; if (rounds == 2) break; }
                                 Print(FloatToString(rounds - 1)); })";
        // Try yields the four digits once and Loop yields them again, hence the doubled
        // expectation.
        EXPECT_EQ(Outcome("Try(1); Try(2); Try(3); Try(0 / 0); Loop(1); Loop(2); Loop(3); Loop(0 / 0);"),
                  truths + truths)
            << sign;
    }
}

TEST_F(Interpreter, RunsTheOpcodesThatOurCompilerNeverWrites)
{
    struct raw_case {
        progs_opcode opcode;
        float a, b, c;
    };
    // The results are exactly 1 or 0, not one of the operands, and -0 counts as false here.
    for (const auto [opcode, a, b, c] :
         {raw_case{OP_AND, 2, 3, 1}, {OP_AND, 2, -0.0f, 0}, {OP_OR, 0, 3, 1}, {OP_OR, 0, 0, 0}}) {
        StartRaw({{opcode, A, B, C}, {OP_DONE}});
        PR_WriteValue(Global(A), a);
        PR_WriteValue(Global(B), b);
        Call("Raw");
        EXPECT_EQ(PR_ReadValue<float>(Global(C)), c) << opcode;
    }

    // OP_NE_S yields an order and not a plain truth value: -1, 1 or 0. The three results fill C to
    // C + 2 and are read back as one vector.
    StartRaw({{OP_NE_S, A, B, C}, {OP_NE_S, B, A, C + 1}, {OP_NE_S, A, A, C + 2}, {OP_DONE}});
    PR_WriteValue(Global(A), PR_NewString("abc"));
    PR_WriteValue(Global(B), PR_NewString("abz"));
    Call("Raw");
    EXPECT_EQ(PR_ReadValue<vec3>(Global(C)), (vec3{-1, 1, 0}));

    // Jumps count from the branch itself, so 2 leads past OP_DONE to OP_RETURN. The sign bit alone
    // makes -0 a word that is not zero, and the branch looks at no more than that.
    StartRaw({{OP_IF, A, 2}, {OP_DONE}, {OP_RETURN, B}});
    PR_WriteValue(Global(A), -0.0f);
    PR_WriteValue(Global(B), vec3{4, 5, 6});
    Call("Raw");
    EXPECT_EQ(PR_ReadValue<vec3>(Global(RETURN_WORD)), (vec3{4, 5, 6})) << "a branch takes -0 for true";
}

// OP_STATE writes to the entity in self: frame from its first operand, think from its second, and
// next_think as the time plus an interval that depends on mod_turbo.
TEST_F(Interpreter, StateSetsFrameAndThinkAtThePaceOfTurbo)
{
    StartRaw({{OP_STATE, A, B}, {OP_DONE}});
    edict_t* entity = ED_Alloc();
    PR_WriteValue(Global(A), 7.0f);
    PR_WriteValue(Global(B), function_t{3});
    // Turbo 1 halves the interval of 0.1, and from 2 upwards it stays at 0.0001. It never reaches
    // 0.
    for (const auto& [turbo, interval] : {std::pair{0.0f, 0.1f}, {1.0f, 0.05f}, {2.0f, 0.0001f}, {9.0f, 0.0001f}}) {
        Cvar_SetValue("mod_turbo", turbo);
        // The opcode finds its entity and the present time in these globals, so both are set
        // before each call.
        pr_globals->self = entity->reference;
        pr_globals->time = 1;
        Call("Raw");
        EXPECT_FLOAT_EQ(entity->fields.next_think, 1 + interval) << turbo;
    }
    EXPECT_EQ(entity->fields.frame, 7);
    EXPECT_EQ(entity->fields.think, function_t{3});
}

// Deliberately, a program error also resets the locals stack.
TEST_F(Interpreter, AllowsThirtyOneOpenCallsAndStartsAfreshAfterAnError)
{
    // Test is the first call. A locals stack that errors did not empty would run over before the last round.
    declarations =
        "float Down(float n, vector a, float b) { if (n == 1) return a.z + b; return Down(n - 1, a, b) + n; }";
    // Test and 30 calls of Down make 31 open calls. The innermost returns 100 + 1000 and the
    // others add 2 to 30, which is 464, so each call must get its own n back after the recursion.
    EXPECT_EQ(Outcome("Show(Down(30, [0, 0, 100], 1000));"), "1564 ");
    // One more call is too many. About 30 open calls with 5 words of parameters each, left behind
    // in 20 rounds, would come to some 3,000 words.
    for (int round = 0; round < 20; ++round)
        ASSERT_TRUE(Contains(Outcome("Down(31, [0, 0, 0], 0);"), "\nstack overflow\n"));
}

// Patches the compiled function Big to claim more locals than its source has, to hit the limit to
// the word.
TEST_F(Interpreter, LocalsStackHoldsExactlyItsSize)
{
    for (const int words : {2048, 2049}) {
        // The variable at word 2200 makes the globals large enough that 2049 words from word 0
        // still lie within them.
        progs_image image = Compile("float last @ 2200; void Big() {}");
        for (progs_function_t& function : image.functions) {
            if (function.name == image.StringOffset("Big")) {
                function.parm_start = 0;
                function.local_count = words;
            }
        }
        Start(image);
        // One check serves both rounds: the message must appear for 2049 words and must not for
        // 2048.
        EXPECT_EQ(Call("Big").find("locals stack overflow") != std::string::npos, words == 2049);
    }
}

TEST_F(Interpreter, TheTenMillionthStatementIsNeverRun)
{
    // Three statements a round, the first of which counts: statement 10,000,000 would count round 3,333,334.
    StartRaw({{OP_ADD_F, A, B, A}, {OP_LT, C, A, C + 1}, {OP_IF, C + 1, -2}, {OP_DONE}});
    // B is the step of the count and C stays 0, so the condition C < A holds from the first round
    // on and the loop never ends by itself.
    PR_WriteValue(Global(B), 1.0f);
    mod_rpg.value = 1;
    EXPECT_EQ(Call("Raw"), "RUNAWAY ESCAPING!!\n");
    // 3,333,333 full rounds are 9,999,999 statements. The next would be the addition that is not
    // to run. The count is small enough for a float to hold exactly.
    EXPECT_EQ(PR_ReadValue<float>(Global(A)), 3'333'333);

    // With mod_rpg at 0 the same loop is reported as an error instead of being left quietly.
    mod_rpg.value = 0;
    EXPECT_TRUE(Contains(Call("Raw"), "runaway loop error"));
}

// On purpose, the runaway escape unwinds to the depth at which its call began, so that no escaped call stays open
// for the next program.
TEST_F(Interpreter, RunawayEscapeClosesEveryCallThatItOpened)
{
    mod_rpg.value = 1;
    // Escape is left with 22 calls open: itself and Spin for 20 down to 0. Deep then needs all 31
    // levels, itself and Down for 29 down to 0, so a single call left open would make it overflow.
    Start(R"(void Spin(float n) { if (n > 0) Spin(n - 1); while (true) Random(); }
             void Escape() { Spin(20); }
             void Down(float n) { if (n > 0) Down(n - 1); }
             void Deep() { Down(29); Print("deep"); })");
    EXPECT_EQ(Call("Escape"), "RUNAWAY ESCAPING!!\n");
    EXPECT_EQ(Call("Deep"), "deep");
}

// Each entry runs one statement with operands that no valid program would produce, and expects a
// program error with its own message.
TEST_F(Interpreter, ForgedValuesAreProgramErrors)
{
    struct forgery {
        progs_statement_t statement;
        std::int32_t a, b;
        const char* message;
    };
    Start("");
    // An entity value is its number times this size in bytes. So block * MAX_EDICTS is one past
    // the last entity, and block + WORD_SIZE lies inside one. Field values count words, so block /
    // WORD_SIZE is one past the last field.
    const int block = sv_entities.field_words * WORD_SIZE;
    for (const auto& [statement, a, b, message] : std::initializer_list<forgery>{
             {{OP_LOAD_F, A, B, C}, block * MAX_EDICTS, 0, "bad entity value"},
             {{OP_LOAD_V, A, B, C}, -block, 0, "bad entity value"},
             {{OP_LOAD_S, A, B, C}, block + WORD_SIZE, 0, "bad entity value"},
             {{OP_ADDRESS, A, B, C}, block, block / WORD_SIZE, "bad field value"},
             {{OP_LOAD_F, A, B, C}, block, -1, "bad field value"},
             {{OP_ADDRESS, A, B, C}, 0, 0, "assignment to world entity"},
             {{OP_STOREP_F, A, B}, 0, block * MAX_EDICTS, "bad pointer value"},
             {{OP_STOREP_V, A, B}, 0, -WORD_SIZE, "bad pointer value"},
             {{OP_STOREP_S, A, B}, 0, block + 1, "bad pointer value"},
             {{OP_EQ_S, A, B, C}, 0, 0x7fffffff, "bad string value"},
             {{OP_NOT_S, A, 0, C}, -0x7fffffff, 0, "bad string value"},
             {{OP_CALL0, A}, 0, 0, "NULL function at OP_CALL"},
             {{OP_CALL0, A}, 9999, 0, "bad function value"},
             {{OP_CALL0, A}, -7, 0, "bad function value"},
             {{66}, 0, 0, "Bad opcode 66"},
             {{OP_STORE_F, A, B}, 0, 0, "the code ends without a return"},
         }) {
        // The statement is the whole body, without OP_DONE. That is why a plain OP_STORE_F ends in
        // the message about a missing return.
        StartRaw({statement});
        // The operands are written as integers, so the globals hold exactly these bits and not a
        // converted float.
        PR_WriteValue(Global(A), a);
        PR_WriteValue(Global(B), b);
        EXPECT_TRUE(Contains(Call("Raw"), message)) << statement.opcode;
    }
}

// A bad function called by the engine raises an error that reaches ErrorOf, with the details in
// the output. Here 9999 is reported as a NULL function, while a program calling it gets "bad
// function value".
TEST_F(Interpreter, EngineCallsOfBadFunctionsEndTheGame)
{
    // Negative numbers stand for builtins. The smallest int has no positive counterpart, so its
    // entry leaves out the number shown.
    for (const auto& [number, message] : {std::pair{0, "NULL function"},
                                          {9999, "NULL function"},
                                          {-440, "Bad builtin call number '440'"},
                                          {-5, "unimplemented builtin"},
                                          {std::numeric_limits<int>::min(), "Bad builtin call number"}}) {
        Start("");
        EXPECT_NE(ErrorOf([number = number] { PR_ExecuteProgram(function_t{number}); }), "");
        EXPECT_TRUE(Contains(TakeOutput(), message));
    }
    // Called from within a program, the same builtin number is a program error with a slightly
    // different wording.
    declarations = "builtin 440 void Beyond();";
    ExpectErrors({{"Beyond();", "Bad builtin call number as '440'"}});
}

TEST_F(Interpreter, AnErrorShowsTheStatementAndTheCallStack)
{
    declarations = "void Inner() { self.health = 1; }";
    // With self set to the world, the assignment in Inner fails while its address is being
    // computed, one call below Test.
    const std::string outcome = Outcome("self = world; Inner();");
    EXPECT_TRUE(outcome.starts_with("ADDRESS    28(self)entity 0     ")) << outcome;
    // The calls are listed from the innermost outwards, and the message itself comes last.
    EXPECT_TRUE(
        Contains(outcome, "\n  test.logic : Inner\n  test.logic : Test\n<NO FUNCTION>\nassignment to world entity\n"));
}

TEST_F(Interpreter, TracePrintsEachStatementAndProfileCountsThem)
{
    declarations = "float x @ 200 = 1; void Inner() { x = x + x; }";
    // Three lines are traced: the comparison, its branch and the call of TraceOff. The two calls
    // of Inner come after tracing has ended.
    const std::string outcome = Outcome("TraceOn(); if (x < x) x = 5; TraceOff(); Inner(); Inner();");
    EXPECT_EQ(std::count(outcome.begin(), outcome.end(), '\n'), 3) << outcome;
    EXPECT_TRUE(outcome.starts_with("LT         200(x)  1.0          200(x)  1.0")) << outcome;
    EXPECT_TRUE(Contains(outcome, "branch 2\nCALL0 "));

    const std::string profile = Run("profile");
    // Test runs 4 calls, the comparison, the branch and its end, 7 in all; x = 5 is skipped. Inner
    // runs an addition and its end, twice.
    EXPECT_TRUE(Contains(profile, "      7 Test\n"));
    EXPECT_TRUE(Contains(profile, "      4 Inner\n"));
    // Printing the profile also resets the counts, so a second request has nothing to show.
    EXPECT_EQ(Run("profile"), "");
}

// The map command replaces the level whose program is still running. The rest of that program must
// not run on, yet the new level has to be active and run frames without printing anything.
TEST_F(Interpreter, ACommandThatReplacesTheLevelEndsTheCallerAndNotTheServer)
{
    EXPECT_FALSE(Contains(Outcome(R"(ExecuteCommand("map hall\n"); Print("went on");)"), "went on"));
    EXPECT_TRUE(sv.active);
    EXPECT_EQ(RunFrames(2), "");
}

}  // namespace
