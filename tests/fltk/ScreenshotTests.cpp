// Pictures of every window the run shows, for the documentation: scripts/screenshots runs
// this test and copies them to docs/.
#include "tests/fltk/Screenshots.h"

namespace {

class Screenshots : public ScreenshotsOf<WindowedRun> {};

TEST_F(Screenshots, OfEveryWindow) {
    TakeEveryWindow();
}

} // namespace
