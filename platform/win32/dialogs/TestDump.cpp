#include "platform/win32/dialogs/TestDump.h"

#include <cstdio>

// Binary, so that the lines end in LF on every platform.
void AppendToDump(const std::string& path, const char* pszEvent, const std::string& windows) {
    if (path.empty())
        return;
    std::FILE* pFile = std::fopen(path.c_str(), "ab");
    if (pFile == nullptr)
        return;
    std::fprintf(pFile, "== %s\n%s", pszEvent, windows.c_str());
    std::fclose(pFile);
}
