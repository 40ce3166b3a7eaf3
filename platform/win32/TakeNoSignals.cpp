/*
 * On Windows this call does nothing, so signal handling stays as it was.
 */
#include "platform/TakeNoSignals.h"

void AfxTakeNoSignals() noexcept {}
