// What a windowed backend tells of the windows it shows. The shipped program and module
// report nothing (SilentReport.cpp); their test builds write down what each window shows,
// read back from the toolkit's or the system's own controls (DumpReport.cpp), so that the
// windowed tests can read what a person would see.
#pragma once

#include "platform/WindowBackend.h"

#include <optional>
#include <string>
#include <vector>

// A place in pixels: of a window on the screen, of a control or a row in its window.
struct AfxShownPlace {
    int x = 0, y = 0, w = 0, h = 0;
};

struct AfxShownRow {
    AfxShownPlace place;
    std::string text;
    bool bSelected = false;
};

// A visible control as it is drawn: its kind and id are the model's, the rest is read back.
struct AfxShownControl {
    AfxWindowKind kind = AfxWindowKind::Other;
    int nID = 0;
    AfxShownPlace place;
    bool bDefault = false;
    bool bGreyed = false;
    bool bFocused = false;
    std::string text; // a progress bar's as "POS in LOW..HIGH"
    std::vector<AfxShownRow> rows;
};

struct AfxShownWindow {
    std::string title;
    AfxShownPlace place;
    std::vector<AfxShownControl> controls; // the visible ones, in template order
};

// A message box: its place where the backend draws it itself, none where it is the system's.
struct AfxShownBox {
    UINT nType = 0;
    std::string caption;
    std::string text;
    std::optional<AfxShownPlace> place;
};

// The dialogs a backend holds, in the order they were made.
using AfxDialogList = std::vector<const AfxWindow*>;

// A dialog's window has been shown and painted.
void AfxReportShown(const AfxWindow* hDlg);
// A text of a modeless window's control starts a new step ("Restarting HotSync Manager...").
void AfxReportStep(const AfxWindow* hDlg);
// A modeless window has been repainted: what it shows now is on the screen.
void AfxReportPainted(const AfxWindow* hDlg);
// A modal dialog waits for its answer; the shown ones of dialogs are on the screen.
void AfxReportModal(const AfxDialogList& dialogs);
// A message box is up, or about to come up where it is the system's, above the shown ones
// of dialogs.
void AfxReportMessageBox(const AfxShownBox& box, const AfxDialogList& dialogs);

// What the window of hDlg shows now; nullopt when it is not on the screen. Each windowed
// backend's test build defines it; the report's test build reads windows through it.
std::optional<AfxShownWindow> AfxReadShownWindow(const AfxWindow* hDlg);
