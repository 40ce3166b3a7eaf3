// Texts as the test build's report writes them.
#pragma once

#include <string>

// The text in double quotes, with backslash, quote, newline and tab escaped C-style, so
// that one line of the dump holds any text.
std::string Quoted(const std::string& text);
