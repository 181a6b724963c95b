// The search path, pack files and the writing of files.

#include "core/filesystem.h"

#include <sys/resource.h>

#include <csignal>

#include "core/file_writer.h"
#include "core/pack.h"
#include "sample/writers/archives.h"
#include "tests/support/engine_test.h"

namespace {

using Files = engine_test;
using namespace std::string_literals;

file_bytes PackOf(const std::string& name, std::string_view text)
{
    // The second file is there so that the pack holds more than the file asked for; the path
    // listing counts both.
    return WritePack({{name, {text.begin(), text.end()}}, {"filler", {1, 2, 3}}});
}

std::string Load(const char* name)
{
    // A missing file becomes visible text, which keeps it apart from an empty one and lets several
    // loads be joined in one comparison.
    return COM_LoadTextFile(name).value_or("(missing)");
}

// One file, "f", holding "hi", with the directory at byte 14.
std::string HandMadePack()
{
    // The header takes 12 bytes: the mark, the directory's offset 14 and its length 64. Then come
    // the two bytes of "hi" and one entry: a name of 56 bytes, the position 12 and the size 2,
    // which makes 78 bytes in all. The s suffix keeps the zeros inside the literals.
    return "PACK\x0e\0\0\0\x40\0\0\0hi"s + 'f' + std::string(55, '\0') + "\x0c\0\0\0\x02\0\0\0"s;
}

TEST_F(Files, LaterFoldersAndPacksComeFirst)
{
    folder.Write("../ko1/a", "ko1");
    folder.Write("../ko1/b", "ko1");
    folder.Write("b", "loose");
    folder.Write("c", "loose");
    folder.Write("a.pak", PackOf("c", "a.pak"));
    folder.Write("B.PAK", PackOf("c", "B.PAK"));
    folder.Write("z.pak", PackOf("d", "z.pak"));
    folder.Write("a.npak", PackOf("d", "a.npak"));
    for (const char* name : {"drovan/e", "one/e", "one/f", "two/f", "two/g", "mod/g", "mod/progs.dat", "two/progs.dat"})
        folder.Write("../"s + name, name);
    StartCore({"-game", "mod", "-data", "one", "-data", "two", "-drovan", "-proghack"});

    // Each name lies in two or more places, except a, which shows that ko1 is still reached, and
    // the winner tells the order. B.PAK beats a.pak because case is ignored in sorting, and a.npak
    // beats even z.pak. The game folder beats the -data folders, save for progs.dat under
    // -proghack.
    const std::pair<const char*, const char*> cases[] = {
        {"a", "ko1"},   {"b", "loose"}, {"c", "B.PAK"}, {"d", "a.npak"},
        {"e", "one/e"}, {"f", "two/f"}, {"g", "mod/g"}, {"progs.dat", "two/progs.dat"}};
    for (const auto& [name, source] : cases)
        EXPECT_EQ(Load(name), source);
    EXPECT_EQ(com_gamedir, folder.Base() + "/mod");
}

TEST_F(Files, ThePathOptionReplacesTheSearchPath)
{
    folder.Write("a", "standard");
    folder.Write("../extra/b", "folder");
    folder.Write("../hand.pak", HandMadePack());
    StartCore({"-path", "extra", "./hand.pak"});
    // The entry given last is searched first, so the pack is listed above the folder.
    EXPECT_EQ(Run("path"), "Current search path:\n./hand.pak (1 files)\nextra\n");
    EXPECT_EQ(Load("a") + Load("b") + Load("f"), "(missing)folderhi");
}

TEST_F(Files, ACacheFolderKeepsTheFirstCopy)
{
    folder.Write("sub/a", "first");
    StartCore({"-cachedir", folder.Base() + "/cache"});
    EXPECT_EQ(Load("sub/a"), "first");
    folder.Write("sub/a", "second");
    // The source has changed by now, so "first" can only come from the copy that the earlier load
    // left in the cache folder.
    EXPECT_EQ(Load("sub/a"), "first");
}

TEST_F(Files, NamesIgnoreCaseButNeverLeaveTheGameFolders)
{
    folder.Write("Maps/Start.BSP", "map");
    folder.Write("a..b", "dots");
    folder.Write("../secret", "secret");
    StartCore();
    EXPECT_EQ(Load("maps/start.bsp") + Load("/maps\\start.bsp") + Load("a..b") + Load("Maps"), "mapmapdots(missing)");

    // This miss looks into Maps before LATER exists, so the load below succeeds only if the change
    // to the folder is noticed.
    EXPECT_EQ(Load("maps/later"), "(missing)");
    folder.Write("Maps/LATER", "later");
    RunTool("touch -d tomorrow " + folder.Path("Maps"));  // the file system's clock may not have ticked yet
    EXPECT_EQ(Load("maps/later"), "later");

    // The string must outlive the loop, as the list holds only a pointer into it.
    const std::string absolute = folder.Base() + "/secret";
    for (const char* name : {"../secret", "Maps/../../secret", "..\\secret", "c:secret", "..", absolute.c_str()}) {
        EXPECT_EQ(Load(name), "(missing)") << name;
        EXPECT_FALSE(COM_WriteFile(name, AsBytes("lost"))) << name;
    }
    EXPECT_EQ(folder.Read("../secret"), "secret");
}

TEST_F(Files, AFileInAPackEndsWhereItEnds)
{
    folder.Write("hand.pak", HandMadePack());
    StartCore();
    auto stream = COM_FOpenFile("f");
    ASSERT_TRUE(stream);
    // The refused Seek leaves the position alone, so the read that follows still begins at the h.
    // In the pack, the directory comes right after these two bytes, and the stream must not run on
    // into it.
    EXPECT_FALSE(stream->Seek(3));
    EXPECT_EQ(AsText(stream->ReadRest("f")), "hi");
    EXPECT_EQ(stream->ReadByte(), -1);
    // Comparing as a C string also requires a zero byte after the loaded text.
    EXPECT_STREQ(AsText(*COM_LoadHunkFile("f")).data(), "hi");
}

// Deliberately, the directory is checked against the file's length: a damaged pack would otherwise be read out of
// bounds.
TEST_F(Files, ADamagedPackIsNamedWithItsDefect)
{
    StartCore();
    // Offsets count from the start of the 78-byte pack. A directory at 15 would end at 79, and
    // 0x80 in a top byte makes the number negative. The length 0x20040 is 2049 entries of 64
    // bytes; it also overruns the file, so the count has to be checked first. At byte 70 the
    // file's position becomes 77, and its two bytes end at 79.
    const struct {
        int offset;
        std::string patch;
        const char* defect;
    } cases[] = {
        {0, "JUNK", "is not a packfile"},
        {4, "\x0f", "has its directory outside the file"},
        {7, "\x80", "has its directory outside the file"},
        {8, "\x40\0\x02"s, "has 2049 files"},
        {70, "\x4d", "has f outside the file"},
        {77, "\x80", "has f outside the file"},
    };
    for (const auto& [offset, patch, defect] : cases) {
        folder.Write("bad.pak", HandMadePack().replace(offset, patch.size(), patch));
        EXPECT_EQ(ErrorOf([&] { COM_LoadPackFile(folder.Path("bad.pak")); }), folder.Path("bad.pak") + ' ' + defect);
    }
}

// A game folder comes from strangers, so its damaged pack costs only that pack, and the start-up goes on.
TEST_F(Files, ADamagedPackInAGameFolderIsLeftOutAfterItsMessage)
{
    folder.Write("a.pak", PackOf("a", "a.pak"));
    folder.Write("b.pak", "JUNK");
    folder.Write("c.pak", PackOf("c", "c.pak"));
    testing::internal::CaptureStdout();  // the console does not exist yet
    StartCore();
    EXPECT_TRUE(Contains(testing::internal::GetCapturedStdout(), folder.Path("b.pak") + " is not a packfile\n"));
    EXPECT_EQ(Load("a") + Load("c"), "a.pakc.pak");
    // Packs are listed with the latest first, and nothing stands between c.pak and a.pak where
    // b.pak would have been.
    EXPECT_EQ(Run("path"), "Current search path:\n" + folder.Path("c.pak") + " (2 files)\n" + folder.Path("a.pak") +
                               " (2 files)\n" + folder.Base() + "/vantorel\n" + folder.Base() + "/ko1\n");
}

// On purpose, a file is replaced only once its successor is fully written, so a full disk costs no earlier config.
TEST_F(Files, AFailedWriteLeavesTheEarlierFile)
{
    StartCore();
    ASSERT_TRUE(COM_WriteFile("deep/er/file", AsBytes("earlier")));
    // The temporary is destroyed without a Commit, which must discard what was printed.
    replacement_file(folder.Path("deep/er/file")).Printf("abandoned");

    // By default this signal ends the process when a file outgrows the limit. Ignored, it lets the
    // write fail with an error, as on a full disk: 100000 bytes do not fit into 20000.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small_disk{.rlim_cur = 20000, .rlim_max = RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small_disk), 0);
    EXPECT_FALSE(COM_WriteFile("deep/er/file", std::vector<byte>(100000)));

    EXPECT_EQ(folder.Read("deep/er/file"), "earlier");
    // A count of one shows that neither the abandoned nor the failed write left a temporary file
    // behind.
    EXPECT_EQ(Sys_ListFolder(folder.Path("deep/er"), "*").size(), 1u);
}

}  // namespace
