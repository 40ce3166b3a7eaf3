// The worker threads of the data copy with a copy of their own that a test can hold, fail
// or make throw: taken in the order queued whatever order the workers finish in, a held copy
// holding up only the taking, every copy not taken dropped.
#include "platform/CopyPipeline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// What the copies of one test did, shared with the workers.
struct SProbe {
    std::mutex mutex;
    std::condition_variable changed;
    std::set<int> made;     // the numbers of the copies made, in any order
    std::thread::id madeBy; // the thread that made the last one
    int nHeld = -1;         // this copy waits until bReleased
    bool bHolding = false;  // a worker is held in it
    bool bReleased = false;
    int nFailed = -1;          // this copy cannot be made
    int nThrowing = -1;        // making this copy throws
    int nLive = 0;             // copies made and not yet dropped
    int nReleasing = -1;       // dropping this copy releases the held one
    std::thread::id droppedBy; // the thread that dropped the last one

    // Waits, at most a while, until a worker is held in copy nHeld.
    bool WaitHolding() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [this] { return bHolding; });
    }

    // Waits, at most a while, until the copies numbered from nFirst to nLast are made.
    bool WaitMade(int nFirst, int nLast) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] {
            for (int n = nFirst; n <= nLast; ++n)
                if (made.count(n) == 0)
                    return false;
            return true;
        });
    }
    void Release() {
        const std::lock_guard lock(mutex);
        bReleased = true;
        changed.notify_all();
    }
};

struct SMade {
    SMade(SProbe& rProbe, int nMade) : probe(rProbe), n(nMade) { ++probe.nLive; }
    ~SMade() {
        const std::lock_guard lock(probe.mutex);
        --probe.nLive;
        probe.droppedBy = std::this_thread::get_id();
        if (n == probe.nReleasing) {
            probe.bReleased = true;
            probe.changed.notify_all();
        }
    }
    SProbe& probe;
    int n;
};
using Copy = std::unique_ptr<SMade>;

struct SMake {
    Copy operator()(const CString& source, const CString& target) const {
        const int n = std::stoi(std::string(source.View().substr(1)));
        std::unique_lock lock(probe->mutex);
        if (n == probe->nHeld) {
            probe->bHolding = true;
            probe->changed.notify_all();
            probe->changed.wait(lock, [this] { return probe->bReleased; });
        }
        if (n == probe->nThrowing)
            throw std::runtime_error("no copy");
        probe->made.insert(n);
        probe->madeBy = std::this_thread::get_id();
        probe->changed.notify_all();
        if (n == probe->nFailed || target.View() != "t" + std::to_string(n))
            return nullptr;
        return std::make_unique<SMade>(*probe, n);
    }
    SProbe* probe;
};
using Pipeline = CopyPipeline<Copy, SMake>;

CString Source(int n) {
    return CString(("s" + std::to_string(n)).c_str());
}
CString Target(int n) {
    return CString(("t" + std::to_string(n)).c_str());
}

void QueueFiles(Pipeline& pipeline, int nCount) {
    for (int n = 0; n < nCount; ++n)
        ASSERT_TRUE(pipeline.Queue(n, Source(n), Target(n))) << n;
}

TEST(CopyPipeline, AHeldCopyHoldsUpTheTakingOfLaterOnesButNotTheirMaking) {
    SProbe probe;
    probe.nHeld = 1;
    Pipeline pipeline(4, 16, SMake{&probe});
    ASSERT_EQ(pipeline.Workers(), 4u);
    QueueFiles(pipeline, 10);
    std::optional<Copy> first = pipeline.Take(0);
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->n, 0);
    EXPECT_TRUE(probe.WaitMade(2, 9)) << "the copies after the held one were not made";
    probe.Release();
    for (int n = 1; n < 10; ++n) {
        std::optional<Copy> copy = pipeline.Take(n);
        ASSERT_TRUE(copy && *copy) << n;
        EXPECT_EQ((*copy)->n, n);
    }
    EXPECT_FALSE(pipeline.Take(10));
}

