// The Windows backend's test dump: what its windows show, written to a file that
// end-to-end tests read back.
#pragma once

#include "platform/DumpText.h"

#include <string>

// Appends "== EVENT", a line end and the windows' lines to the file; nothing when the path
// is empty or the file cannot be opened.
void AppendToDump(const std::string& path, const char* pszEvent, const std::string& windows);
