/*
 * Finds dialogs and strings in afxResources by their number with a linear search: the first match
 * wins, and an unknown number gives nullptr.
 */
#include "platform/Resource.h"

const DLGTEMPLATEDATA* AfxFindDialogTemplate(UINT nID) {
    for (const DLGTEMPLATEDATA& dialog : afxResources.dialogs) {
        if (dialog.nID == nID)
            return &dialog;
    }
    return nullptr;
}

const char* AfxFindString(UINT nID) {
    for (const STRINGRESOURCE& string : afxResources.strings) {
        if (string.nID == nID)
            return string.pszText;
    }
    return nullptr;
}
