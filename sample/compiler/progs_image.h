// A game-logic file as tables, and its bytes.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "server/vm/progs_format.h"

// Every table starts with the null entry that the format expects.
struct progs_image {
    int version = PROGS_VERSION;
    int crc = PROGS_CRC_STANDARD;
    std::vector<progs_statement_t> statements{1};
    std::vector<progs_def_t> global_defs{1};
    std::vector<progs_def_t> field_defs{1};
    std::vector<progs_function_t> functions{1};
    std::string strings = std::string(1, '\0');
    std::vector<std::int32_t> globals = std::vector<std::int32_t>(RESERVED_WORDS);
    int entity_field_count = 0;

    // The text's offset in the string area, to which it is added when it is not there yet.
    int StringOffset(std::string_view text);

    std::vector<byte> FileBytes() const;
};
