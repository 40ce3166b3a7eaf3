// The model's narrow texts turned into what the toolkit draws: UTF-8 throughout.
#pragma once

#include <string>
#include <string_view>

// The bytes as UTF-8: valid UTF-8 sequences pass unchanged, any other byte is read in the
// system's ANSI code page (Windows-1252) and encoded; bytes it leaves undefined become U+FFFD.
std::string DisplayText(std::string_view bytes);
