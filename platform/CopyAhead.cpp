#include "platform/CopyAhead.h"

#include "platform/CopyPipeline.h"
#include "platform/PreparedCopy.h"
#include "platform/ProcessorCount.h"
#include "platform/WinBase.h"

#include <algorithm>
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

// A copy made ahead, or why there is none.
struct SMadeCopy {
    PreparedCopyPtr pCopy;
    BOOL bNoRoom = FALSE; // the disk lacked room for it while other copies were made
};

struct SPrepare {
    SMadeCopy operator()(const CString& strSource, const CString& strTarget) const {
        SMadeCopy made;
        made.pCopy = PrepareCopy(strSource, strTarget, FALSE, &made.bNoRoom);
        return made;
    }
};

unsigned WorkerCount() noexcept {
    const unsigned nCount = std::min(kMostWorkers, UsableProcessorCount());
    return nCount > 1 ? nCount : 0;
}

} // namespace

struct CCopyAhead::SAhead {
    explicit SAhead(unsigned nWorkers) noexcept
        : pipeline(nWorkers, nWorkers * kQueuedPerWorker, SPrepare{}) {}

    CopyPipeline<SMadeCopy, SPrepare> pipeline;
    std::size_t nQueued = 0; // the finder's matches before this one were queued or skipped
};

CCopyAhead::CCopyAhead(const CFileFind& finder, CString strDestination) noexcept
    : m_finder(finder), m_strDestination(std::move(strDestination)) {}

CCopyAhead::~CCopyAhead() = default;

// The workers, started for the first file, so that a search that finds nothing starts none.
bool CCopyAhead::Start() noexcept {
    if (!m_bStarted) {
        m_bStarted = true;
        const unsigned nWorkers = WorkerCount();
        if (nWorkers != 0)
            m_pAhead.reset(new (std::nothrow) SAhead(nWorkers));
        if (m_pAhead != nullptr && m_pAhead->pipeline.Workers() == 0)
            m_pAhead.reset();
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

// A copy that found no room is made once more in its turn, in line, after every copy made
// or under way ahead is dropped: copies made side by side share the disk, and in line the
// file has the room the files before it left, as in a run that copies one file at a time.
// A copy that failed for any other reason (a source that changed, say) is not made again.
BOOL CCopyAhead::CopyMatch(const CString& strSource, const CString& strTarget) noexcept {
    if (Start()) {
        QueueAhead();
        if (std::optional<SMadeCopy> made = m_pAhead->pipeline.Take(strSource, strTarget)) {
            if (made->pCopy != nullptr)
                return PlaceCopy(std::move(made->pCopy));
            if (!made->bNoRoom)
                return FALSE;
            m_pAhead->pipeline.DropAll();
            m_pAhead->nQueued = m_finder.m_nNext;
        }
    }
    return CopyFileA(strSource, strTarget, FALSE);
}
