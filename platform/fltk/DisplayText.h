// The model's narrow texts turned into what the toolkit draws: UTF-8 throughout, mnemonic
// prefixes taken out of labels, line ends of the edit box reduced to LF.
#pragma once

#include <string>
#include <string_view>

// The bytes as UTF-8: valid UTF-8 sequences pass unchanged, any other byte is read in the
// system's ANSI code page (Windows-1252) and encoded; bytes it leaves undefined become U+FFFD.
std::string DisplayText(std::string_view bytes);

// The text a Static or Button shows when "&" prefixes a mnemonic: "&&" gives one "&", "&x"
// gives x, and a trailing "&" prefixes nothing. With bPrefix false the text stands as it is.
std::string MnemonicText(std::string_view text, bool bPrefix);

// An edit box's text as lines: every CR is dropped, so CR LF and LF both end a line.
std::string EditText(std::string_view text);
