/*
 * Starts a child on a pseudo-terminal and drives it from the master side. Both constructors hand
 * Spawn a body to run in the forked child. From then on Pump is where the child's output is read:
 * terminal bytes go to m_screen, pipe bytes to m_out, and WaitFor, WaitsForInput and Finish call
 * it in loops under a deadline. Draining both together keeps a child from blocking on a full pipe
 * while the test watches the screen. Once m_bReaped is set, m_pid is neither signalled nor waited
 * for again, as the system may reuse the number.
 */
#include "tests/terminal/PtyRun.h"

#include "platform/PlainLines.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as no limit at all.
int MillisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void WriteAllTo(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take part of the bytes, so the rest is offered again from done; any error
        // but an interruption ends the attempt silently.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// The start of a file of /proc; empty when it cannot be read.
std::string ReadProc(const std::string& path) {
    char buffer[512];
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// The descriptor the sleeping main thread waits on in read or poll; -1 for any other call.
int AwaitedDescriptor(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::istringstream call(ReadProc(proc + "/syscall"));
    long nCall = -1;
    unsigned long nFirst = 0;
    // The file holds the call's number and then its arguments in hexadecimal. For a thread that is
    // not blocked it says "running", which fails to parse and gives -1.
    if (!(call >> nCall >> std::hex >> nFirst))
        return -1;
    if (nCall == SYS_read)
        return static_cast<int>(nFirst);
    // For poll the first argument is no descriptor but the address of a pollfd array in the
    // child's memory, so its first entry is fetched through /proc/<pid>/mem, with the address as
    // the offset. Later entries are not looked at.
    bool bPoll = nCall == SYS_ppoll;
#ifdef SYS_poll
    // Some architectures have no poll call of their own, just ppoll.
    bPoll = bPoll || nCall == SYS_poll;
#endif
    if (!bPoll)
        return -1;
    pollfd first{};
    const int mem = ::open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    const bool bRead = mem >= 0 && ::pread(mem, &first, sizeof first, static_cast<off_t>(nFirst)) ==
                                       static_cast<ssize_t>(sizeof first);
    if (mem >= 0)
        ::close(mem);
    return bRead ? first.fd : -1;
}

// Whether the program's main thread is asleep in a read of the terminal, or in a poll for
// it: in canonical mode that means no whole line is waiting for it.
bool IsAsleepReadingTerminal(pid_t pid) {
    const std::string stat = ReadProc("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may itself hold spaces or ")", so the last ")" counts: in "42 (a) b)
    // S 1" the state is two characters after it. S is an interruptible sleep.
    const std::size_t nName = stat.rfind(')');
    if (nName == std::string::npos || nName + 2 >= stat.size() || stat[nName + 2] != 'S')
        return false;
    const int fd = AwaitedDescriptor(pid);
    if (fd < 0)
        return false;
    // readlink adds no terminating zero; the zeroed buffer and the size less one supply it.
    char target[64] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    return ::readlink(link.c_str(), target, sizeof target - 1) > 0 &&
           std::string_view(target).starts_with("/dev/pts/");
}

} // namespace

CPtyRun::CPtyRun(const std::string& program, const std::vector<std::string>& args,
                 const PtyOptions& options) {
    std::vector<std::string> argvStrings;
    argvStrings.push_back(program);
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    // These pointers lead into argvStrings, which therefore must not change once they are taken.
    std::vector<char*> argv;
    for (std::string& arg : argvStrings)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Capturing by reference is enough, since the child runs the body before Spawn returns. execv
    // returns only on failure, which then shows as status 127.
    Spawn(options, [&program, &argv] {
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    });
}

CPtyRun::CPtyRun(const std::function<int()>& body, const PtyOptions& options) {
    // _exit skips the exit handlers and static destructors the child inherited from the test
    // process.
    Spawn(options, [&body] { ::_exit(body()); });
}

void CPtyRun::Spawn(const PtyOptions& options, const std::function<void()>& body) {
    int slave = -1;
    winsize size{};
    size.ws_col = options.nColumns;
    size.ws_row = options.nRows;
    int outPipe[2];
    if (::openpty(&m_master, &slave, nullptr, nullptr, &size) != 0)
        return;
    // On this failure m_pid stays -1, so Started is false, and the destructor closes the master.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        ::close(slave);
        return;
    }
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    // Written before the fork, so the input is there before the child runs its first instruction.
    if (!options.typedAhead.empty())
        WriteAllTo(m_master, options.typedAhead);

    m_pid = ::fork();
    if (m_pid == 0) {
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        const int input = options.bInputFromNull ? ::open("/dev/null", O_RDONLY) : slave;
        ::dup2(input, 0);
        ::dup2(outPipe[1], 1);
        ::dup2(options.bErrorToPipe ? outPipe[1] : slave, 2);
        if (slave > 2)
            ::close(slave);
        ::close(m_master);
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0)
            ::_exit(126);
        // The order decides which setting wins: a name both unset and in environment ends up set,
        // and a TERM in environment overrides term.
        for (const std::string& name : options.unset)
            ::unsetenv(name.c_str());
        if (options.term.empty())
            ::unsetenv("TERM");
        else
            ::setenv("TERM", options.term.c_str(), 1);
        for (const auto& [name, value] : options.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        // An ignored signal stays ignored across exec.
        if (options.bIgnoreHangup)
            ::signal(SIGHUP, SIG_IGN);
        if (options.prepare && !options.prepare())
            ::_exit(125);
        body();
        ::_exit(127);
    }
    ::close(slave);
    ::close(outPipe[1]);
    // The parent's copies of the slave and of the pipe's write end are closed by now; while it
    // held them, the end of the child's output could not be seen.
    m_outPipe = outPipe[0];
}

