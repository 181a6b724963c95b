// The 16-bit checksum by which data is recognised: CRC-16/CCITT-FALSE.
#pragma once

#include "platform/types.h"

std::uint16_t CRC_Block(byte_span data);
