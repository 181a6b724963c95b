// Source text as a sequence of words, numbers, texts and signs.
#include "sample/compiler/tokens.h"

#include <algorithm>
#include <cctype>

namespace {

// Splits the sources into one list of tokens when the reader is constructed. The compiler then
// walks that list by index, which makes going back as cheap as setting a number. A closing token
// of kind end stops the walk, and errors name the source and line of the token before the current
// position.
constexpr std::string_view LONG_SIGNS[] = {
    "...", "==", "!=", "<=", ">=", "&&", "||", "+=", "-=", "*=", "/=", "&=", "|=", "++", "--"};

// Takes an unsigned char because std::isdigit is undefined for negative values, which a plain char
// above 127 may have. The same holds for IsWordCharacter.
bool IsDigit(unsigned char character)
{
    return std::isdigit(character);
}

bool IsWordCharacter(unsigned char character)
{
    return std::isalnum(character) || character == '_';
}

std::string Take(std::string_view& rest, std::size_t length)
{
    // substr shortens a length that is too large, so npos takes all that is left, and an empty
    // rest yields an empty string.
    const std::string taken(rest.substr(0, length));
    rest.remove_prefix(taken.size());
    return taken;
}

template <typename Test>
std::string TakeWhile(std::string_view& rest, Test test)
{
    return Take(rest, std::find_if_not(rest.begin(), rest.end(), test) - rest.begin());
}

std::size_t SignLength(std::string_view rest)
{
    for (const std::string_view sign : LONG_SIGNS)
        if (rest.starts_with(sign))
            return sign.size();
    return 1;
}

}  // namespace

token_reader::token_reader(const std::vector<logic_source>& sources)
{
    for (const logic_source& source : sources)
        Scan(source);
    // A copy of the last token, so that an error at the end still has a source and a line.
    token end = tokens.empty() ? token{} : tokens.back();
    end.kind = token_kind::end;
    end.text = "the end of the text";
    tokens.push_back(end);
    // Scanning has moved the position for its error messages.
    position = 0;
}

void token_reader::Scan(const logic_source& source)
{
    int line = 1;
    for (std::string_view rest = source.text; !rest.empty();) {
        if (rest.starts_with("//")) {
            // The line break itself stays in the rest, so that the next round counts it.
            Take(rest, rest.find('\n'));
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(rest[0]))) {
            line += Take(rest, 1) == "\n";
            continue;
        }

        // The token points at its source, so the sources must outlive the reader.
        token& scanned = tokens.emplace_back(token{.source = &source, .line = line});
        // Fail looks one before the position, which makes it report the token being scanned.
        position = tokens.size();
        // A number takes letters and points along, so 1.5x is one token, while a minus before it
        // is a sign of its own.
        if (IsDigit(rest[0])) {
            scanned.kind = token_kind::number;
            scanned.text =
                TakeWhile(rest, [](char character) { return IsWordCharacter(character) || character == '.'; });
        } else if (IsWordCharacter(rest[0])) {
            scanned.kind = token_kind::word;
            scanned.text = TakeWhile(rest, IsWordCharacter);
        } else if (rest[0] == '"') {
            scanned.kind = token_kind::text;
            scanned.text = ScanText(rest);
        } else {
            scanned.kind = token_kind::sign;
            scanned.text = Take(rest, SignLength(rest));
        }
    }
}

std::string token_reader::ScanText(std::string_view& rest)
{
    std::string text;
    Take(rest, 1);
    for (std::string next = Take(rest, 1); next != "\""; next = Take(rest, 1)) {
        // An empty string means that the source has ended, as Take returns nothing more.
        if (next.empty() || next == "\n")
            Fail("a text lacks its closing quote");
        if (next == "\\") {
            next = Take(rest, 1);
            // Other escaped characters stand for themselves, so an escaped quote or backslash
            // joins the text without being tested as its end.
            next = next == "n" ? "\n" : next == "t" ? "\t" : next;
        }
        text += next;
    }
    return text;
}

// Refuses to step past the end token, which keeps Peek within the list. The list no longer changes
// after construction, so the reference stays valid.
const token& token_reader::Next()
{
    if (Peek().kind == token_kind::end)
        Fail("the text ends too early");
    return tokens[position++];
}

bool token_reader::At(std::string_view text) const
{
    // The kind is checked as well, so that a quoted "if" is not taken for the keyword.
    return (Peek().kind == token_kind::word || Peek().kind == token_kind::sign) && Peek().text == text;
}

bool token_reader::Accept(std::string_view text)
{
    const bool found = At(text);
    position += found;
    return found;
}

void token_reader::Expect(std::string_view text)
{
    if (!Accept(text))
        Fail("expected " + std::string(text) + " before " + Peek().text);
}

std::string token_reader::ExpectName()
{
    const token& name = Next();
    if (name.kind != token_kind::word)
        Fail("expected a name, not " + name.text);
    return name.text;
}

void token_reader::SkipToClosing(std::string_view opening, std::string_view closing)
{
    // Next runs before the count is tested again, so the closing sign is consumed too. From inside
    // a bracket, "(a))" counts 2, 2, 1, 0.
    for (int open = 1; open > 0; Next())
        open += At(opening) - At(closing);
}

void token_reader::Fail(const std::string& problem) const
{
    const token& last = tokens[position > 0 ? position - 1 : 0];
    throw compile_error(last.source->name + ":" + std::to_string(last.line) + ": " + problem);
}
