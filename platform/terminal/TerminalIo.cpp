#include "platform/terminal/TerminalIo.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace terminal {

namespace {

// A line longer than this keeps its start; the rest up to its end is dropped.
constexpr std::size_t kLongestLine = 64 * 1024;

// Signals whose default action ends or stops the process. The echo is switched back on
// before each; SIGTSTP then stops the process and switches it off again when continued.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,
                                  SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
                                  SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL};
constexpr std::size_t kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0] + 1;

// What the signal handler needs, set up before it can run.
int s_nQuietFd = -1;
termios s_saved{};
termios s_quiet{};
volatile std::sig_atomic_t s_bQuiet = 0;
struct sigaction s_previous[kSignalCount];
bool s_bInstalled[kSignalCount] = {};

int SignalAt(std::size_t i) {
    return i + 1 < kSignalCount ? kEndingSignals[i] : SIGTSTP;
}

bool IsForeground(int fd) {
    return ::tcgetpgrp(fd) == ::getpgrp();
}

// A mode change or flush the process may make even when it is not in the foreground (it
// would otherwise be stopped by SIGTTOU). Safe in a signal handler.
void SetMode(int fd, const termios& mode, bool bFlushInput) {
    sigset_t block;
    sigset_t old;
    ::sigemptyset(&block);
    ::sigaddset(&block, SIGTTOU);
    ::pthread_sigmask(SIG_BLOCK, &block, &old);
    while (::tcsetattr(fd, TCSANOW, &mode) != 0 && errno == EINTR) {
    }
    if (bFlushInput)
        ::tcflush(fd, TCIFLUSH);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

extern "C" void OnStopSignal(int nSignal) {
    const int nSavedErrno = errno;
    if (s_bQuiet != 0)
        SetMode(s_nQuietFd, s_saved, false);
    // Stop as the default action would: it is delivered once the mask lets it through.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    struct sigaction ours {};
    ::sigaction(nSignal, &dfl, &ours);
    ::raise(nSignal);
    sigset_t unblock;
    sigset_t old;
    ::sigemptyset(&unblock);
    ::sigaddset(&unblock, nSignal);
    ::pthread_sigmask(SIG_UNBLOCK, &unblock, &old);
    // Continued.
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::sigaction(nSignal, &ours, nullptr);
    if (s_bQuiet != 0) {
        if (IsForeground(s_nQuietFd))
            SetMode(s_nQuietFd, s_quiet, false);
        else
            s_bQuiet = 0;
    }
    errno = nSavedErrno;
}

// Installed with SA_RESETHAND: the signal raised again gets its default action once the
// handler returns (a fault comes back by itself when its instruction runs again).
extern "C" void OnEndingSignal(int nSignal) {
    if (s_bQuiet != 0)
        SetMode(s_nQuietFd, s_saved, false);
    s_bQuiet = 0;
    if (nSignal != SIGSEGV && nSignal != SIGBUS && nSignal != SIGFPE && nSignal != SIGILL)
        ::raise(nSignal);
}

// Handlers go only where the default action is in force: an ignored signal stays ignored,
// and a handler of the program's own is left alone.
void InstallHandlers() {
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        const int nSignal = SignalAt(i);
        struct sigaction current {};
        if (::sigaction(nSignal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
            current.sa_handler != SIG_DFL)
            continue;
        struct sigaction ours {};
        ::sigemptyset(&ours.sa_mask);
        if (nSignal == SIGTSTP) {
            ours.sa_handler = OnStopSignal;
            ours.sa_flags = SA_RESTART;
        } else {
            ours.sa_handler = OnEndingSignal;
            ours.sa_flags = SA_RESTART | SA_RESETHAND;
        }
        s_bInstalled[i] = ::sigaction(nSignal, &ours, &s_previous[i]) == 0;
    }
}

void RemoveHandlers() {
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        if (s_bInstalled[i])
            ::sigaction(SignalAt(i), &s_previous[i], nullptr);
        s_bInstalled[i] = false;
    }
}

} // namespace

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd wait{fd, POLLOUT, 0};
            const int nReady = ::poll(&wait, 1, 1000);
            if (nReady > 0 || (nReady < 0 && errno == EINTR))
                continue;
        }
        return;
    }
}

std::size_t TerminalWidth(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

bool TerminalErasesLines() {
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

std::optional<std::string> CLineReader::ReadLine() {
    bool bOverlong = false;
    for (;;) {
        const std::size_t nEnd = m_buffer.find('\n');
        if (nEnd != std::string::npos) {
            std::string line = m_buffer.substr(0, std::min(nEnd, kLongestLine));
            m_buffer.erase(0, nEnd + 1);
            return line;
        }
        if (m_bEnded) {
            if (m_buffer.empty() && !bOverlong)
                return std::nullopt;
            std::string line = std::move(m_buffer);
            m_buffer.clear();
            return line;
        }
        char chunk[4096];
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n > 0) {
            const std::string_view got(chunk, static_cast<std::size_t>(n));
            const std::size_t nRoom =
                m_buffer.size() < kLongestLine ? kLongestLine - m_buffer.size() : 0;
            const std::size_t nEndInChunk = got.find('\n');
            if (got.size() <= nRoom) {
                m_buffer.append(got);
            } else if (nEndInChunk != std::string_view::npos) {
                // Keep the line's start and everything after its end.
                m_buffer.append(got.substr(0, std::min(nRoom, nEndInChunk)));
                m_buffer.append(got.substr(nEndInChunk));
            } else {
                m_buffer.append(got.substr(0, nRoom));
                bOverlong = true;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd wait{m_fd, POLLIN, 0};
            if (::poll(&wait, 1, -1) >= 0 || errno == EINTR)
                continue;
        }
        // The end of input, a terminal that has gone (EIO) or one that cannot be read.
        m_bEnded = true;
    }
}

void CQuietInput::Quiet() {
    if (s_bQuiet != 0 || !IsForeground(m_fd))
        return;
    termios mode{};
    if (::tcgetattr(m_fd, &mode) != 0 || (mode.c_lflag & ECHO) == 0)
        return;
    s_nQuietFd = m_fd;
    s_saved = mode;
    s_quiet = mode;
    s_quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    InstallHandlers();
    s_bQuiet = 1;
    SetMode(m_fd, s_quiet, false);
}

bool CQuietInput::Restore() {
    const bool bWasQuiet = s_bQuiet != 0;
    if (bWasQuiet)
        SetMode(m_fd, s_saved, true);
    s_bQuiet = 0;
    RemoveHandlers();
    return bWasQuiet;
}

} // namespace terminal
