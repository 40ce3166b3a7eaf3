// Matching a file name against a search pattern of the framework's wildcards.
#pragma once

#include <string_view>

// TRUE when the pattern matches the whole name: "*" stands for any run of bytes (also none),
// "?" for exactly one byte, and every other byte for itself, letter case included.
bool AfxMatchWildcard(std::string_view pattern, std::string_view name);
