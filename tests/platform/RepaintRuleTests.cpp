// The windowed backends' one rule for repainting a modeless window the run writes into.
#include "platform/RepaintRule.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Clock = CRepaintRule::Clock;

// A repaint that took a second makes the next wait fifty, so that nothing below can come
// due while it runs.
TEST(RepaintRule, HeldTextsWaitForTheDueRepaintNewStepsAndUnheldTextsDoNot) {
    AfxWindow file;
    AfxWindow status;
    CRepaintRule rule;
    rule.Painted(Clock::now() - std::chrono::seconds(1));
    EXPECT_GE(rule.NextDue(), Clock::now() + std::chrono::seconds(49));
    struct Step {
        const char* what;
        const AfxWindow* hCtl;
        bool bHolding;
        bool bRepaint;
        bool bNewStep;
    };
    const Step steps[] = {
        {"the first text", &file, true, true, true},
        {"the same control, held", &file, true, false, false},
        {"the same control, not held", &file, false, true, false},
        {"another control, held", &status, true, true, true},
        {"back to the first, held", &file, true, true, true},
        {"again, held", &file, true, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const CRepaintRule::SDecision decision = rule.TextSet(step.hCtl, step.bHolding);
        EXPECT_EQ(decision.bRepaint, step.bRepaint);
        EXPECT_EQ(decision.bNewStep, step.bNewStep);
    }
    rule.DialogGone();
    EXPECT_TRUE(rule.TextSet(&file, true).bNewStep) << "a new dialog's first text";
}

TEST(RepaintRule, AHeldTextIsRepaintedOnceTheIntervalIsOver) {
    AfxWindow file;
    CRepaintRule rule;
    rule.TextSet(&file, true);
    const Clock::time_point start = Clock::now();
    rule.Painted(start);
    EXPECT_GE(rule.NextDue(), start + std::chrono::microseconds(16667));
    // A sleep on some systems' clocks may end a little early.
    while (Clock::now() < rule.NextDue())
        std::this_thread::sleep_until(rule.NextDue());
    EXPECT_TRUE(rule.TextSet(&file, true).bRepaint);
}

} // namespace
