// What the start-up needs of the operating system, one definition per platform.
#pragma once

#include <string>

// TRUE when the argument begins with a character that introduces an option there.
class CCommandLineInfo;
bool AfxIsOption(const char* pszArg, const CCommandLineInfo& rCmdInfo);
// The argument without its first nSkip characters, converted for its use (nKind, one of
// CCommandLineInfo's value kinds) into rValue; false, with rValue as it is shown and the
// reason in rError, when it cannot be had in a form that use can take.
bool AfxArgumentValue(const char* pszArg, std::size_t nSkip, int nKind, std::string& rValue,
                      std::string& rError);
// The process exit status for an exit code.
int AfxExitStatus(int nExitCode);
// Readies the process before the application object runs, whatever state it was started in.
void AfxPrepareProcess();
// The program's file name without its folder, as the title of last resort; pszArgv0 is the
// first argument the program was started with, nullptr when there was none.
std::string AfxProgramName(const char* pszArgv0);
