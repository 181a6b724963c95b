// The names of the extensions that game logic can ask the engine about.
#pragma once

#include <string_view>

// Each name is followed by one blank.
extern const char* const pr_extensions;

// True when a listed name begins with this one, in any letter case.
bool PR_HasExtension(std::string_view name);
