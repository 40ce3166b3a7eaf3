// The program's resources: the three dialog templates and the application title, each
// written once; every backend builds its windows from these.
#include "platform/Resource.h"
#include "ui/res/resource.h"

namespace {

// IDD_USERLIST DIALOG 0, 0, 187, 98
constexpr DLGITEMTEMPLATEDATA kUserListItems[] = {
    {WC_BUTTON, IDOK, "OK", 130, 7, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {WC_BUTTON, IDCANCEL, "Cancel", 130, 24, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    {WC_LISTBOX, IDC_USERLIST, nullptr, 15, 21, 105, 70,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT |
         LBS_NOINTEGRALHEIGHT},
    {WC_STATIC, IDC_STATIC, "Please select a HotSync User", 15, 7, 105, 11,
     WS_VISIBLE | WS_GROUP | SS_LEFT | SS_CENTERIMAGE},
};

// IDD_PROGRESS DIALOG 0, 0, 194, 66
constexpr DLGITEMTEMPLATEDATA kProgressItems[] = {
    {PROGRESS_CLASS, IDC_PROGRESSBAR, "Progress1", 7, 31, 180, 12,
     WS_CHILD | WS_VISIBLE | WS_BORDER | PBS_SMOOTH},
    {WC_STATIC, IDC_FILENAME, "", 7, 7, 180, 8, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT},
    {WC_STATIC, IDC_STATUS, "", 7, 19, 180, 8,
     WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_CENTERIMAGE},
    {WC_STATIC, IDC_WATERMARK, "Watermark", 7, 50, 180, 9,
     WS_CHILD | WS_VISIBLE | WS_DISABLED | SS_CENTER | SS_CENTERIMAGE},
};

// IDD_NOTES DIALOG 0, 0, 235, 225
constexpr DLGITEMTEMPLATEDATA kNotesItems[] = {
    {WC_BUTTON, IDOK, "Finish", 92, 204, 50, 14,
     WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON | BS_CENTER | BS_VCENTER},
    {WC_EDIT, IDC_NOTESTEXT, nullptr, 7, 7, 221, 192,
     WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY},
    {WC_BUTTON, IDC_AGREE, "I Agree", 18, 204, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
    {WC_BUTTON, IDC_QUIT, "Quit", 166, 204, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
};

// Each row ties a dialog id to its size, style, caption, font and item table. The position 0, 0
// has no effect, because DS_CENTER centres the window. No row has WS_VISIBLE, so the modeless
// progress window stays hidden until CProgressDlg calls ShowWindow. WS_SYSMENU gives the user list
// its close box; the other two have none. The notes caption is the default for plain notes:
// CNotesDlg replaces it for an agreement, and also swaps the Finish button for the two that start
// hidden.
constexpr DLGTEMPLATEDATA kDialogs[] = {
    {IDD_USERLIST, 0, 0, 187, 98,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
     "HotSync User List", "MS Sans Serif", 10, kUserListItems},
    {IDD_PROGRESS, 0, 0, 194, 66, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
     "Copying...", "MS Sans Serif", 10, kProgressItems},
    {IDD_NOTES, 0, 0, 235, 225, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
     "Installation Notes", "MS Sans Serif", 10, kNotesItems},
};

// MFC looks up the application title under this id and uses it as the default caption of message
// boxes.
constexpr STRINGRESOURCE kStrings[] = {
    {AFX_IDS_APP_TITLE, "QELPcopy"},
};

} // namespace

// The item tables are reached through kDialogs alone, so a new template needs a row there.
const AFX_RESOURCES afxResources = {kDialogs, kStrings};
