// A game-logic file as tables, and its bytes.
#include "sample/compiler/progs_image.h"

#include <bit>
#include <cstring>

// Gathers a file's tables in memory and lays them out as bytes: a header, then the tables one
// after another, each copied as it lies in memory. The header's offsets and counts are filled in
// as each table is appended.
static_assert(std::endian::native == std::endian::little, "records are written as they lie in memory");

int progs_image::StringOffset(std::string_view text)
{
    // The closing zero is part of the search, so a text can share the tail of a longer one. With
    // "health" at offset 1, "alth" is found at 3, and an empty text at the first zero, offset 0.
    const std::string terminated = std::string(text) + '\0';
    if (strings.find(terminated) == std::string::npos)
        strings += terminated;
    return static_cast<int>(strings.find(terminated));
}

std::vector<byte> progs_image::FileBytes() const
{
    progs_header_t header{.version = version, .crc = crc, .entity_field_count = entity_field_count};
    std::vector<byte> file(sizeof header);

    const auto append = [&file](const auto& table, int& offset, int& count) {
        offset = static_cast<int>(file.size());
        count = static_cast<int>(table.size());
        const byte* first = reinterpret_cast<const byte*>(table.data());
        file.insert(file.end(), first, first + std::span(table).size_bytes());
    };
    append(statements, header.statements_offset, header.statement_count);
    append(global_defs, header.global_defs_offset, header.global_def_count);
    append(field_defs, header.field_defs_offset, header.field_def_count);
    append(functions, header.functions_offset, header.function_count);
    append(globals, header.globals_offset, header.global_count);
    append(strings, header.strings_offset, header.strings_size);

    // Written last, over the space kept for it, because the offsets are known only once the tables
    // are in place.
    std::memcpy(file.data(), &header, sizeof header);
    return file;
}
