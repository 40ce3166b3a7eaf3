#include "platform/Wildcard.h"
#include "platform/posix/UpperCaseRuns.h"

#include <algorithm>
#include <iterator>

// Names are bytes here, and the original's search folds letters beyond ASCII: so a name
// that is valid UTF-8 is compared by the simple Unicode upper case, which maps each
// character to one character (no "SS" for U+00DF) and so keeps "?" one character.
char32_t AfxUpperCaseInNames(char32_t ch) {
    const auto* pRun =
        std::upper_bound(std::begin(kUpperCaseRuns), std::end(kUpperCaseRuns), ch,
                         [](char32_t c, const UpperCaseRun& run) { return c < run.first; });
    if (pRun == std::begin(kUpperCaseRuns))
        return ch;
    --pRun;
    if (ch > pRun->last || (ch - pRun->first) % pRun->step != 0)
        return ch;
    return static_cast<char32_t>(static_cast<std::int32_t>(ch) + pRun->delta);
}
