// What the windowed backend tells of the windows it shows. The installed module's report
// says nothing; the test build's writes each window's visible texts down, so that the
// windowed tests can read back what a person would see.
#pragma once

#include "platform/fltk/DialogView.h"
#include "platform/fltk/MessageBoxWindow.h"

#include <memory>
#include <vector>

using DialogViews = std::vector<std::unique_ptr<CDialogView>>;

// A dialog's window has been shown and painted.
void ReportShown(const CDialogView& view);
// A modal loop is about to wait; the shown ones of views are on the screen.
void ReportModal(const DialogViews& views);
// A message box is up, above the shown ones of views.
void ReportMessageBox(const CMessageBoxWindow& box, const DialogViews& views);
