#include "platform/PreparedCopy.h"

// Each copy is flushed by the thread that makes it, before it is moved into place, and each
// destination folder once at the run's end, as the run's own folders go (RunFolder.cpp).
void SettleMadeCopies(const CPreparedCopy& /*last*/) noexcept {}

void CommitPlacedCopies(const CString& /*strFolder*/) noexcept {}
