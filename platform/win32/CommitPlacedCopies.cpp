#include "platform/PreparedCopy.h"

// Each copy was flushed before it was moved into place; the moves are left to the file
// system's own log.
void CommitPlacedCopies(const CString& /*strFolder*/) noexcept {}
