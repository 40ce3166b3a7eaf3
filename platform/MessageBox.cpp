#include "platform/MessageBox.h"

#include "platform/WinApp.h"
#include "platform/WindowBackend.h"

#include <new>

// A box that memory does not suffice to show is taken as dismissed, so the program goes on.
int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT /*nIDHelp*/) {
    try {
        return AfxGetBackend().MessageBox(lpszText != nullptr ? lpszText : "", AfxGetAppName(),
                                          nType);
    } catch (const std::bad_alloc&) {
        return IDOK;
    }
}
