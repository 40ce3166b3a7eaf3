// 64-bit Windows has one calling convention: the words go into the first argument
// registers as the operation's integer or pointer arguments.
#include "platform/os/HotSyncCall.h"

extern "C" int HotSyncCallWords(HotSyncProc pfn, const std::intptr_t* pWords, int nWords) {
    using W = std::intptr_t;
    switch (nWords) {
    case 0:
        return reinterpret_cast<int (*)()>(pfn)();
    case 1:
        return reinterpret_cast<int (*)(W)>(pfn)(pWords[0]);
    case 2:
        return reinterpret_cast<int (*)(W, W)>(pfn)(pWords[0], pWords[1]);
    default:
        return reinterpret_cast<int (*)(W, W, W)>(pfn)(pWords[0], pWords[1], pWords[2]);
    }
}
