// How the test builds' window dumps write a text and a control's kind, one line each.
#pragma once

#include "platform/WindowBackend.h"

#include <string>

// The text in double quotes, with backslash, quote, newline, carriage return and tab
// escaped C-style, so that one line of the dump holds any text.
std::string Quoted(const std::string& text);
// The name a control's kind has in the dump ("Button", "ListBox").
const char* KindName(AfxWindowKind kind);
