#include "platform/fltk/ModelCalls.h"

namespace {

// One backend, and so one table, per process: the toolkit it drives is one per process too.
const ToolkitCalls* s_pCalls = nullptr;

} // namespace

void SetModelCalls(const ToolkitCalls* pCalls) {
    s_pCalls = pCalls;
}

const ToolkitCalls& ModelCalls() {
    return *s_pCalls;
}
