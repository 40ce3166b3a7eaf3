#include "platform/CopyAhead.h"

#include "platform/CopyPipeline.h"
#include "platform/DescriptorCount.h"
#include "platform/PreparedCopy.h"
#include "platform/ProcessorCount.h"
#include "platform/WinBase.h"
#include "platform/WindowBackend.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

namespace {

// Four workers keep a disk's queue busy with small files; under Wine they also overlap the
// flushes. Renames over older files in one folder are taken one at a time whatever the
// number of threads.
constexpr unsigned kMostWorkers = 4;
// Copies queued per worker: enough that the copies made while earlier ones are put on the
// disk together fill a batch worth its sync, and that a slow file leaves the others work.
constexpr std::size_t kQueuedPerWorker = 64;
// The fewest descriptors the process may have at which workers are started.
constexpr std::size_t kFewestForWorkers = 16;

struct SPrepare {
    SMadeCopy operator()(const CString& strSource, const CString& strTarget) const {
        return PrepareCopy(strSource, strTarget, FALSE);
    }
    void Settle(const SMadeCopy& last) const {
        if (last.pCopy != nullptr)
            SettleMadeCopies(*last.pCopy);
    }
};

// Whether a copy that failed beside others may succeed alone.
bool MayFitAlone(CopyFailure failure) {
    return failure == CopyFailure::NoRoom || failure == CopyFailure::NoDescriptors;
}

// The copies queued and not yet taken, which is also the most placed copies that wait for a
// worker to let go of them. A copy holds up to two descriptors while it waits (itself and
// the file it replaces) and one once placed, so that together they take at most half of the
// descriptors the process may have; the rest is the program's.
std::size_t WindowFor(unsigned nWorkers, std::size_t nDescriptors) noexcept {
    const std::size_t nMost = nWorkers * kQueuedPerWorker;
    return std::max<std::size_t>(1, std::min(nMost, nDescriptors / 6));
}

// One worker on one processor still lets the copies made meanwhile share one sync. Under
// Wine each thread takes descriptors of its own, and a thread that cannot have them ends as
// it starts and keeps some of the process's for good: where few are left, none is started,
// as where none can be.
unsigned WorkerCount(std::size_t nDescriptors) noexcept {
    return nDescriptors < kFewestForWorkers ? 0 : std::min(kMostWorkers, UsableProcessorCount());
}

using Pipeline = CopyPipeline<SMadeCopy, SPrepare>;

// Places a made copy and gives back what it still holds, for the workers to let go of; a copy
// that could not be made fails as it did.
CopyFailure Place(Pipeline& pipeline, SMadeCopy& made) {
    if (made.pCopy == nullptr)
        return made.failure;
    const CopyFailure failure = PlaceCopy(made.pCopy);
    if (made.pCopy != nullptr)
        pipeline.GiveBack(std::move(made));
    return failure;
}

// The copy queued for match nMatch. While the progress window holds back what the loop wrote
// to it, the copy is left to a worker, and what is held is shown once it is due and the copy
// is not yet made, so that the window shows the file in hand during a long copy.
std::optional<SMadeCopy> TakeShowingHeld(Pipeline& pipeline, std::size_t nMatch) noexcept {
    if (const auto due = AfxHeldUntil()) {
        Pipeline::STaken taken = pipeline.TakeBy(nMatch, *due);
        if (!taken.bNotYet)
            return std::move(taken.copy);
        AfxShowHeldWrites();
    }
    return pipeline.Take(nMatch);
}

} // namespace

struct CCopyAhead::SAhead {
    SAhead(unsigned nWorkers, std::size_t nWindow) noexcept
        : pipeline(nWorkers, nWindow, SPrepare{}) {}

    Pipeline pipeline;
    std::size_t nQueued = 0; // the finder's matches before this one were queued or skipped
};

// Every wait and copy of the loop is here, so the windows may hold back the loop's writes
// for as long as it runs.
CCopyAhead::CCopyAhead(const CFileFind& finder, CString strDestination) noexcept
    : m_finder(finder), m_strDestination(std::move(strDestination)) {
    AfxHoldWrites(true);
}

// The run's exit status counts the files placed, which must then outlast a power cut.
CCopyAhead::~CCopyAhead() {
    AfxHoldWrites(false);
    m_pAhead.reset();
    m_pInTurn.reset();
    if (m_bStarted)
        CommitPlacedCopies(m_strDestination);
}

