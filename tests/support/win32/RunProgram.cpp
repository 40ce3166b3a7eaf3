/*
 * Starts a program with CreateProcessW and collects its output and exit code. StartProgram builds
 * the command line and the environment block, makes a pipe for each output stream and hands the
 * open handles over in StartedProgram. FinishProgram reads both pipes to their end, kills a
 * program that overruns its deadline and closes the handles. A StartedProgram without a process
 * handle stands for a start that failed, and FinishProgram answers it with the default result.
 */
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// One argument as the run-time library's splitting gives it back: quoted when it has a
// blank or a quote or is empty, with the backslashes before a quote doubled.
template <typename Char> std::basic_string<Char> Quoted(const std::basic_string<Char>& arg) {
    // The closing NUL ends the list for find_first_of and is not itself searched for.
    const Char special[] = {' ', '\t', '"', '\0'};
    if (!arg.empty() && arg.find_first_of(special) == std::basic_string<Char>::npos)
        return arg;
    std::basic_string<Char> quoted(1, '"');
    std::size_t nBackslashes = 0;
    for (const Char ch : arg) {
        if (ch == '\\') {
            ++nBackslashes;
            continue;
        }
        // One backslash before a quote becomes three: two that read as one, and one that escapes
        // the quote. Before any other character backslashes are literal and keep their number.
        quoted.append(ch == '"' ? 2 * nBackslashes + 1 : nBackslashes, '\\');
        nBackslashes = 0;
        quoted += ch;
    }
    quoted.append(2 * nBackslashes, '\\');
    return quoted + Char('"');
}

// Starts with one wide unit per byte and cuts down to what was converted. Empty text and a failed
// conversion both give an empty string.
std::wstring Wide(const std::string& text, UINT nCodePage) {
    std::wstring wide(text.size(), L'\0');
    const int n = ::MultiByteToWideChar(nCodePage, 0, text.data(), static_cast<int>(text.size()),
                                        wide.data(), static_cast<int>(wide.size()));
    wide.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return wide;
}

// Windows ignores case in the names of environment variables, so Path and PATH must count as one.
bool SameName(const std::string& a, const std::string& b) {
    return _stricmp(a.c_str(), b.c_str()) == 0;
}

// The test's environment with the run's changes, as the narrow block CreateProcessW takes.
std::string EnvironmentBlock(const ProgramRun& run) {
    std::string block;
    char* strings = ::GetEnvironmentStringsA();
    for (const char* p = strings; *p != '\0'; p += std::strlen(p) + 1) {
        const std::string entry(p);
        // The search starts at 1 because Windows keeps entries such as "=C:=C:\work", whose name
        // itself begins with an equals sign.
        const std::string name = entry.substr(0, entry.find('=', 1));
        bool bDropped = false;
        for (const std::string& unset : run.unset)
            bDropped = bDropped || SameName(name, unset);
        for (const auto& [key, value] : run.environment)
            bDropped = bDropped || SameName(name, key);
        if (!bDropped)
            block += entry + '\0';
    }
    ::FreeEnvironmentStringsA(strings);
    // Added after the dropping, so a name in both unset and environment ends up set.
    for (const auto& [key, value] : run.environment)
        block += key + '=' + value + '\0';
    return block + '\0';
}

// The program's output read as text, as a text-mode reader does here: its CR LF line ends
// become LF.
std::string ReadAll(HANDLE h) {
    std::string text;
    char buffer[65536];
    DWORD n = 0;
    // Ends when ReadFile fails, as it does once the pipe is empty and its last write end is
    // closed.
    while (::ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0)
        text.append(buffer, n);
    std::string lines;
    // Done on the whole text, so a CR LF split between two reads is still found. Only the CR right
    // before an LF goes: CR CR LF becomes CR LF, and a lone CR stays.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n')
            lines += text[i];
    }
    return lines;
}

// Wine reports ERROR_INTERNAL_ERROR when the new process ended before it was set up, so before
// any of the program's own code ran: seen once in a suite of 74 on a busy 2-core machine, and
// never twice in a row. Such a start is tried again, a few times at most.
constexpr int kStartAttempts = 3;

// What a process that never started left in its pipe, without waiting for more.
std::string WaitingText(HANDLE h) {
    std::string text;
    DWORD nAvailable = 0;
    // Peeking first and asking for no more than is there keeps ReadFile from blocking.
    while (::PeekNamedPipe(h, nullptr, 0, nullptr, &nAvailable, nullptr) && nAvailable > 0) {
        char buffer[4096];
        DWORD n = 0;
        if (!::ReadFile(h, buffer, std::min<DWORD>(nAvailable, sizeof buffer), &n, nullptr) ||
            n == 0)
            break;
        text.append(buffer, n);
    }
    return text;
}

} // namespace

int ExitStatusOf(int nExitCode) {
    return nExitCode;
}

