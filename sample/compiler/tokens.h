// Source text as a sequence of words, numbers, texts and signs.
#pragma once

#include "sample/compiler/compiler.h"

enum class token_kind { word, number, text, sign, end };

struct token {
    token_kind kind = token_kind::end;
    std::string text;  // of a quoted text: without its quotes, and with its escapes resolved
    const logic_source* source = nullptr;
    int line = 0;
};

// Reads in order, but `position` may be set to read a passage later, or again.
class token_reader {
public:
    explicit token_reader(const std::vector<logic_source>& sources);

    const token& Peek() const { return tokens[position]; }
    const token& Next();

    // These match a word or a sign.
    bool At(std::string_view text) const;
    bool Accept(std::string_view text);
    void Expect(std::string_view text);

    std::string ExpectName();

    // Moves past the sign that closes a bracket which is already open.
    void SkipToClosing(std::string_view opening, std::string_view closing);

    // Throws compile_error for the place of the last token read.
    [[noreturn]] void Fail(const std::string& problem) const;

    std::size_t position = 0;

private:
    void Scan(const logic_source& source);
    std::string ScanText(std::string_view& rest);

    std::vector<token> tokens;
};
