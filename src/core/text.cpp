// Texts: formatting, comparing, numbers, tokens and file names.

#include "core/text.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstring>

// Turns raw text into tokens, numbers, lines, file-name parts and quoted words, and formats new
// text. COM_Parse walks a NUL-terminated text: each call overwrites the shared com_token and
// returns the position to pass to the next call, so a token must be copied if it is needed after
// that. The quoting functions mirror its rules, so that what they write is read back as one word.
// Most other functions take views and keep no state, apart from COM_TempFormat with its rotating
// buffers.
char com_token[MAX_TEXT_SIZE];

namespace {

constexpr int TEMP_BUFFERS = 8;
constexpr std::size_t TAB_WIDTH = 8;
constexpr std::size_t MAX_EXTENSION_LENGTH = 7;

char Lowercase(char character)
{
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

bool TakePrefix(std::string_view& text, std::string_view prefix)
{
    // A text shorter than the prefix fails the comparison and is left untouched. Case is ignored,
    // so "0X" counts as "0x".
    if (!COM_StartsWithNoCase(text, prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

// -1 for a character that is no digit in that base.
int DigitValue(char character, int base)
{
    // Cutting the digit list to the base is what makes 'a' to 'f' invalid in decimal.
    const std::size_t value = std::string_view("0123456789abcdef").substr(0, base).find(Lowercase(character));
    return value == std::string_view::npos ? -1 : static_cast<int>(value);
}

// An unsigned Number wraps around; a floating one also takes a decimal point.
template <typename Number>
Number ParseMagnitude(std::string_view text)
{
    if (TakePrefix(text, "'"))
        return static_cast<Number>(text.empty() ? 0 : text[0]);

    const int base = TakePrefix(text, "0x") ? 16 : 10;
    Number value = 0;
    // Stays -1 until a decimal point, then counts the digits after it. "1.25" gathers 125 with two
    // decimals, and the final loop divides by ten twice. For an unsigned Number the point is no
    // digit, so "3.7" stops at 3.
    int decimals = -1;
    for (const char character : text) {
        if (std::is_floating_point_v<Number> && base == 10 && character == '.') {
            decimals = 0;
            continue;
        }
        const int digit = DigitValue(character, base);
        if (digit < 0)
            break;
        value = value * base + digit;
        decimals += decimals >= 0;
    }
    for (; decimals > 0; decimals--)
        value /= 10;
    return value;
}

bool IsTokenByItself(char character)
{
    return std::string_view("{}()':").find(character) != std::string_view::npos;
}

const char* SkipSeparatorsAndComments(const char* text)
{
    while (*text) {
        if (COM_IsSeparator(*text))
            text++;
        else if (text[0] == '/' && text[1] == '/')
            text += std::strcspn(text, "\n");
        else
            break;
    }
    return text;
}

// True when a command line would give the text back as one word without quotes around it.
bool StandsAsWord(std::string_view text)
{
    // The semicolon is tested apart because COM_Parse itself reads on through it.
    const auto ends_word = [](char c) { return COM_IsSeparator(c) || IsTokenByItself(c) || c == ';'; };
    return !text.empty() && !text.starts_with('"') && !text.starts_with("//") &&
           std::none_of(text.begin(), text.end(), ends_word);
}

std::string InQuotes(std::string_view text)
{
    // COM_Parse knows no escape, so a double quote inside would end the token early.
    std::string inside(text);
    std::replace(inside.begin(), inside.end(), '"', '\'');
    return '"' + inside + '"';
}

}  // namespace

const char* COM_TempFormat(const char* format, ...)
{
    static std::array<std::array<char, MAX_TEXT_SIZE>, TEMP_BUFFERS> buffers;
    static unsigned next = 0;

    // Formatted aside, since an argument may be the very buffer whose turn it is.
    FORMAT_ARGUMENTS(text, MAX_TEXT_SIZE, format);
    // The result lasts until the eighth call after this one reuses its buffer.
    auto& buffer = buffers[next++ % TEMP_BUFFERS];
    COM_StrCopy(buffer, text);
    return buffer.data();
}

std::string COM_FormatList(const char* format, va_list arguments)
{
    va_list for_measuring;
    // Formatting uses up an argument list, so the measuring pass works on a copy. A negative
    // result from it, meaning an error, counts as length 0.
    va_copy(for_measuring, arguments);
    std::string text(std::max(std::vsnprintf(nullptr, 0, format, for_measuring), 0), '\0');
    va_end(for_measuring);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

std::string COM_Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = COM_FormatList(format, arguments);
    va_end(arguments);
    return text;
}

void COM_StrCopy(std::span<char> destination, std::string_view source)
{
    // The destination needs room for at least the NUL; with an empty one the subtraction would
    // wrap around.
    const std::size_t length = std::min(source.size(), destination.size() - 1);
    // A move rather than a copy, so the source may overlap the destination.
    std::char_traits<char>::move(destination.data(), source.data(), length);
    destination[length] = '\0';
}

bool COM_EqualNoCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return Lowercase(x) == Lowercase(y); });
}

bool COM_StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return COM_EqualNoCase(text.substr(0, prefix.size()), prefix);
}

