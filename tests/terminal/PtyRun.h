// Runs a program as a person at a terminal would: standard input and standard error the
// slave side of a fresh pseudo-terminal (its controlling terminal), standard output a pipe.
// The test is the terminal: it reads what the program shows and types the answers. Every
// wait is bounded, and a program still running at the end is killed.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <termios.h>
#include <vector>

struct PtyOptions {
    unsigned short nColumns = 80; // 0: the terminal does not tell its width
    unsigned short nRows = 24;
    std::string term = "xterm";                                      // TERM; empty unsets it
    std::map<std::string, std::string> environment;                  // added to the test's
    std::vector<std::string> unset = {"DISPLAY", "WAYLAND_DISPLAY"}; // removed from it
    std::string cwd;
    std::string typedAhead;        // in the terminal's input before the program starts
    bool bIgnoreHangup = false;    // as under nohup: a closed terminal sends no SIGHUP
    bool bInputFromNull = false;   // standard input /dev/null instead of the terminal
    bool bErrorToPipe = false;     // standard error the output pipe instead of the terminal
    std::function<bool()> prepare; // run in the child before the program; false: exit 125
};

class CPtyRun {
public:
    static constexpr std::chrono::milliseconds kPatience{20000};

    CPtyRun(const std::string& program, const std::vector<std::string>& args,
            const PtyOptions& options);
    // The same for a part of the test run in a child process, which exits with its result.
    CPtyRun(const std::function<int()>& body, const PtyOptions& options);
    ~CPtyRun();
    CPtyRun(const CPtyRun&) = delete;
    CPtyRun& operator=(const CPtyRun&) = delete;

    bool Started() const { return m_pid > 0; }

    // Reads until what the terminal shows after the last text waited for holds text; false
    // when it does not come in time or the program has closed the terminal.
    bool WaitFor(const std::string& text, std::chrono::milliseconds patience = kPatience);
    // Keys typed at the terminal ("\r" is Enter, "\x04" is Ctrl-D at a line's start).
    void Type(const std::string& keys);
    // Sends the program a signal.
    void Signal(int nSignal);
    // Closes the test's side of the terminal, as a closed terminal window does.
    void CloseTerminal();
    // Reads what the program shows until it is asleep reading the terminal: it waits for an
    // answer, and nothing typed before is left to answer it. False when it ends first or
    // the patience runs out.
    bool WaitsForInput(std::chrono::milliseconds patience = kPatience);
    // Reads to the end and waits for the program's exit: its status, -1 when it did not exit
    // normally or had to be killed after the patience ran out.
    int Finish(std::chrono::milliseconds patience = kPatience);

    // The terminal's mode as the program leaves it.
    termios Mode() const;

    const std::string& Screen() const { return m_screen; } // every byte the terminal got
    const std::string& Out() const { return m_out; }       // standard output

private:
    // Makes the terminal and the child, which sets itself up and runs body.
    void Spawn(const PtyOptions& options, const std::function<void()>& body);
    // Reads whatever comes until the deadline or, with bUntilEnd unset, the first bytes.
    void Pump(std::chrono::steady_clock::time_point deadline, bool bUntilEnd);
    // Whether the program has ended; reaps it when it has.
    bool Ended();

    pid_t m_pid = -1;
    int m_master = -1;
    int m_outPipe = -1;
    int m_nStatus = -1;
    bool m_bMasterEnded = false;
    bool m_bReaped = false;
    std::string m_screen;
    std::string m_out;
    std::size_t m_nSeen = 0; // how much of the screen earlier waits consumed
};

// The screen with the terminal's CR LF line ends as LF; the redraws' lone CRs stay.
std::string Lines(const std::string& screen);
