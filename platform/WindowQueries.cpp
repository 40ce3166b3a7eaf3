/*
 * Answers questions about windows and message boxes without changing them: which dialog a control
 * belongs to, whether a dialog merely informs, and what text a user would see. Text is shown
 * according to the control's kind and style, and a message box is turned into text that carries
 * its caption and severity.
 */
#include "platform/WindowQueries.h"

#include "platform/PlainLines.h"

namespace {

// Drops each "&" and keeps the character after it as it is, so "Save && E&xit" becomes "Save &
// Exit". A lone "&" at the end vanishes.
std::string WithoutMnemonicMarks(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            shown += text[i];
            continue;
        }
        if (i + 1 < text.size())
            shown += text[++i];
    }
    return shown;
}

bool ReadsMnemonicMarks(const AfxWindow* hWnd) {
    switch (hWnd->kind) {
    case AfxWindowKind::Button:
        return true;
    case AfxWindowKind::Static:
        return (hWnd->dwStyle & SS_NOPREFIX) == 0;
    default:
        return false;
    }
}

bool IsUsable(const AfxWindow* hWnd) {
    return hWnd->IsVisible() && hWnd->IsEnabled();
}

} // namespace

// Climbs to the outermost window; one without a parent is its own answer. hWnd must not be null.
AfxWindow* AfxDialogOf(AfxWindow* hWnd) {
    while (hWnd->parent != nullptr)
        hWnd = hWnd->parent;
    return hWnd;
}

bool AfxIsDefaultButton(const AfxWindow* hWnd) {
    return hWnd->kind == AfxWindowKind::Button && (hWnd->dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// True when the only usable button is IDOK and there is nothing to choose or type: a visible list
// box, even a disabled one, or a usable edit that is not read-only makes it false.
bool AfxOnlyInforms(const AfxWindow* hDlg) {
    int nButtons = 0;
    bool bOK = false;
    for (const auto& child : hDlg->children) {
        switch (child->kind) {
        case AfxWindowKind::ListBox:
            if (child->IsVisible())
                return false;
            break;
        case AfxWindowKind::Edit:
            if (IsUsable(child.get()) && (child->dwStyle & ES_READONLY) == 0)
                return false;
            break;
        case AfxWindowKind::Button:
            if (IsUsable(child.get())) {
                ++nButtons;
                bOK = bOK || child->nID == IDOK;
            }
            break;
        default:
            break;
        }
    }
    return nButtons == 1 && bOK;
}

std::string AfxShownText(const AfxWindow* hWnd) {
    if (!ReadsMnemonicMarks(hWnd))
        return hWnd->text;
    return WithoutMnemonicMarks(hWnd->text);
}

AfxBoxIcon AfxBoxIconOf(UINT nType) {
    switch (nType & MB_ICONMASK) {
    case MB_ICONERROR:
        return AfxBoxIcon::Error;
    case MB_ICONWARNING:
        return AfxBoxIcon::Warning;
    default:
        return AfxBoxIcon::Plain;
    }
}

// With the caption "Setup" and MB_ICONERROR the line starts "Setup: error: ". A null caption or
// text counts as empty.
std::string AfxMessageBoxLine(const char* text, const char* caption, UINT nType) {
    std::string line = caption != nullptr ? caption : "";
    switch (AfxBoxIconOf(nType)) {
    case AfxBoxIcon::Error:
        line += ": error: ";
        break;
    case AfxBoxIcon::Warning:
        line += ": warning: ";
        break;
    case AfxBoxIcon::Plain:
        line += ": ";
        break;
    }
    return line + AfxPlainLines(text != nullptr ? text : "");
}
