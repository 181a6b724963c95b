// Aliases: names that stand for command text.
#pragma once

#include <string_view>
#include <vector>

// The text of the alias of that name, ignoring case; null when there is none.
const char* Cmd_AliasText(std::string_view name);

// The names that begin with the prefix, newest first.
std::vector<const char*> Cmd_MatchingAliases(std::string_view prefix);

// The first of those; null when there is none or the prefix is empty.
const char* Cmd_CompleteAlias(std::string_view prefix);

void Cmd_Alias_f();
void Cmd_Unalias_f();
void Cmd_UnaliasAll_f();
