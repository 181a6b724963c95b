// Numbers, tokens, file names and checksums.

#include "core/text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/crc.h"

namespace {

using words = std::vector<std::string>;

// COM_Parse returns where the next call should go on, and null once no token is left. The loop
// tests that pointer and not the token, so an empty quoted text is still collected.
words Tokens(const char* text)
{
    words tokens;
    while ((text = COM_Parse(text)))
        tokens.emplace_back(com_token);
    return tokens;
}

TEST(Text, NumbersAreDecimalHexadecimalOrACharacter)
{
    for (auto [text, value] : {std::pair{"-0x1F", -31}, {"'A", 65}, {" 12", 0}, {"12ab", 12}, {"", 0}, {"3.9", 3}})
        EXPECT_EQ(COM_Atoi(text), value) << text;
    // No exponent is read, so "1e3" stops at 1. A second dot restarts the count of decimals:
    // "1.2.5" gathers the digits 125 with one after the last dot, which makes 12.5.
    for (auto [text, value] :
         {std::pair{" 2.5", 2.5f}, {"-0x10", -16.0f}, {"1e3", 1.0f}, {".25", 0.25f}, {"1.2.5", 12.5f}, {"nan", 0.0f}})
        EXPECT_EQ(COM_Atof(text), value) << text;
    EXPECT_TRUE(std::isfinite(COM_Atof(std::string(900, '9'))));
}

TEST(Text, TokensAreWordsQuotedTextsAndPunctuation)
{
    // The literal with \xe9 is split because the b after it would otherwise count as another digit
    // of the hexadecimal escape.
    const std::pair<const char*, words> cases[] = {
        {"{word}", {"{", "word", "}"}},
        {"\"two words\" a\"b", {"two words", "a\"b"}},
        {"// comment\nhost:26000 it's", {"host", ":", "26000", "it", "'", "s"}},
        {"a\xe9"
         "b \"\" \"never closed",
         {"a", "b", "", "never closed"}},
        {"  // only a comment", {}},
    };
    for (const auto& [text, tokens] : cases)
        EXPECT_EQ(Tokens(text), tokens) << text;
    // The excess of a long word is dropped, not handed out as a further token, so "y" comes
    // second.
    EXPECT_EQ(Tokens((std::string(5000, 'x') + " y").c_str()), (words{std::string(1023, 'x'), "y"}));
}

TEST(Text, FileNamesComeApartAtSlashesAndDots)
{
    EXPECT_EQ(COM_FileBase("maps/sub.dir/start.bsp"), "start");
    EXPECT_EQ(COM_FileBase("maps/start"), "?model?");
    EXPECT_EQ(COM_SkipPath("a/b\\c.d"), "c.d");
    EXPECT_EQ(COM_StripExtension("a.b.c"), "a");
    for (auto [path, full] : {std::pair{"a", "a.cfg"}, {"x.y/a", "x.y/a.cfg"}, {"a.txt", "a.txt"}, {".a", ".a.cfg"}})
        EXPECT_EQ(COM_DefaultExtension(path, ".cfg"), full);
}

TEST(Text, TemporaryTextsLastEightCallsAndAreCut)
{
    const char* first = COM_TempFormat("%2000d", 1);
    for (int i = 0; i < 7; i++)
        COM_TempFormat("%d", i);
    EXPECT_EQ(first, std::string(1023, ' '));
    // This compares addresses, not texts: the first call and the seven in the loop use up eight
    // buffers, so the ninth gets the first one again.
    EXPECT_EQ(COM_TempFormat("ninth"), first);
}

TEST(Checksum, GivesThePublishedCheckValue)
{
    for (auto [text, crc] : {std::pair{"", 0xffff}, {"123456789", 0x29b1}, {"abc", 0x514a}})
        EXPECT_EQ(CRC_Block(AsBytes(text)), crc) << text;
}

}  // namespace
