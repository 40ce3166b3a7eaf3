// Messages to windows by handle, and their order on the screen: the Windows headers' own.
#pragma once

#include <windows.h>
