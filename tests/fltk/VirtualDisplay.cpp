#include "tests/fltk/VirtualDisplay.h"

#include "tests/support/RunProgram.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr auto kStartWait = std::chrono::seconds(60);
// How long fresh displays are started, one after another, while openbox ends as it starts.
constexpr auto kRetryWait = std::chrono::seconds(10);
// How long a probe window may take to show before another replaces it.
constexpr auto kProbePatience = std::chrono::seconds(3);

// Starts the program with standard input and output on /dev/null, its standard error on
// errFd (else /dev/null) and closeFd closed; -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& args, const std::string& display, int closeFd = -1,
            int errFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (errFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (closeFd >= 0)
        posix_spawn_file_actions_addclose(&actions, closeFd);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string(*entry).rfind("DISPLAY=", 0) != 0)
            environment.emplace_back(*entry);
    }
    if (!display.empty())
        environment.push_back("DISPLAY=" + display);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = args;
    std::vector<char*> argv;
    for (std::string& arg : argStrings)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Asks the child to end, kills it after five seconds, and reaps it either way so that no zombie
// stays. Resetting `pid` to -1 makes a second call harmless; the check for positive values matters
// because kill treats 0 and -1 as groups of processes.
void Stop(pid_t& pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid = -1;
}

// The number Xvfb writes once it listens on a display it found free; empty after the wait.
std::string ReadDisplayNumber(int fd) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    while (std::chrono::steady_clock::now() < deadline) {
        // Polling in slices of 100 ms keeps the deadline in force even if the server never writes.
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0)
            continue;
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        // End of file means that every write end is closed, so the server ended without a number.
        // For display 99 the bytes are "9", "9" and a newline, giving "99".
        if (n <= 0)
            return {};
        if (c == '\n')
            return number;
        number += c;
    }
    return {};
}

// An unnamed file for a program's standard error, read back should the program fail; -1 when
// none can be made.
int UnnamedLog() {
    std::string path = (std::filesystem::temp_directory_path() / "qelp-log-XXXXXX").string();
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(path.c_str());
    return fd;
}

// How a program ended and the last line it wrote to log, for a reason given to a person.
std::string HowItEnded(int status, int log) {
    std::string how = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                          : "status " + std::to_string(WEXITSTATUS(status));
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    for (off_t at = 0; log >= 0 && (n = ::pread(log, buffer, sizeof buffer, at)) > 0; at += n)
        text.append(buffer, static_cast<std::size_t>(n));
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!text.empty())
        how += ": " + text.substr(text.find_last_of('\n') + 1);
    return how;
}

constexpr char kProbeTitle[] = "qelp-display-probe";

// Whether the probe window is mapped: with a window manager running, only it maps windows.
bool ProbeShown(const std::string& display) {
    const ProgramResult r =
        RunProgram({"/usr/bin/timeout",
                    {"10", "xdotool", "search", "--onlyvisible", "--name", kProbeTitle},
                    {},
                    {{"DISPLAY", display}}});
    return r.exitStatus == 0 && !r.out.empty();
}

bool WindowManagerRuns(const std::string& display) {
    const ProgramResult r = RunProgram({"/usr/bin/env",
                                        {"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"},
                                        {},
                                        {{"DISPLAY", display}}});
    // xprop also succeeds when the root window lacks the property, so the exit status alone proves
    // nothing; the text must name a window.
    return r.exitStatus == 0 && r.out.find("window id") != std::string::npos;
}

} // namespace

bool IsInstalled(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // The last folder has no colon after it, so npos is cut to the length. With
        // "/usr/bin:/bin", `end` is 8 and then 13, and `start` becomes 14, which ends the loop.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::string VirtualDisplay::MissingProgram() {
    for (const char* program : {"Xvfb", "openbox", "xdotool", "xprop", "wmctrl", "xmessage"}) {
        if (!IsInstalled(program))
            return program;
    }
    return {};
}

std::unique_ptr<VirtualDisplay> VirtualDisplay::Start(std::string& why) {
    if (const std::string missing = MissingProgram(); !missing.empty()) {
        why = missing + " is not installed (scripts/install-deps installs it)";
        return nullptr;
    }
    // On a loaded machine openbox now and then ends as it starts, with status 1 and not a
    // word, the more often the more displays start at once. Such endings come in runs (tries
    // in quick succession fail alike), so displays with a fresh server are tried until one is
    // had or the time for them is up.
    const auto deadline = std::chrono::steady_clock::now() + kRetryWait;
    for (;;) {
        bool bWindowManagerEnded = false;
        std::unique_ptr<VirtualDisplay> display = StartOnce(why, bWindowManagerEnded);
        if (display || !bWindowManagerEnded || std::chrono::steady_clock::now() >= deadline)
            return display;
    }
}

std::unique_ptr<VirtualDisplay> VirtualDisplay::StartOnce(std::string& why,
                                                          bool& bWindowManagerEnded) {
    int fds[2];
    if (::pipe(fds) != 0) {
        why = "no pipe for Xvfb";
        return nullptr;
    }
    std::unique_ptr<VirtualDisplay> display(new VirtualDisplay);
    display->m_server =
        Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
               std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24", "-nolisten", "tcp"},
              "", fds[0]);
    ::close(fds[1]);
    const std::string number = display->m_server > 0 ? ReadDisplayNumber(fds[0]) : "";
    ::close(fds[0]);
    if (number.empty()) {
        why = "Xvfb did not start";
        return nullptr;
    }
    display->m_name = ":" + number;
    // What openbox says is kept until it has taken over: the reason it ended, should it end.
    const int log = UnnamedLog();
    display->m_windowManager = Spawn({"openbox"}, display->m_name, -1, log);
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    while (!WindowManagerRuns(display->m_name)) {
        int status = 0;
        if (display->m_windowManager > 0 &&
            ::waitpid(display->m_windowManager, &status, WNOHANG) == display->m_windowManager) {
            display->m_windowManager = -1;
            bWindowManagerEnded = true;
            why = "openbox ended before it took over " + display->m_name + " (" +
                  HowItEnded(status, log) + ")";
            ::close(log);
            return nullptr;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            why = "openbox did not take over " + display->m_name;
            ::close(log);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(log);
    // The window manager announces itself before it has finished starting, and a window
    // mapped meanwhile can be left unmanaged, never to show: it is ready once it has shown
    // a window of its own. A probe it left unmanaged is replaced by a fresh one.
    const auto shownBy = std::chrono::steady_clock::now() + kStartWait;
    bool bShown = false;
    while (!bShown && std::chrono::steady_clock::now() < shownBy) {
        pid_t probe = Spawn({"xmessage", "-title", kProbeTitle, "ready"}, display->m_name);
        const auto replaceAt = std::min(shownBy, std::chrono::steady_clock::now() + kProbePatience);
        while (!(bShown = ProbeShown(display->m_name)) &&
               std::chrono::steady_clock::now() < replaceAt)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Stop(probe);
    }
    if (!bShown) {
        why = "openbox shows no window on " + display->m_name;
        return nullptr;
    }
    return display;
}

// The window manager goes first, while the server it is connected to still runs.
VirtualDisplay::~VirtualDisplay() {
    Stop(m_windowManager);
    Stop(m_server);
}
