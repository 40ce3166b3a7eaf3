#include "platform/fltk/DialogUnits.h"
#include "platform/fltk/FltkBackend.h"
#include "platform/fltk/ModelCalls.h"
#include "platform/fltk/ToolkitModule.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <fontconfig/fontconfig.h>

namespace {

// FLTK ends the process when it cannot open the display, so it is tried first.
bool CanOpenDisplay() {
    Display* pDisplay = XOpenDisplay(nullptr);
    if (pDisplay == nullptr)
        return false;
    XCloseDisplay(pDisplay);
    return true;
}

// FLTK also ends the process at its first text measurement when there is no font at all.
bool HasAnyFont() {
    FcPattern* pPattern = FcPatternCreate();
    FcObjectSet* pObjects = FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr));
    FcFontSet* pFonts = pPattern != nullptr && pObjects != nullptr
                            ? FcFontList(nullptr, pPattern, pObjects)
                            : nullptr;
    const bool bAny = pFonts != nullptr && pFonts->nfont > 0;
    if (pFonts != nullptr)
        FcFontSetDestroy(pFonts);
    if (pObjects != nullptr)
        FcObjectSetDestroy(pObjects);
    if (pPattern != nullptr)
        FcPatternDestroy(pPattern);
    return bAny;
}

} // namespace

// The toolkit opens the display itself, which also sets the locale and its X error
// handlers.
extern "C" __attribute__((visibility("default"))) CWindowBackend*
QelpCreateToolkitBackend(const ToolkitCalls* pCalls) {
    if (pCalls == nullptr || !CanOpenDisplay() || !HasAnyFont())
        return nullptr;
    SetModelCalls(pCalls);
    try {
        fl_open_display();
        return new CFltkBackend(CDialogUnits::Measure());
    } catch (...) {
        return nullptr;
    }
}
