// Ids of the dialog templates and their controls, shared by the templates and the code.
#pragma once

#define IDD_USERLIST 129
#define IDD_PROGRESS 130
#define IDD_NOTES 131

#define IDC_USERLIST 1000
#define IDC_PROGRESSBAR 1001
#define IDC_STATUS 1002
#define IDC_FILENAME 1003
#define IDC_NOTESTEXT 1004
#define IDC_AGREE 1005
#define IDC_QUIT 1006
#define IDC_WATERMARK 1007
