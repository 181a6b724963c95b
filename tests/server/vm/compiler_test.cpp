// The game-logic language, by what its programs do.
#include "tests/server/vm/machine_test.h"

namespace {

using Language = machine_test;

// Pairs each program text with the exact output expected from it. The declarations are chosen so
// that a wrong order of evaluation or a stale value shows up as a different number.
TEST_F(Language, ProgramsMeanWhatTheDocumentSays)
{
    // MASK is 5, so UP is [0, 0, 10]. The counter in Count reveals which operands of a condition
    // really ran.
    declarations = R"(
        const MASK = 1 | 4, UP = [0, 0, 2 * MASK];
        float calls;
        float Count(float answer) { calls++; return answer; }
        float Fibonacci(float n) { if (n < 2) return n; return Fibonacci(n - 1) + Fibonacci(n - 2); }
        float Mix(float a, vector b, float c) { return a * 100 + b.y * 10 + c; }
        vector Nothing() {})";
    // Short-circuiting gives 5 calls: one for the first Show, one for the second and three for the
    // third. In the next case calls * -1 is -0, which a condition must take for false. Mix(0, UP,
    // 2) is 2, so the outer call gives 100 + 20 + 3 = 123 only if the nested calls leave its other
    // arguments alone. In the loop, fresh has to start at 0 in each round, and an inner float x =
    // x + 1 still reads the outer x.
    ExpectOutcomes({
        {"Show(2 + 3 * 4 - 6 / 2 - 1); Show(MASK & 4 == 4); Show(-UP.z); Show(7 & ~MASK); ShowVector(UP / 4);",
         "10 1 -10 2 0 0 2.5 "},
        {"Show(Count(0) && Count(1)); Show(Count(5) || Count(1)); Show(Count(1) && Count(0) || Count(3)); Show(calls);",
         "0 1 1 5 "},
        {R"(if (calls * -1 || Concat("") || [0, 0, 0] || world || null) Show(1); Show("a" != "b");)", "1 "},
        {"Show(Fibonacci(15)); Show(Mix(Count(1), [0, Mix(0, UP, 2), 0], Count(3))); ShowVector(Nothing());",
         "610 123 0 0 0 "},
        {"for (float a = 0; a < 9; a++) { if (a == 1) continue; if (a == 4) break; float fresh; fresh += a;"
         "while (true) break; Show(fresh); }",
         "0 2 3 "},
        {"float x = 1; { float x = x + 1; Show(x); } if (x == 2) Show(7); else if (x == 1) Show(8); else Show(9);",
         "2 8 "},
        {"vector v = [1, 2, 3]; v = [v.y, v.x, v.x + v.y]; v.z *= 2; ShowVector(v);", "2 1 6 "},
        {"entity e = Spawn(); e.enemy = e; e.enemy.origin.y += 3; e.flags |= 6; e.flags &= 3; e.frags--;"
         "ShowVector(e.origin); Show(e.flags); Show(e.frags);",
         "0 3 0 2 -1 "},
    });
}

// Compiles faulty sources one by one and looks for the expected words within the error text.
TEST(LanguageErrors, SayWhereAndWhat)
{
    for (const auto& [source, message] : {
             std::pair{"void F() {\n\n nobody = 1; }", "test.logic:3: nobody is not declared"},
             {"void F() { float x = \"text\"; }", "expected float, not string"},
             {"void F() { self.nothing = 1; }", "nothing is not a field"},
             {"void F() { time = self + 1; }", "there is no entity + float"},
             {"void F() { Remove(); }", "too few arguments"},
             {"void F() { Random(1); }", "too many arguments"},
             {"void F() { time == 1; }", "expected an assignment or a call"},
             {"void F() { FL_FLY = 1; }", "only variables and fields can be assigned to"},
             {"void F() { break; }", "there is no loop here"},
             {"float F() { return; }", "expected float, not void"},
             {"void F() { time = 1 }", "expected ; before }"},
             {"void FrameStart() {} void FrameStart() {}", "FrameStart is declared twice"},
             {"const LATER = time;", "expected a constant"},
             {"string s = \"open;", "lacks its closing quote"},
             {"void F() { {", "the text ends too early"},
         })
        EXPECT_TRUE(Contains(ErrorOf([source = source] { CompileTestLogic(source); }), message)) << source;
}

}  // namespace
