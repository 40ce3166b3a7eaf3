#include "platform/PreparedCopy.h"

// Copies are moved into place from the run's own folder, and a name looked up ahead is
// remembered nowhere that makes the move cheaper; under Wine each look-up of a missing
// name even reads the whole folder.
void LookUpTargets(const CString& /*strFolder*/, std::size_t /*nCount*/, unsigned /*nThreads*/,
                   const std::function<const char*(std::size_t)>& /*nameAt*/) noexcept {}
