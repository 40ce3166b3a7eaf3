#include "platform/PreparedCopy.h"

// Each copy is flushed by the thread that makes it, before it is moved into place; the moves
// are left to the file system's own log.
void SettleMadeCopies(const CPreparedCopy& /*last*/) noexcept {}

void CommitPlacedCopies(const CString& /*strFolder*/) noexcept {}