// The workers, started for the first file, so that a search that finds nothing starts none.
bool CCopyAhead::Start() noexcept {
    if (!m_bStarted) {
        m_bStarted = true;
        const std::size_t nDescriptors = UsableDescriptorCount();
        const unsigned nWorkers = WorkerCount(nDescriptors);
        if (nWorkers != 0)
            m_pAhead.reset(new (std::nothrow) SAhead(nWorkers, WindowFor(nWorkers, nDescriptors)));
        if (m_pAhead != nullptr && m_pAhead->pipeline.Workers() == 0)
            m_pAhead.reset();
        if (m_pAhead != nullptr) {
            // The first copies are made while the names they are placed under are looked up.
            QueueAhead();
            const std::size_t nFirst = m_finder.CurrentIndex();
            LookUpTargets(m_strDestination, m_finder.MatchCount() - nFirst, nWorkers,
                          [this, nFirst](std::size_t i) { return m_finder.NameAt(nFirst + i); });
        }
    }
    return m_pAhead != nullptr;
}

// Queues the current match and those after it that are no folders, as far as the window
// takes them; a match that cannot be queued now is tried again at the next file.
void CCopyAhead::QueueAhead() noexcept {
    const CFileFind& finder = m_finder;
    std::size_t i = std::max(m_pAhead->nQueued, finder.CurrentIndex());
    for (; i < finder.MatchCount(); ++i) {
        if (finder.IsFolderAt(i))
            continue;
        try {
            if (!m_pAhead->pipeline.Queue(i, finder.PathAt(i), m_strDestination + finder.NameAt(i)))
                break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    m_pAhead->nQueued = i;
}

// A copy that found no room or no descriptor is made once more in its turn, after every copy
// made or under way ahead is dropped: copies made side by side share the disk and the
// descriptors, and in its turn the file has what the files before it left, as in a run that
// copies one file at a time. A copy that failed for any other reason (a source that changed,
// say) is not made again.
BOOL CCopyAhead::CopyMatch() noexcept {
    const std::size_t nMatch = m_finder.CurrentIndex();
    if (nMatch >= m_finder.MatchCount())
        return FALSE;
    if (Start()) {
        QueueAhead();
        if (std::optional<SMadeCopy> made = TakeShowingHeld(m_pAhead->pipeline, nMatch)) {
            const CopyFailure failure = Place(m_pAhead->pipeline, *made);
            if (failure == CopyFailure::None)
                return TRUE;
            if (!MayFitAlone(failure))
                return FALSE;
            m_pAhead->pipeline.DropAll();
            m_pAhead->nQueued = nMatch + 1;
        }
    }
    try {
        const CString strSource = m_finder.PathAt(nMatch);
        const CString strTarget = m_strDestination + m_finder.NameAt(nMatch);
        CopyFailure failure = CopyInTurn(nMatch, strSource, strTarget);
        // Under Wine each thread holds descriptors of its own, and at a low limit the
        // workers' leave too few for even a copy made alone: they end, and this copy and every
        // later one is made in the loop, as in a run that can start no thread.
        if (failure == CopyFailure::NoDescriptors && EndWorkers())
            failure = CopyInTurn(nMatch, strSource, strTarget);
        return failure == CopyFailure::None ? TRUE : FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

// Copied in its turn, a file whose line the progress window holds back is copied by one
// worker of its own, queued alone, so that this thread can show the line should the copy
// take long; where that worker cannot be had, the line is shown first.
CopyFailure CCopyAhead::CopyInTurn(std::size_t nMatch, const CString& strSource,
                                   const CString& strTarget) noexcept {
    if (AfxHeldUntil() && StartInTurn() &&
        m_pInTurn->pipeline.Queue(nMatch, strSource, strTarget)) {
        if (std::optional<SMadeCopy> made = TakeShowingHeld(m_pInTurn->pipeline, nMatch))
            return Place(m_pInTurn->pipeline, *made);
    }
    AfxShowHeldWrites();
    return CopyHere(strSource, strTarget, FALSE);
}

// Ends every worker, which gives back what their threads hold, for good; false when none
// ran.
bool CCopyAhead::EndWorkers() noexcept {
    const bool bAny = m_pAhead != nullptr || m_pInTurn != nullptr;
    m_pAhead.reset();
    m_pInTurn.reset();
    m_bInTurnStarted = true;
    return bAny;
}

// Started for the first file copied in its turn while a line is held back, so that a run
// without a window starts none.
bool CCopyAhead::StartInTurn() noexcept {
    if (!m_bInTurnStarted) {
        m_bInTurnStarted = true;
        if (WorkerCount(UsableDescriptorCount()) != 0)
            m_pInTurn.reset(new (std::nothrow) SAhead(1, 1));
        if (m_pInTurn != nullptr && m_pInTurn->pipeline.Workers() == 0)
            m_pInTurn.reset();
    }
    return m_pInTurn != nullptr;
}
