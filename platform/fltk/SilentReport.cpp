/*
 * Gives the three report calls empty bodies, so reporting writes nothing.
 */
#include "platform/fltk/WindowReport.h"

void ReportShown(const CDialogView& /*view*/) {}

void ReportModal(const DialogViews& /*views*/) {}

void ReportMessageBox(const CMessageBoxWindow& /*box*/, const DialogViews& /*views*/) {}
