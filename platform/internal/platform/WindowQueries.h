// The rules by which every backend reads a window of the model, each answered once here, so
// that the toolkit's windows, the terminal form, the scripted dialogs of the tests and a run
// without a person read a dialog alike. Only the layer and its backends include this header.
#pragma once

#include "platform/WindowBackend.h"

#include <string>

// The dialog a window belongs to: the window itself for a dialog, the dialog holding it for
// a control.
AfxWindow* AfxDialogOf(AfxWindow* hWnd);

// TRUE for a button its template makes the dialog's default push button, the one Enter
// presses.
bool AfxIsDefaultButton(const AfxWindow* hWnd);

// TRUE when the dialog offers no choice, so that it only informs: no visible list, no edit
// box a person could type into, and no visible, enabled button but the one that ends it with
// IDOK. With nobody to ask, such a dialog is answered with that button, any other with
// IDCANCEL as Escape gives it.
bool AfxOnlyInforms(const AfxWindow* hDlg);

// The text a control shows. A button's, and a static's unless SS_NOPREFIX, reads "&" as the
// mark of a mnemonic: the mark is taken out, "&&" shows one "&" and a last "&" marks nothing.
// Other controls, and the dialog's caption, show their text as it is.
std::string AfxShownText(const AfxWindow* hWnd);

// The icon a message box of this type shows.
enum class AfxBoxIcon { Plain, Error, Warning };
AfxBoxIcon AfxBoxIconOf(UINT nType);

// A message box as one line for a stream, without its line end: "caption: error: text",
// "caption: warning: text" or "caption: text" by its icon, the text's CR LF line ends as LF.
// A null text or caption counts as empty.
std::string AfxMessageBoxLine(const char* text, const char* caption, UINT nType);
