// A dedicated server on a small map, under game logic that the test writes.
#include "tests/server/vm/machine_test.h"

#include "sample/writers/models.h"
#include "server/vm/progset.h"

namespace {

// Compiles game logic from a test's source, puts it beside a small map and runs it on a dedicated
// server, handing back the printed text. Outcome wraps statements into a function, Start writes
// the program and the map and spawns the level, and Call runs the function. The server itself
// starts once per fixture, while the files are written anew for each Start, so changes to map or
// source count from the next one.
const std::string SHOWING = R"(
    void Show(float number) { Print(FloatToString(number)); Print(" "); }
    void ShowVector(vector value) { Show(value.x); Show(value.y); Show(value.z); }
)";

}  // namespace

machine_test::machine_test()
{
    map.Room({-512, -512, 0}, {512, 512, 512}).Box({100, -50, 0}, {120, 50, 512});
    // The worldspawn that Compile supplies precaches this model, so the file has to exist before a
    // level starts.
    AddModel("progs/player.mdl");
}

void machine_test::AddModel(const std::string& name, float half_size)
{
    const vec3 corner{half_size, half_size, half_size};
    folder.Write(name, WriteAliasModel(BoxMesh(-corner, corner), {{indexed_image(8, 8)}}));
}

progs_image machine_test::Compile(const std::string& source)
{
    // This is a plain text search: a mere mention of worldspawn in the source keeps the default
    // one out.
    const bool has_world = source.find("worldspawn") != source.npos;
    return CompileTestLogic(SHOWING + source +
                            (has_world ? "" : "void worldspawn() { PrecacheModel(\"progs/player.mdl\"); }"));
}

std::string machine_test::Start(const std::string& source)
{
    return Start(Compile(source));
}

std::string machine_test::Start(const progs_image& image)
{
    folder.Write("progs.dat", image.FileBytes());
    folder.Write("maps/hall.bsp", BuildMap(map).bsp);
    if (!std::exchange(started, true))
        StartDedicated();
    return Run("map hall");
}

std::string machine_test::Call(const std::string& function)
{
    // Output from spawning or earlier calls is dropped, so the result holds just what this
    // function prints, with an error's text at the end.
    TakeOutput();
    const std::string error = ErrorOf([&] { EXPECT_TRUE(PR_RunFunctionByName(function)) << function; });
    return TakeOutput() + error;
}

std::string machine_test::Outcome(const std::string& statements)
{
    Start(declarations + "void Test() {" + statements + "}");
    return Call("Test");
}

void machine_test::ExpectOutcomes(const std::vector<logic_case>& cases)
{
    for (const auto& [statements, printed] : cases)
        EXPECT_EQ(Outcome(statements), printed) << statements;
}

void machine_test::ExpectErrors(const std::vector<logic_case>& cases)
{
    for (const auto& [statements, printed] : cases) {
        const std::string outcome = Outcome(statements + " Print(\"survived\");");
        EXPECT_TRUE(Contains(outcome, printed)) << statements;
        EXPECT_TRUE(Contains(outcome, "Host_Error: ")) << statements;
    }
}

edict_t* machine_test::Find(std::string_view classname)
{
    // Freed entities are passed over; among several of one class, the first in table order wins.
    for (edict_t& entity : sv_entities.All())
        if (!entity.is_free && PR_String(entity.fields.classname) == classname)
            return &entity;
    return nullptr;
}

std::vector<int> Numbers(byte_span bytes)
{
    return {bytes.begin(), bytes.end()};
}