StartedProgram StartProgram(const ProgramRun& run) {
    StartedProgram started;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    std::wstring commandLine = Wide(Quoted(run.program), CP_ACP);
    for (const std::string& arg : run.args)
        commandLine += L' ' + Wide(Quoted(arg), CP_ACP);
    for (const std::wstring& arg : run.wideArgs)
        commandLine += L' ' + Quoted(arg);
    const std::wstring program = Wide(run.program, CP_ACP);
    const std::wstring cwd = Wide(run.cwd, CP_ACP);
    std::string environment = EnvironmentBlock(run);
    // Each attempt gets new pipes, so nothing left by a failed start mixes with the output of the
    // next.
    for (int nAttempt = 1;; ++nAttempt) {
        HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
        if (!::CreatePipe(&outRead, &outWrite, &inherit, 0) ||
            !::CreatePipe(&errRead, &errWrite, &inherit, 0))
            return started;
        ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
        // Standard input is at its end from the first read, so a program that asks for input does
        // not hang.
        HANDLE nul = ::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherit, OPEN_EXISTING, 0, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nul;
        startup.hStdOutput = outWrite;
        startup.hStdError = errWrite;
        PROCESS_INFORMATION process{};
        // CreateProcessW may write into the command line it is given, so each attempt passes its
        // own copy.
        std::wstring line = commandLine;
        // The path is passed separately, so the system need not find the program's name in the
        // command line. Creation flags of 0 mean that the environment block is narrow.
        const BOOL bStarted = ::CreateProcessW(
            program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, environment.data(),
            cwd.empty() ? nullptr : cwd.c_str(), &startup, &process);
        // Read before the CloseHandle calls, which may change the last error. This process must
        // give up its write ends, or ReadAll would never see the end of the output.
        const DWORD dwError = bStarted ? ERROR_SUCCESS : ::GetLastError();
        ::CloseHandle(outWrite);
        ::CloseHandle(errWrite);
        ::CloseHandle(nul);
        if (bStarted) {
            ::CloseHandle(process.hThread);
            started.pid = static_cast<pid_t>(process.dwProcessId);
            // The limit counts from the start, so time spent before FinishProgram is part of it.
            started.deadline = std::chrono::steady_clock::now() + run.limit;
            started.hProcess = process.hProcess;
            started.hOut = outRead;
            started.hErr = errRead;
            return started;
        }
        ::CloseHandle(outRead);
        const std::string said = WaitingText(errRead);
        ::CloseHandle(errRead);
        // Only ERROR_INTERNAL_ERROR is tried again, after attempts 1 and 2; attempt 3 or any other
        // error fails the test.
        if (dwError != ERROR_INTERNAL_ERROR || nAttempt == kStartAttempts) {
            ADD_FAILURE() << "cannot start " << run.program << ": error " << dwError << " (attempt "
                          << nAttempt << ")" << (said.empty() ? "" : ": ") << said;
            return started;
        }
        std::fprintf(stderr, "%s ended before it was set up (error %lu); starting it again\n",
                     run.program.c_str(), static_cast<unsigned long>(dwError));
    }
}

ProgramResult FinishProgram(StartedProgram& started) {
    ProgramResult result;
    if (started.hProcess == nullptr)
        return result;
    // Each pipe has its own thread, because a program blocked on one full pipe would never finish
    // the other or exit.
    std::thread errReader([&] { result.err = ReadAll(started.hErr); });
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        started.deadline - std::chrono::steady_clock::now());
    std::thread outReader([&] { result.out = ReadAll(started.hOut); });
    // A deadline already past gives a wait of 0. Unclamped, -1 ms would turn into INFINITE as a
    // DWORD.
    if (::WaitForSingleObject(started.hProcess, static_cast<DWORD>(std::max<long long>(
                                                    left.count(), 0))) != WAIT_OBJECT_0) {
        ::TerminateProcess(started.hProcess, 1);
        ::WaitForSingleObject(started.hProcess, INFINITE);
        ADD_FAILURE() << "the program did not end in time and was killed";
    }
    // The readers use the pipe handles and fill result, so both must end before the handles are
    // closed and result is returned.
    outReader.join();
    errReader.join();
    DWORD code = 0;
    // The code keeps all 32 bits as a signed number: 0xC0000005 becomes -1073741819.
    if (::GetExitCodeProcess(started.hProcess, &code))
        result.exitStatus = static_cast<int>(code);
    ::CloseHandle(started.hProcess);
    ::CloseHandle(started.hOut);
    ::CloseHandle(started.hErr);
    // With the handles cleared, a second call returns the default result instead of closing them
    // twice.
    started.hProcess = started.hOut = started.hErr = nullptr;
    return result;
}

ProgramResult RunProgram(const ProgramRun& run) {
    StartedProgram started = StartProgram(run);
    return FinishProgram(started);
}
