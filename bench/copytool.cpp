// Stands in for the program's data copy loop until the program itself can be measured:
// every match of the pattern that is no folder is copied into the destination folder.
// Usage: qelp_copytool PATTERN DESTINATION/
#include "platform/FileFind.h"
#include "platform/WinBase.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PATTERN DESTINATION/\n", argv[0]);
        return 2;
    }
    const CString destination(argv[2]);
    int nFailed = 0;
    CFileFind finder;
    BOOL bWorking = finder.FindFile(argv[1]);
    while (bWorking) {
        bWorking = finder.FindNextFile();
        if (finder.IsDirectory())
            continue;
        const CString target = destination + finder.GetFileName();
        if (!CopyFileA(finder.GetFilePath(), target, FALSE)) {
            std::fprintf(stderr, "%s: cannot copy to %s\n",
                         static_cast<LPCTSTR>(finder.GetFilePath()), static_cast<LPCTSTR>(target));
            ++nFailed;
        }
    }
    return nFailed == 0 ? 0 : 1;
}
