#include "platform/terminal/StatusLine.h"

#include "platform/terminal/TerminalIo.h"

#include <csignal>
#include <pthread.h>
#include <system_error>

namespace terminal {

namespace {

// About 30 drawings a second.
constexpr std::chrono::milliseconds kDrawInterval{33};

constexpr std::string_view kEraseToEnd = "\x1b[K";

} // namespace

CStatusLine::CStatusLine(int fd) : m_fd(fd), m_bErases(TerminalErasesLines()) {}

CStatusLine::~CStatusLine() {
    {
        // Set under the lock so that the drawing thread cannot miss it between testing its
        // condition and sleeping. The lock must be released before the join, since that thread
        // needs it to leave its wait.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    EraseLocked();
}

void CStatusLine::Update(std::vector<StatusPart> parts) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_parts = std::move(parts);
    m_bWaiting = true;
    ScheduleLocked();
}

void CStatusLine::ScheduleLocked() {
    if (m_bHeld || !m_bWaiting)
        return;
    const Clock::time_point now = Clock::now();
    if (now - m_lastDrawn >= kDrawInterval) {
        DrawLocked(now);
        return;
    }
    if (!m_thread.joinable()) {
        // Signals are for the program's own thread: the drawing thread takes none.
        sigset_t all;
        sigset_t old;
        ::sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &old);
        bool bStarted = true;
        try {
            m_thread = std::thread([this] { DrawThread(); });
        } catch (const std::system_error&) {
            bStarted = false;
        }
        ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
        // Without the room for a thread every state is drawn as it comes.
        if (!bStarted) {
            DrawLocked(now);
            return;
        }
    }
    // A thread waiting for its next drawing's time draws the newest state then: only one
    // waiting for a state is woken, so that a line changed at every file costs no wake.
    if (m_bThreadIdle)
        m_wake.notify_one();
}

void CStatusLine::EndLine() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bWaiting)
        DrawLocked(Clock::now());
    if (m_bShown)
        WriteAll(m_fd, "\n");
    m_bShown = false;
    m_bHeld = true;
}

void CStatusLine::Resume() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bHeld = false;
    ScheduleLocked();
}

void CStatusLine::Erase() {
    std::lock_guard<std::mutex> lock(m_mutex);
    EraseLocked();
}

void CStatusLine::Write(std::string_view text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    WriteAll(m_fd, text);
}

void CStatusLine::DrawLocked(Clock::time_point now) {
    const std::size_t nColumns = TerminalWidth(m_fd);
    // The last column is left free: a character there makes some terminals wrap.
    const std::string line = FitStatusLine(m_parts, nColumns > 1 ? nColumns - 1 : 1);
    const std::size_t nWidth = DisplayWidth(line);
    // Without the erase sequence a shorter line must cover the old one: going from 20 columns to
    // 15 adds 5 spaces, then writes the line again to leave the cursor at its end.
    std::string out = "\r" + line;
    if (m_bErases)
        out += kEraseToEnd;
    else if (m_bShown && m_nShownWidth > nWidth)
        out += std::string(m_nShownWidth - nWidth, ' ') + "\r" + line;
    WriteAll(m_fd, out);
    m_bShown = true;
    m_nShownWidth = nWidth;
    m_bWaiting = false;
    m_lastDrawn = now;
}

// The last state is drawn even here, so that the terminal's record of the run holds it.
void CStatusLine::EraseLocked() {
    // While the line is held, a waiting state is dropped instead of drawn.
    if (m_bWaiting && !m_bHeld)
        DrawLocked(Clock::now());
    m_bWaiting = false;
    if (!m_bShown)
        return;
    if (m_bErases)
        WriteAll(m_fd, "\r" + std::string(kEraseToEnd));
    else
        WriteAll(m_fd, "\r" + std::string(m_nShownWidth, ' ') + "\r");
    m_bShown = false;
    m_nShownWidth = 0;
}

void CStatusLine::DrawThread() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bStop) {
        m_bThreadIdle = true;
        m_wake.wait(lock, [this] { return m_bStop || (m_bWaiting && !m_bHeld); });
        m_bThreadIdle = false;
        if (m_bStop)
            break;
        const Clock::time_point due = m_lastDrawn + kDrawInterval;
        if (Clock::now() < due) {
            m_wake.wait_until(lock, due, [this] { return m_bStop; });
            continue;
        }
        if (m_bWaiting && !m_bHeld)
            DrawLocked(Clock::now());
    }
}

} // namespace terminal
