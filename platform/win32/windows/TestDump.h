// The Windows backend's test dump: what its windows show, written to a file that
// end-to-end tests read back.
#pragma once

#include "platform/WindowBackend.h"

#include <string>

// The text in double quotes, with backslash, quote, newline, carriage return and tab
// escaped C-style, so that one line of the dump holds any text.
std::string Quoted(const std::string& text);
// The name a control's kind has in the dump ("Button", "ListBox").
const char* KindName(AfxWindowKind kind);
// Appends "== EVENT", a line end and the windows' lines to the file; nothing when the path
// is empty or the file cannot be opened.
void AppendToDump(const std::string& path, const char* pszEvent, const std::string& windows);
