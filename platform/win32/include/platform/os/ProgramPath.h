// The program's own file, as the system loaded it.
#pragma once

#include <string>

// The running module's full path, however long; empty when the system does not give it.
std::wstring AfxProgramPath();
