// CProgressCtrl: the framework object of a progress bar control.
#pragma once

#include "platform/Wnd.h"

class CProgressCtrl : public CWnd {};
