// When a windowed backend repaints a shown modeless window, which no loop repaints while
// the run writes into it: the one rule of every windowed backend.
#pragma once

#include "platform/WindowBackend.h"

#include <algorithm>
#include <chrono>

class CRepaintRule {
public:
    using Clock = std::chrono::steady_clock;

    struct SDecision {
        bool bRepaint = false; // repaint now
        bool bNewStep = false; // the text starts a new step
    };

    // A text was set on hCtl, a control of a shown modeless window, and no loop runs. Only a
    // text is painted: a file's writes are the bar's position, then its line, and a repaint
    // between them would show the position beside the file before's name. A text on another
    // control than the last starts a new step ("Restarting HotSync Manager...") and is shown
    // at once; so is every text unless writes are held (bHolding), where one that comes
    // before the next repaint is due waits for it, or for the holder to show it.
    SDecision TextSet(const AfxWindow* hCtl, bool bHolding) {
        const bool bNewStep = hCtl != m_hLastText;
        m_hLastText = hCtl;
        return {bNewStep || !bHolding || Clock::now() >= m_nextDue, bNewStep};
    }

    // A repaint that began at start has ended: the next comes no sooner than the interval,
    // and no sooner than the cost factor times what this one took, so that painting takes
    // a small part of the run where a repaint is dear.
    void Painted(Clock::time_point start) {
        const Clock::time_point end = Clock::now();
        m_nextDue = end + std::max<Clock::duration>(kInterval, (end - start) * kCostFactor);
    }

    // When a repaint held back is due.
    Clock::time_point NextDue() const { return m_nextDue; }

    // The dialog of the last text is going: the next text starts a new step.
    void DialogGone() { m_hLastText = nullptr; }

private:
    // At most about 60 repaints a second: enough to follow a run file by file.
    static constexpr std::chrono::microseconds kInterval{16667};
    // Painting takes at most about a fiftieth of the run.
    static constexpr int kCostFactor = 50;

    const AfxWindow* m_hLastText = nullptr; // the control whose text was set last
    Clock::time_point m_nextDue{};
};
