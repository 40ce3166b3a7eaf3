// Copies made by a few worker threads in the order they were queued, and taken back one at
// a time, in that same order, by the one thread that queues them. Nothing of it throws: a
// copy whose making fails or throws is an empty copy, and a thread that cannot be started
// is one worker fewer.
#pragma once

#include "platform/String.h"
#include "platform/TakeNoSignals.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// Copy is what a made copy is held in (empty: it could not be made; destroying one drops
// it); make(source, target) makes one on any thread, and make.Settle(copy), where Make has
// it, is called by a worker with the copy it made last, when it has run out of copies to
// make. What a copy still holds once the caller
// has used it may be given back, for the workers to drop.
template <typename Copy, typename Make> class CopyPipeline {
public:
    // Starts up to nWorkers threads; at most nWindow copies are queued and not yet taken, and
    // as many given back and not yet dropped.
    CopyPipeline(unsigned nWorkers, std::size_t nWindow, Make make) noexcept
        : m_make(std::move(make)), m_nWindow(nWindow), m_nLowWater(nWindow / 2 + 1) {
        try {
            m_spent.reserve(nWindow);
            m_workers.reserve(nWorkers);
            while (m_workers.size() < nWorkers)
                m_workers.emplace_back([this] { Work(); });
        } catch (...) {
            // Those that started are the workers; none means nothing is made ahead.
        }
    }
    CopyPipeline(const CopyPipeline&) = delete;
    CopyPipeline& operator=(const CopyPipeline&) = delete;

    // Starts no further copy, waits for those under way, and drops every copy not taken.
    ~CopyPipeline() {
        {
            const std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_queued.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }

    // The number of workers that run; 0 when none could be started.
    std::size_t Workers() const { return m_workers.size(); }

    // Queues the copy of source to target under key, which Take asks for; false when no worker
    // runs, the window is full or memory ran out.
    bool Queue(std::uint64_t key, CString source, CString target) noexcept {
        if (m_workers.empty())
            return false;
        try {
            const std::lock_guard lock(m_mutex);
            if (m_jobs.size() >= m_nWindow)
                return false;
            m_jobs.push_back(SJob{key, std::move(source), std::move(target)});
            WakeIfShort();
        } catch (...) {
            return false;
        }
        return true;
    }

    // The oldest queued copy of those queued under key: waited for, or made on this thread
    // when no worker has begun it. Copies queued before it are dropped. Nothing when it was
    // not queued, and the caller copies the file itself.
    std::optional<Copy> Take(std::uint64_t key) noexcept {
        return TakeFirst(Queued(key), true, std::nullopt).copy;
    }

    // What TakeBy found: the copy, or nothing as Take gives it; or, with bNotYet, nothing yet.
    struct STaken {
        std::optional<Copy> copy;
        bool bNotYet = false;
    };
    // As Take, but the copy wanted is left to a worker, so that the caller can do something
    // else should it take long: not yet, when it is not made by deadline; it then stays
    // queued, the oldest, for the next taking.
    STaken TakeBy(std::uint64_t key, std::chrono::steady_clock::time_point deadline) noexcept {
        return TakeFirst(Queued(key), true, deadline);
    }

    // Drops every queued copy, once those under way are made, and every copy given back; the
    // next copy queued is the only one the workers make.
    void DropAll() noexcept {
        TakeFirst([](const SJob&) { return false; }, false, std::nullopt);
        DropSpent();
    }

    // Hands what a taken copy still holds to the workers, who drop it before they make their
    // next copy; dropped here at once when no worker runs or as many wait as the window.
    // (A copy kept here is dropped after the lock is let go, with the parameter.)
    void GiveBack(Copy spent) noexcept {
        const std::lock_guard lock(m_mutex);
        if (!m_workers.empty() && m_spent.size() < m_spent.capacity())
            m_spent.push_back(std::move(spent));
    }

private:
    struct SJob {
        std::uint64_t key;
        CString source;
        CString target;
        bool bMade = false;
        Copy copy{};
    };

    static auto Queued(std::uint64_t key) {
        return [key](const SJob& job) { return job.key == key; };
    }

    // The oldest queued copy for which wanted(job) holds, the ones before it dropped; with
    // bWake the sleeping workers are woken for the jobs after it as they are needed; with a
    // deadline as TakeBy says.
    template <typename Wanted>
    STaken TakeFirst(Wanted wanted, bool bWake,
                     std::optional<std::chrono::steady_clock::time_point> deadline) noexcept {
        std::unique_lock lock(m_mutex);
        while (!m_jobs.empty()) {
            SJob& job = m_jobs.front();
            const bool bWanted = wanted(job);
            const auto due = bWanted ? deadline : std::nullopt;
            std::optional<Copy> copy;
            if (m_nBegun == m_nTaken && !due) {
                // No worker has it: made here (or just dropped), with the lock let go; only
                // this thread removes jobs, so job stays where it is.
                ++m_nBegun;
                lock.unlock();
                if (bWanted)
                    copy.emplace(MakeOne(job));
                lock.lock();
            } else {
                // Waiting, the taker has time to spare for a wake: the workers should be
                // making the copies after this one meanwhile (and this one, where it is left
                // to them).
                if (bWake && !job.bMade)
                    WakeSleepers();
                const auto made = [&job] { return job.bMade; };
                if (due && !m_made.wait_until(lock, *due, made))
                    return STaken{std::nullopt, true};
                m_made.wait(lock, made);
                copy.emplace(std::move(job.copy));
            }
            m_jobs.pop_front();
            ++m_nTaken;
            // Once the last file is queued only the taking tells the workers they fall behind.
            if (bWake)
                WakeIfShort();
            if (bWanted)
                return STaken{std::move(copy)};
            lock.unlock();
            copy.reset();
            lock.lock();
        }
        return {};
    }

    // Wakes the sleeping workers once fewer than the low-water mark of copies are made or
    // under way ahead of the taker, rather than one for each job queued: while the window is
    // full each taken copy frees one place, and a wake for each would cost the taking thread
    // a system call for every file. Woken, the workers take every job there is before they
    // sleep again, so the next wake comes only when they have fallen that far behind.
    void WakeIfShort() noexcept {
        if (m_nBegun - m_nTaken < m_nLowWater)
            WakeSleepers();
    }
    // Wakes the sleeping workers when some job is not begun.
    void WakeSleepers() noexcept {
        if (m_nSleeping == 0 || m_nBegun == m_nTaken + m_jobs.size())
            return;
        m_nSleeping = 0;
        m_queued.notify_all();
    }

    // Drops the copies given back, each without the lock.
    void DropSpent() noexcept {
        for (;;) {
            Copy spent; // dropped after the lock is let go
            const std::lock_guard lock(m_mutex);
            if (m_spent.empty())
                return;
            spent = std::move(m_spent.back());
            m_spent.pop_back();
        }
    }

    Copy MakeOne(const SJob& job) noexcept {
        try {
            return m_make(job.source, job.target);
        } catch (...) {
            return Copy{};
        }
    }

    // Each worker begins the oldest job nobody has begun. A begun job stays in the queue
    // until it is made, so the worker reads and fills it without the lock. A worker counts
    // itself each time it goes to sleep, so that none sleeps unseen by WakeIfShort; the count
    // may only run high (after a spurious wake), which costs a wake that finds no sleeper.
    void Work() noexcept {
        AfxTakeNoSignals();
        std::unique_lock lock(m_mutex);
        for (;;) {
            while (!m_bStop && m_nBegun == m_nTaken + m_jobs.size()) {
                ++m_nSleeping;
                m_queued.wait(lock);
            }
            if (m_bStop)
                return;
            SJob& job = m_jobs[static_cast<std::size_t>(m_nBegun - m_nTaken)];
            ++m_nBegun;
            lock.unlock();
            DropSpent();
            Copy copy = MakeOne(job);
            lock.lock();
            // Out of work for now: what the maker does with the copies it has made
            // (make.Settle(copy), with the last one, where Make has that) is done first.
            if constexpr (requires { m_make.Settle(copy); }) {
                if (m_nBegun == m_nTaken + m_jobs.size()) {
                    lock.unlock();
                    m_make.Settle(copy);
                    lock.lock();
                }
            }
            job.copy = std::move(copy);
            job.bMade = true;
            // Take waits for the oldest job only.
            if (&job == &m_jobs.front())
                m_made.notify_one();
        }
    }

    Make m_make;
    const std::size_t m_nWindow;
    const std::size_t m_nLowWater; // fewer copies than this ahead of the taker wake the workers
    std::mutex m_mutex;
    std::condition_variable m_queued; // a job was queued, or the pipeline stops
    std::condition_variable m_made;   // a worker made a job's copy
    std::deque<SJob> m_jobs;          // queued and not yet taken, oldest first
    std::uint64_t m_nTaken = 0;       // jobs taken (or dropped) so far: the front's number
    std::uint64_t m_nBegun = 0;       // jobs begun so far, by a worker or by Take
    std::size_t m_nSleeping = 0;      // workers asleep and not yet woken
    bool m_bStop = false;
    std::vector<Copy> m_spent; // given back and not yet dropped; its capacity is fixed
    std::vector<std::thread> m_workers;
};
