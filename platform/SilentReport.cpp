#include "platform/WindowReport.h"

void AfxReportShown(const AfxWindow* /*hDlg*/) {}

void AfxReportStep(const AfxWindow* /*hDlg*/) {}

void AfxReportPainted(const AfxWindow* /*hDlg*/) {}

void AfxReportModal(const AfxDialogList& /*dialogs*/) {}

void AfxReportMessageBox(const AfxShownBox& /*box*/, const AfxDialogList& /*dialogs*/) {}
