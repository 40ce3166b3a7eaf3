#include "transfer/CopyDataFiles.h"

#include "log/InstallLog.h"
#include "platform/CopyAhead.h"
#include "platform/FileFind.h"
#include "transfer/CountFileMatches.h"
#include "transfer/HandleEachFile.h"
#include "transfer/ProgressWrites.h"

int CopyDataFiles(CString strPattern, CString strDestination, BOOL bProgress) {
    CFileFind finder;
    if (bProgress)
        BeginProgressStep(CountFileMatches(finder, strPattern), "To " + strDestination);

    LogLine("DataSource: %s\n", static_cast<LPCTSTR>(strPattern));
    LogLine("DataDestination: %s\n", static_cast<LPCTSTR>(strDestination));

    // The workers read, write and flush the next files' copies meanwhile; each file is still
    // shown, put in place and logged here, one after the other.
    CCopyAhead copyAhead(finder, strDestination);
    return HandleEachFile(finder, strPattern, bProgress, "DataFile",
                          [&](const CString& /*strSource*/, const CString& /*strName*/) {
                              return copyAhead.CopyMatch();
                          });
}
