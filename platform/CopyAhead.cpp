#include "platform/CopyAhead.h"

#include "platform/CopyPipeline.h"
#include "platform/PreparedCopy.h"
#include "platform/ProcessorCount.h"
#include "platform/WinBase.h"
#include "platform/WindowBackend.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <optional>
#include <utility>

namespace {

// Four workers keep a disk's queue busy with small files; under Wine they also overlap the
// flushes. Renames over older files in one folder are taken one at a time whatever the
// number of threads.
constexpr unsigned kMostWorkers = 4;
// Copies queued per worker: enough that a slow file leaves the others work, few enough that
// what a made copy holds (a descriptor, a temporary name) stays a handful at any file count.
constexpr std::size_t kQueuedPerWorker = 8;

struct SPrepare {
    SMadeCopy operator()(const CString& strSource, const CString& strTarget) const {
        return PrepareCopy(strSource, strTarget, FALSE);
    }
};

// Whether a copy that failed beside others may succeed alone.
bool MayFitAlone(CopyFailure failure) {
    return failure == CopyFailure::NoRoom || failure == CopyFailure::NoDescriptors;
}

// What the progress window holds back of the file being placed, shown once the loop has
// waited for its copy until it is due.
struct SHeldWrites {
    std::optional<std::chrono::steady_clock::time_point> Due() const { return AfxHeldUntil(); }
    void Show() const { AfxShowHeldWrites(); }
};

unsigned WorkerCount() noexcept {
    const unsigned nCount = std::min(kMostWorkers, UsableProcessorCount());
    return nCount > 1 ? nCount : 0;
}

} // namespace

struct CCopyAhead::SAhead {
    SAhead(unsigned nWorkers, std::size_t nWindow) noexcept
        : pipeline(nWorkers, nWindow, SPrepare{}) {}

    CopyPipeline<SMadeCopy, SPrepare> pipeline;
    std::size_t nQueued = 0; // the finder's matches before this one were queued or skipped
};

// Every wait and copy of the loop is here, so the windows may hold back the loop's writes
// for as long as it runs.
CCopyAhead::CCopyAhead(const CFileFind& finder, CString strDestination) noexcept
    : m_finder(finder), m_strDestination(std::move(strDestination)) {
    AfxHoldWrites(true);
}

CCopyAhead::~CCopyAhead() {
    AfxHoldWrites(false);
}

// The workers, started for the first file, so that a search that finds nothing starts none.
bool CCopyAhead::Start() noexcept {
    if (!m_bStarted) {
        m_bStarted = true;
        const unsigned nWorkers = WorkerCount();
        if (nWorkers != 0)
            m_pAhead.reset(new (std::nothrow) SAhead(nWorkers, nWorkers * kQueuedPerWorker));
        if (m_pAhead != nullptr && m_pAhead->pipeline.Workers() == 0)
            m_pAhead.reset();
        if (m_pAhead != nullptr) {
            // The first copies are made while the names they are placed under are looked up.
            QueueAhead();
            const std::size_t nFirst = m_finder.m_nNext - 1;
            LookUpTargets(m_strDestination, m_finder.m_matches.size() - nFirst, nWorkers,
                          [this, nFirst](std::size_t i) { return m_finder.NameAt(nFirst + i); });
        }
    }
    return m_pAhead != nullptr;
}

// Queues the current match and those after it that are no folders, as far as the window
// takes them; a match that cannot be queued now is tried again at the next file.
void CCopyAhead::QueueAhead() noexcept {
    const CFileFind& finder = m_finder;
    if (!finder.m_bFound)
        return;
    std::size_t i = std::max(m_pAhead->nQueued, finder.m_nNext - 1);
    for (; i < finder.m_matches.size(); ++i) {
        if (finder.IsFolderAt(i))
            continue;
        try {
            if (!m_pAhead->pipeline.Queue(finder.PathAt(i), m_strDestination + finder.NameAt(i)))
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
BOOL CCopyAhead::CopyMatch(const CString& strSource, const CString& strTarget) noexcept {
    if (Start()) {
        QueueAhead();
        if (std::optional<SMadeCopy> made =
                m_pAhead->pipeline.Take(strSource, strTarget, SHeldWrites{})) {
            const CopyFailure failure =
                made->pCopy != nullptr ? PlaceCopy(made->pCopy) : made->failure;
            if (failure == CopyFailure::None)
                return TRUE;
            if (!MayFitAlone(failure))
                return FALSE;
            m_pAhead->pipeline.DropAll();
            m_pAhead->nQueued = m_finder.m_nNext;
        }
    }
    return CopyInTurn(strSource, strTarget);
}

// Copied in its turn, a file whose line the progress window holds back is copied by one
// worker of its own, queued alone, so that this thread can show the line should the copy
// take long; where that worker cannot be had, the line is shown first.
BOOL CCopyAhead::CopyInTurn(const CString& strSource, const CString& strTarget) noexcept {
    if (AfxHeldUntil() && StartInTurn() && m_pInTurn->pipeline.Queue(strSource, strTarget)) {
        if (std::optional<SMadeCopy> made =
                m_pInTurn->pipeline.Take(strSource, strTarget, SHeldWrites{}))
            return made->pCopy != nullptr && PlaceCopy(made->pCopy) == CopyFailure::None ? TRUE
                                                                                         : FALSE;
    }
    AfxShowHeldWrites();
    return CopyFileA(strSource, strTarget, FALSE);
}

// Started for the first file copied in its turn while a line is held back, so that a run
// without a window starts none.
bool CCopyAhead::StartInTurn() noexcept {
    if (!m_bInTurnStarted) {
        m_bInTurnStarted = true;
        m_pInTurn.reset(new (std::nothrow) SAhead(1, 1));
        if (m_pInTurn != nullptr && m_pInTurn->pipeline.Workers() == 0)
            m_pInTurn.reset();
    }
    return m_pInTurn != nullptr;
}
