// The operating system's basic types, window and message constants and parameter packing,
// defined here as the Windows headers define them: types as typedefs, constants and
// packing as macros, so that code written for those headers reads the same here.
#pragma once

#include <cstdint>

typedef int BOOL;
typedef unsigned int UINT;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const char* LPCTSTR;
typedef char* LPTSTR;

#define TRUE 1
#define FALSE 0

// A window handle: opaque, only ever handed back to the layer that gave it out.
struct HWND__;
typedef HWND__* HWND;

#define MAKELONG(low, high)                                                                        \
    (static_cast<LONG>((static_cast<DWORD>(low) & 0xFFFFu) |                                       \
                       ((static_cast<DWORD>(high) & 0xFFFFu) << 16)))
#define MAKELPARAM(low, high) (static_cast<LPARAM>(MAKELONG(low, high)))
#define LOWORD(value) (static_cast<WORD>(static_cast<std::uintptr_t>(value) & 0xFFFFu))
#define HIWORD(value) (static_cast<WORD>((static_cast<std::uintptr_t>(value) >> 16) & 0xFFFFu))

// Dialog results.
#define IDOK 1
#define IDCANCEL 2

// Message box styles.
#define MB_OK 0x00000000u
#define MB_ICONERROR 0x00000010u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONMASK 0x000000F0u

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOW 5

// Window styles.
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u

// Dialog styles.
#define DS_SETFONT 0x0040u
#define DS_MODALFRAME 0x0080u
#define DS_CENTER 0x0800u

// Button styles.
#define BS_PUSHBUTTON 0x0000u
#define BS_DEFPUSHBUTTON 0x0001u
#define BS_TYPEMASK 0x000Fu
#define BS_CENTER 0x0300u
#define BS_VCENTER 0x0C00u

// Edit styles.
#define ES_MULTILINE 0x0004u
#define ES_AUTOHSCROLL 0x0080u
#define ES_READONLY 0x0800u

// Static styles.
#define SS_LEFT 0x0000u
#define SS_CENTER 0x0001u
#define SS_TYPEMASK 0x001Fu
#define SS_NOPREFIX 0x0080u
#define SS_CENTERIMAGE 0x0200u

// List box styles.
#define LBS_NOTIFY 0x0001u
#define LBS_SORT 0x0002u
#define LBS_NOINTEGRALHEIGHT 0x0100u

// Progress bar styles.
#define PBS_SMOOTH 0x01u

// Notifications.
#define BN_CLICKED 0
#define LBN_DBLCLK 2

// List box messages and answers.
#define LB_ADDSTRING 0x0180u
#define LB_RESETCONTENT 0x0184u
#define LB_SETCURSEL 0x0186u
#define LB_ERR (-1)

// Progress bar messages.
#define PBM_SETRANGE 0x0401u
#define PBM_SETPOS 0x0402u

// File attributes.
#define FILE_ATTRIBUTE_DIRECTORY 0x10u

// Class names of the controls a dialog template can hold.
#define WC_BUTTON "Button"
#define WC_EDIT "Edit"
#define WC_STATIC "Static"
#define WC_LISTBOX "ListBox"
#define PROGRESS_CLASS "msctls_progress32"