// A copy under way past the deadline is not yet there, and stays the oldest queued, for the
// next taking, which gets it whole.
TEST(CopyPipeline, TakenByADeadlineACopyNotMadeByThenIsNotYetThereAndStaysQueued) {
    SProbe probe;
    probe.nHeld = 0;
    Pipeline pipeline(2, 8, SMake{&probe});
    QueueFiles(pipeline, 2);
    ASSERT_TRUE(probe.WaitHolding());
    Pipeline::STaken taken =
        pipeline.TakeBy(0, std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
    EXPECT_TRUE(taken.bNotYet);
    EXPECT_FALSE(taken.copy);
    probe.Release();
    std::optional<Copy> first = pipeline.Take(0);
    ASSERT_TRUE(first && *first) << "the copy not yet there was dropped";
    EXPECT_EQ((*first)->n, 0);
    std::optional<Copy> second = pipeline.Take(1);
    ASSERT_TRUE(second && *second);
    EXPECT_EQ((*second)->n, 1);
}

// Taken at once after it was queued, before the worker could begin it: a copy made on the
// taking thread would hold it up past its deadline with nothing else done.
TEST(CopyPipeline, TakenByADeadlineTheCopyWantedIsLeftToAWorker) {
    SProbe probe;
    Pipeline pipeline(1, 1, SMake{&probe});
    for (int n = 0; n < 20; ++n) {
        ASSERT_TRUE(pipeline.Queue(n, Source(n), Target(n))) << n;
        Pipeline::STaken taken =
            pipeline.TakeBy(n, std::chrono::steady_clock::now() + std::chrono::minutes(1));
        ASSERT_FALSE(taken.bNotYet) << n;
        ASSERT_TRUE(taken.copy && *taken.copy) << n;
        EXPECT_EQ((*taken.copy)->n, n);
        EXPECT_NE(probe.madeBy, std::this_thread::get_id()) << n;
    }
    EXPECT_FALSE(pipeline.TakeBy(20, std::chrono::steady_clock::now()).copy)
        << "a copy never queued was given";
}

TEST(CopyPipeline, ACopyThatFailsOrThrowsIsAnEmptyCopyAndTheOthersGoOn) {
    for (const bool bThrow : {false, true}) {
        SCOPED_TRACE(bThrow ? "throws" : "fails");
        SProbe probe;
        (bThrow ? probe.nThrowing : probe.nFailed) = 3;
        Pipeline pipeline(4, 8, SMake{&probe});
        QueueFiles(pipeline, 6);
        for (int n = 0; n < 6; ++n) {
            std::optional<Copy> copy = pipeline.Take(n);
            ASSERT_TRUE(copy.has_value()) << n;
            EXPECT_EQ(*copy == nullptr, n == 3) << n;
        }
    }
}

TEST(CopyPipeline, TakingAnotherFileDropsTheCopiesQueuedBeforeIt) {
    SProbe probe;
    {
        Pipeline pipeline(2, 8, SMake{&probe});
        QueueFiles(pipeline, 4);
        EXPECT_FALSE(pipeline.Take(9));
        QueueFiles(pipeline, 4);
        std::optional<Copy> third = pipeline.Take(2);
        ASSERT_TRUE(third && *third);
        EXPECT_EQ((*third)->n, 2);
    }
    EXPECT_EQ(probe.nLive, 0) << "a copy never taken was not dropped";
}

TEST(CopyPipeline, DroppingAllWaitsForTheCopiesUnderWayAndLeavesRoomForNewOnes) {
    SProbe probe;
    probe.nHeld = 1;
    // Copy 1 is under way when dropping begins, and is let go only by the dropping of copy 0
    // before it, so that the dropping must wait for it.
    probe.nReleasing = 0;
    Pipeline pipeline(2, 4, SMake{&probe});
    QueueFiles(pipeline, 4);
    ASSERT_TRUE(probe.WaitMade(0, 0));
    ASSERT_TRUE(probe.WaitHolding());
    pipeline.DropAll();
    EXPECT_EQ(probe.nLive, 0) << "a copy was left, or one under way not waited for";
    for (int n = 4; n < 8; ++n)
        ASSERT_TRUE(pipeline.Queue(n, Source(n), Target(n))) << n;
    std::optional<Copy> fifth = pipeline.Take(4);
    ASSERT_TRUE(fifth && *fifth);
    EXPECT_EQ((*fifth)->n, 4);
}

TEST(CopyPipeline, EndingEarlyDropsEveryCopyNotTaken) {
    SProbe probe;
    {
        Pipeline pipeline(4, 32, SMake{&probe});
        QueueFiles(pipeline, 32);
        ASSERT_TRUE(pipeline.Take(0));
        EXPECT_TRUE(probe.WaitMade(1, 8));
    }
    EXPECT_EQ(probe.nLive, 0);
}

// The workers sleep once every queued copy is begun and are woken only when they fall
// behind; after the last file is queued it is the taking that must wake them for what is left.
TEST(CopyPipeline, CopiesQueuedAfterTheWorkersSleptAreMadeByThemWhenTheTakerNears) {
    SProbe probe;
    probe.nHeld = 0; // so that the one worker finds all eight queued when it goes on
    Pipeline pipeline(1, 8, SMake{&probe});
    QueueFiles(pipeline, 8);
    probe.Release();
    ASSERT_TRUE(probe.WaitMade(0, 7));
    ASSERT_TRUE(pipeline.Take(0));
    ASSERT_TRUE(pipeline.Queue(8, Source(8), Target(8)));
    for (int n = 1; n < 8; ++n)
        ASSERT_TRUE(pipeline.Take(n)) << n;
    EXPECT_TRUE(probe.WaitMade(8, 8)) << "the last copy was left for the taker";
    EXPECT_TRUE(pipeline.Take(8));
}

// What a placed copy still holds is let go of by a worker before it makes its next copy, at
// most a window of them waiting; dropping all lets go of them at once.
TEST(CopyPipeline, CopiesGivenBackAreDroppedByAWorkerAtMostAWindowOfThemWaiting) {
    SProbe probe;
    Pipeline pipeline(1, 2, SMake{&probe});
    QueueFiles(pipeline, 2);
    for (int n = 0; n < 2; ++n) {
        std::optional<Copy> copy = pipeline.Take(n);
        ASSERT_TRUE(copy && *copy) << n;
        pipeline.GiveBack(std::move(*copy));
    }
    EXPECT_EQ(probe.nLive, 2) << "a copy given back was dropped at once";
    pipeline.GiveBack(std::make_unique<SMade>(probe, 99));
    EXPECT_EQ(probe.nLive, 2) << "more copies wait than the window";
    EXPECT_EQ(probe.droppedBy, std::this_thread::get_id());

    ASSERT_TRUE(pipeline.Queue(2, Source(2), Target(2)));
    ASSERT_TRUE(probe.WaitMade(2, 2));
    EXPECT_EQ(probe.nLive, 1) << "the worker made a copy before dropping those given back";
    EXPECT_EQ(probe.droppedBy, probe.madeBy);
    std::optional<Copy> third = pipeline.Take(2);
    ASSERT_TRUE(third && *third);
    pipeline.GiveBack(std::move(*third));
    pipeline.DropAll();
    EXPECT_EQ(probe.nLive, 0);
}

TEST(CopyPipeline, QueuesNoMoreThanTheWindowAndNothingWithoutWorkers) {
    SProbe probe;
    Pipeline pipeline(2, 3, SMake{&probe});
    QueueFiles(pipeline, 3);
    EXPECT_FALSE(pipeline.Queue(3, Source(3), Target(3)));
    ASSERT_TRUE(pipeline.Take(0));
    EXPECT_TRUE(pipeline.Queue(3, Source(3), Target(3)));

    Pipeline none(0, 3, SMake{&probe});
    EXPECT_EQ(none.Workers(), 0u);
    EXPECT_FALSE(none.Queue(0, Source(0), Target(0)));
    EXPECT_FALSE(none.Take(0));
}

} // namespace
