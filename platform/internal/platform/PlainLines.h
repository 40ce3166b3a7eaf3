// A control's text as plain lines for a stream: the window model's CR LF line ends become
// LF, every other byte stays as it is. Only the layer's backends include this header.
#pragma once

#include <string>
#include <string_view>

std::string AfxPlainLines(std::string_view text);
