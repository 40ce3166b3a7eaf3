// What the start-up needs of the operating system, one definition per platform.
#pragma once

#include <string>

// TRUE when the argument begins with a character that introduces an option there.
class CCommandLineInfo;
bool AfxIsOption(const char* pszArg, const CCommandLineInfo& rCmdInfo);
// The process exit status for an exit code.
int AfxExitStatus(int nExitCode);
// Readies the process before the application object runs, whatever state it was started in.
void AfxPrepareProcess();
// The program's file name without its folder, as the title of last resort; pszArgv0 is the
// first argument the program was started with, nullptr when there was none.
std::string AfxProgramName(const char* pszArgv0);
