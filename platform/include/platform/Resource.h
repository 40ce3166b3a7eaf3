// Resources linked into the program: dialog templates and strings. The program defines
// afxResources once; the layer builds every window from it.
#pragma once

#include "platform/Windows.h"

#include <span>

struct DLGITEMTEMPLATEDATA {
    const char* pszClass;
    int nID;
    const char* pszText;
    short x, y, cx, cy; // dialog units
    DWORD dwStyle;
};

struct DLGTEMPLATEDATA {
    UINT nID;
    short x, y, cx, cy; // dialog units
    DWORD dwStyle;
    const char* pszCaption;
    const char* pszFontFace;
    WORD wPointSize;
    std::span<const DLGITEMTEMPLATEDATA> items;
};

struct STRINGRESOURCE {
    UINT nID;
    const char* pszText;
};

struct AFX_RESOURCES {
    std::span<const DLGTEMPLATEDATA> dialogs;
    std::span<const STRINGRESOURCE> strings;
};

// The framework's string id of the application title.
inline constexpr UINT AFX_IDS_APP_TITLE = 0xE000;

extern const AFX_RESOURCES afxResources;

// The template with this id; nullptr when the program has none.
const DLGTEMPLATEDATA* AfxFindDialogTemplate(UINT nID);
// The string with this id; nullptr when the program has none.
const char* AfxFindString(UINT nID);
