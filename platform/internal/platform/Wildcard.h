// Matching a file name against a search pattern of the framework's wildcards.
#pragma once

#include <string_view>

// TRUE when the pattern matches the whole name as the original platform's file search
// matches long names: ASCII letters in either case, "*.*" every name, "README.*" also
// "README", "?" also nothing at a name's end or before a dot (the rules are in the source).
// FALSE as well for a pattern too long to hold its match state in memory.
bool AfxMatchWildcard(std::string_view pattern, std::string_view name);
// The same for names of wide characters, each UTF-16 unit taken as one character.
bool AfxMatchWildcard(std::wstring_view pattern, std::wstring_view name);