CPtyRun::~CPtyRun() {
    if (m_pid > 0 && !m_bReaped) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (m_master >= 0)
        ::close(m_master);
    if (m_outPipe >= 0)
        ::close(m_outPipe);
}

void CPtyRun::Pump(Clock::time_point deadline, bool bUntilEnd) {
    char buffer[65536];
    for (;;) {
        // poll skips entries with a negative descriptor, so a side that has ended drops out while
        // the other is still read.
        pollfd fds[2] = {{m_bMasterEnded ? -1 : m_master, POLLIN, 0}, {m_outPipe, POLLIN, 0}};
        if (fds[0].fd < 0 && fds[1].fd < 0)
            return;
        const int nReady = ::poll(fds, 2, MillisecondsUntil(deadline));
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady <= 0)
            return;
        bool bGotScreen = false;
        if (fds[0].revents != 0) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0) {
                m_screen.append(buffer, static_cast<std::size_t>(n));
                bGotScreen = true;
            } else if (!(n < 0 && errno == EINTR)) {
                m_bMasterEnded = true; // EIO: no process has the terminal open any more
            }
        }
        if (fds[1].revents != 0) {
            const ssize_t n = ::read(m_outPipe, buffer, sizeof buffer);
            if (n > 0) {
                m_out.append(buffer, static_cast<std::size_t>(n));
            } else if (!(n < 0 && errno == EINTR)) {
                ::close(m_outPipe);
                m_outPipe = -1;
            }
        }
        // Bytes from the pipe alone do not end the wait, as WaitFor searches just the screen.
        if (bGotScreen && !bUntilEnd)
            return;
    }
}

bool CPtyRun::WaitFor(const std::string& text, std::chrono::milliseconds patience) {
    const Clock::time_point deadline = Clock::now() + patience;
    for (;;) {
        // Starting at m_nSeen makes each match count once: with "> a> " on the screen, two waits
        // for "> " match at 0 and at 3. The search comes before the end check, so text read just
        // before the terminal closed is still found.
        const std::size_t nAt = m_screen.find(text, m_nSeen);
        if (nAt != std::string::npos) {
            m_nSeen = nAt + text.size();
            return true;
        }
        if (m_bMasterEnded || Clock::now() >= deadline)
            return false;
        Pump(deadline, false);
    }
}

void CPtyRun::Type(const std::string& keys) {
    if (m_master >= 0)
        WriteAllTo(m_master, keys);
}

void CPtyRun::Signal(int nSignal) {
    if (m_pid > 0 && !m_bReaped)
        ::kill(m_pid, nSignal);
}

void CPtyRun::CloseTerminal() {
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
    m_bMasterEnded = true;
}

bool CPtyRun::WaitsForInput(std::chrono::milliseconds patience) {
    const Clock::time_point deadline = Clock::now() + patience;
    while (!Ended()) {
        if (IsAsleepReadingTerminal(m_pid))
            return true;
        if (Clock::now() >= deadline)
            return false;
        // Short slices of 5 ms keep reading the output, without which the child could block in a
        // write, and look at its state again after each.
        Pump(std::min(deadline, Clock::now() + std::chrono::milliseconds(5)), true);
    }
    return false;
}

bool CPtyRun::Ended() {
    if (m_pid <= 0)
        return true;
    if (m_bReaped)
        return true;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
        return false;
    m_bReaped = true;
    // A child ended by a signal has no exit status and gives -1.
    m_nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

int CPtyRun::Finish(std::chrono::milliseconds patience) {
    if (m_pid <= 0)
        return -1;
    const Clock::time_point deadline = Clock::now() + patience;
    while (!Ended()) {
        if (Clock::now() >= deadline) {
            ::kill(m_pid, SIGKILL);
            while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            m_bReaped = true;
            m_nStatus = -1;
            break;
        }
        Pump(std::min(deadline, Clock::now() + std::chrono::milliseconds(20)), true);
    }
    // What the program wrote before it ended is still to be read.
    Pump(Clock::now() + std::chrono::milliseconds(200), true);
    return m_nStatus;
}

termios CPtyRun::Mode() const {
    // Stays all zero once the terminal is closed. Otherwise the master reports the modes it shares
    // with the slave.
    termios mode{};
    if (m_master >= 0)
        ::tcgetattr(m_master, &mode);
    return mode;
}

std::string Lines(const std::string& screen) {
    return AfxPlainLines(screen);
}
