// Matching a file name against a search pattern of the framework's wildcards.
#pragma once

#include <string_view>

// TRUE when the pattern matches the whole name as the original platform's file search
// matches long names: letters in either case, "*.*" every name, "README.*" also "README",
// "?" also nothing at a name's end or before a dot (the rules are in the source). Names of
// bytes that are valid UTF-8 are matched by character, their letters folded by
// AfxUpperCaseInNames; other names byte by byte, ASCII letters alone folded.
// FALSE as well for a pattern too long to hold its match state in memory.
bool AfxMatchWildcard(std::string_view pattern, std::string_view name);
// The same for names of wide characters, each UTF-16 unit taken as one character and folded
// by AfxUpperCaseInNames.
bool AfxMatchWildcard(std::wstring_view pattern, std::wstring_view name);

// The character a name's character is compared as: its upper case by the operating system's
// rule for names (each system's part of the layer defines it). A value that is no character,
// or has no upper case, comes back as it is.
char32_t AfxUpperCaseInNames(char32_t ch);
