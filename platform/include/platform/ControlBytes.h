// The bytes of a text that steer a terminal or break a line instead of showing: below 0x20,
// and 0x7F. Wherever a text from outside (a file's name, a user's name, a file's content)
// is written into a line of its own making, they are written as "?", so that the text
// cannot add lines or send a terminal commands.
#pragma once

#include <string>
#include <string_view>

constexpr bool AfxIsControlByte(char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return byte < 0x20 || byte == 0x7F;
}

// The text with each control byte that kept does not hold written as "?".
std::string AfxMarkControlBytes(std::string_view text, std::string_view kept = {});
