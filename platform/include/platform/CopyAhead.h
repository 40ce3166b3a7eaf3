// CCopyAhead: the copies of a search's matches made by a few worker threads ahead of the
// loop that walks the matches, each put in place by the loop's own thread when the loop
// reaches it, so that what is placed, shown and logged still comes one file after another
// in the search's order: as many workers as processors, up to four, and none where the
// process may have few descriptors. Where no worker can be started, or a copy made ahead
// found no room or no descriptor, the file is copied in its turn: in the loop (CopyFileA),
// or by one worker while the loop waits and the progress window holds back the file's
// line. Where the workers' own threads leave too few descriptors for that copy, they end,
// and the rest of the run copies in the loop.
#pragma once

#include "platform/FileFind.h"
#include "platform/String.h"

#include <cstddef>
#include <memory>

enum class CopyFailure; // why a copy was not made, where the copies are made

class CCopyAhead {
public:
    // Copies for the matches of finder (which the loop walks) into strDestination + each
    // match's name. No worker starts before the first file. While it lives, the progress
    // window may hold back what the loop writes to it for a repaint interval: CopyMatch
    // shows it before it waits or copies for longer.
    CCopyAhead(const CFileFind& finder, CString strDestination) noexcept;
    CCopyAhead(const CCopyAhead&) = delete;
    CCopyAhead& operator=(const CCopyAhead&) = delete;
    // Shows what the progress window still holds back, waits for the copies under way and
    // drops every copy that was not put in place: its target is untouched and nothing of it
    // is left.
    ~CCopyAhead();

    // Copies the finder's current match to the destination + its name, replacing a file
    // there, as CopyFileA does (platform/WinBase.h): the copy made ahead is waited for and put in
    // place, else one is made now. FALSE when the file is not in place (or there is no current
    // match); an old target then stays as it was.
    BOOL CopyMatch() noexcept;

private:
    struct SAhead;

    bool Start() noexcept;
    void QueueAhead() noexcept;
    CopyFailure CopyInTurn(std::size_t nMatch, const CString& strSource,
                           const CString& strTarget) noexcept;
    bool StartInTurn() noexcept;
    bool EndWorkers() noexcept;

    const CFileFind& m_finder;
    const CString m_strDestination;
    std::unique_ptr<SAhead> m_pAhead;  // null: every file is copied in its turn
    std::unique_ptr<SAhead> m_pInTurn; // one worker for a copy made in its turn; may be null
    bool m_bStarted = false;           // the workers were asked for
    bool m_bInTurnStarted = false;     // the one worker was asked for
};
