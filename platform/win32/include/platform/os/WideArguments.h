// The program's arguments as the system hands them over: wide, so that no character the
// code page lacks has become a look-alike before the program sees it.
#pragma once

// Starts the framework with the arguments in the code page: each one it holds exactly as
// itself, any other with "?" for what it lacks until its use is known (AfxArgumentValue).
int AfxWinMainWide(int argc, wchar_t* argv[]);