std::string COM_Lowercase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lowercase);
    return lower;
}

int COM_Atoi(std::string_view text)
{
    const bool negative = TakePrefix(text, "-");
    const unsigned magnitude = ParseMagnitude<unsigned>(text);
    // Negating while still unsigned avoids signed overflow: for "-5" the value wraps to
    // 4294967291, which converts to -5.
    return static_cast<int>(negative ? -magnitude : magnitude);
}

float COM_Atof(std::string_view text)
{
    while (!text.empty() && COM_IsSeparator(text[0]))
        text.remove_prefix(1);
    const bool negative = TakePrefix(text, "-");
    // Capped while still a double, so a number too large for a float becomes FLT_MAX instead of
    // infinity.
    const auto magnitude = static_cast<float>(std::min<double>(ParseMagnitude<double>(text), FLT_MAX));
    return negative ? -magnitude : magnitude;
}

const char* COM_Parse(const char* text)
{
    // An empty quoted text also leaves the token empty, so only the returned pointer tells the end
    // of the text.
    com_token[0] = '\0';
    if (!text)
        return nullptr;
    text = SkipSeparatorsAndComments(text);
    if (!*text)
        return nullptr;

    if (*text == '"') {
        // Without a closing quote the token runs to the end of the text. A token too long for
        // com_token is cut, yet the position returned lies behind all of it.
        const char* end = text + 1 + std::strcspn(text + 1, "\"");
        COM_StrCopy(com_token, {text + 1, end});
        return *end ? end + 1 : end;
    }

    const char* end = text + 1;
    // A NUL counts as a separator, which keeps this loop inside the text. "{sky" gives "{" first
    // and "sky" on the next call.
    while (!IsTokenByItself(*text) && !COM_IsSeparator(*end) && !IsTokenByItself(*end))
        end++;
    COM_StrCopy(com_token, {text, end});
    return end;
}

std::string_view COM_TakeLine(std::string_view& text)
{
    std::string_view line = text.substr(0, text.find('\n'));
    // Done before the CR is dropped, since the line's length must still include it: "ab\r\ncd"
    // loses four characters. The minimum covers a last line without LF.
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

std::string COM_ExpandTabs(std::string_view text, std::size_t first_column)
{
    std::string expanded;
    for (const char character : text) {
        // From column 6, "a" and a tab give one blank, reaching column 8; a tab already on a
        // multiple of 8 gives eight.
        if (character == '\t')
            expanded.append(TAB_WIDTH - (first_column + expanded.size()) % TAB_WIDTH, ' ');
        else
            expanded += character;
    }
    return expanded;
}

std::string_view COM_SkipPath(std::string_view path)
{
    // With no slash, npos + 1 wraps to 0 and the whole path is kept.
    return path.substr(path.find_last_of("/\\") + 1);
}

std::string COM_StripExtension(std::string_view name)
{
    return std::string(name.substr(0, name.find('.')));
}

std::string_view COM_FileExtension(std::string_view name)
{
    const std::size_t dot = name.find('.');
    return dot == std::string_view::npos ? "" : name.substr(dot + 1, MAX_EXTENSION_LENGTH);
}

std::string COM_FileBase(std::string_view path)
{
    // A path without any dot counts as having no name, so "player" gives "?model?" while
    // "progs/player.mdl" gives "player". Only forward slashes end the folder part here.
    const std::size_t dot = path.rfind('.');
    std::string_view base = path.substr(0, dot == std::string_view::npos ? 0 : dot);
    base.remove_prefix(base.rfind('/') + 1);
    return std::string(base.empty() ? "?model?" : base);
}

std::string COM_DefaultExtension(std::string_view path, std::string_view extension)
{
    const std::size_t last = path.find_last_of("./");
    // A dot that opens the whole path is not taken for an extension, so ".cfg" still gets one
    // added.
    const bool has_extension = last != std::string_view::npos && last > 0 && path[last] == '.';
    return std::string(path).append(has_extension ? "" : extension);
}

std::string COM_QuoteText(std::string_view text)
{
    const auto quotes = std::count(text.begin(), text.end(), '"');
    // For example, a"b stays bare and becomes a"b //", while a text with both a blank and quotes
    // goes into quotes with apostrophes inside.
    if (quotes == 0 || !StandsAsWord(text))
        return InQuotes(text);

    // An odd quote would carry the line on into the next, so a comment supplies its partner.
    return std::string(text).append(quotes % 2 ? " //\"" : "");
}

std::string COM_QuoteIfNeeded(std::string_view text)
{
    return StandsAsWord(text) && text.find('"') == std::string_view::npos ? std::string(text) : InQuotes(text);
}
