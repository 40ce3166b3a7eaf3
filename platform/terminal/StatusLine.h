// The progress line: one line of the terminal redrawn in place, at most about 30 times a
// second, and every other output of the terminal form, so that the two never run into each
// other.
#pragma once

#include "platform/terminal/TerminalText.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace terminal {

class CStatusLine {
public:
    explicit CStatusLine(int fd);
    // Draws what is still waiting, erases the line and stops the drawing.
    ~CStatusLine();
    CStatusLine(const CStatusLine&) = delete;
    CStatusLine& operator=(const CStatusLine&) = delete;

    // The line's new state: drawn at once when the last drawing is old enough, else by the
    // drawing thread as soon as it is (the last state always is: a file copied slowly shows).
    void Update(std::vector<StatusPart> parts);
    // Draws a waiting state now, then ends the line so that the output that follows goes
    // below it, and holds the line back until Resume: nothing is drawn over a question.
    void EndLine();
    // After the output that EndLine made room for: the line is drawn anew on the next Update
    // (or at once, when one came meanwhile).
    void Resume();
    // Draws a waiting state now, then erases the line: the window has gone.
    void Erase();
    // Output other than the line, written between EndLine and Resume.
    void Write(std::string_view text);

private:
    using Clock = std::chrono::steady_clock;

    void ScheduleLocked();
    void DrawLocked(Clock::time_point now);
    void EraseLocked();
    void DrawThread();

    int m_fd;
    bool m_bErases;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_bStop = false;
    bool m_bHeld = false;               // between EndLine and Resume
    bool m_bWaiting = false;            // a state not yet drawn
    bool m_bShown = false;              // the line is drawn and the cursor at its end
    bool m_bThreadIdle = false;         // the drawing thread waits for a state to draw
    std::size_t m_nShownWidth = 0;      // its columns, for a terminal that cannot erase
    std::vector<StatusPart> m_parts;    // the state to draw
    Clock::time_point m_lastDrawn = {}; // when it was last drawn
};

} // namespace terminal
