/*
 * Routes a command to a member function by walking the message maps from the object's own up
 * through its bases, until an entry matches or a map names no base. The empty map here ends that
 * walk.
 */
#include "platform/CmdTarget.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, nullptr}};
    static const AFX_MSGMAP messageMap = {nullptr, &entries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(int nID, UINT nCode) {
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        // An entry with a null pfn ends a table, so it must stand last.
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
            // The first match wins, so a derived class's entry hides its base's for the same nID
            // and nCode.
            if (entry->nID == nID && entry->nCode == nCode) {
                (this->*entry->pfn)();
                return TRUE;
            }
        }
    }
    return FALSE;
}
