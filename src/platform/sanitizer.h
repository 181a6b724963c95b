// Tells the address sanitizer which parts of our own heap block are out of bounds. Without it, these do nothing.
#pragma once

#include "platform/types.h"

#if defined(VANTOREL_SANITIZE)
#include <sanitizer/asan_interface.h>
#endif

inline void Sys_ForbidAccess([[maybe_unused]] byte_span range)
{
#if defined(VANTOREL_SANITIZE)
    __asan_poison_memory_region(range.data(), range.size());
#endif
}

inline void Sys_AllowAccess([[maybe_unused]] byte_span range)
{
#if defined(VANTOREL_SANITIZE)
    __asan_unpoison_memory_region(range.data(), range.size());
#endif
}

inline bool Sys_AccessIsAllowed([[maybe_unused]] const byte* address)
{
#if defined(VANTOREL_SANITIZE)
    return !__asan_address_is_poisoned(address);
#else
    return true;
#endif
}
