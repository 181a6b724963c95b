// Raising the errors that need nothing but their message.

#include "core/error.h"

#include "core/byte_reader.h"
#include "core/text.h"

void Sys_Error(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, MAX_TEXT_SIZE, format);
    throw fatal_error(text);
}

void Damaged(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, MAX_TEXT_SIZE, format);
    throw damaged_data(text);
}
