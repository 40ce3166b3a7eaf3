#include "platform/MessageBox.h"

#include "platform/WinApp.h"
#include "platform/WindowBackend.h"

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT /*nIDHelp*/) {
    return AfxGetBackend().MessageBox(lpszText != nullptr ? lpszText : "", AfxGetAppName(), nType);
}
