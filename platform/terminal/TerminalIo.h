// The terminal itself for the terminal form: whole writes, lines read, its width, and the
// one change of mode it ever makes, undone on every way out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace terminal {

// Writes all the bytes, again after an interruption; gives up quietly when the terminal is
// gone or does not take them for a second.
void WriteAll(int fd, std::string_view bytes);

// The terminal's width in columns; 80 when it does not say.
std::size_t TerminalWidth(int fd);

// TRUE when the terminal takes the erase-to-end-of-line sequence ($TERM set and not "dumb").
bool TerminalErasesLines();

// Lines from a descriptor, read as they come.
class CLineReader {
public:
    explicit CLineReader(int fd) : m_fd(fd) {}

    // The next line without its line end; std::nullopt at the end of input or on a read error,
    // and from then on without reading again, so that a closed input never holds anyone up. A
    // last line without a line end still counts.
    std::optional<std::string> ReadLine();
    // Forgets what was read ahead of the lines asked for.
    void Discard() { m_buffer.clear(); }

private:
    int m_fd;
    std::string m_buffer;
    bool m_bEnded = false;
};

// What is typed is not shown while the progress line is up, since its echo would break the
// line. Only the echo is switched off (the terminal still reads lines and sends signals),
// only while this process is in the terminal's foreground, and it is switched back on before
// anything is asked, when the line goes, when the process ends, and on any signal that stops
// or ends the process (after a stop it is switched off again). What was typed meanwhile was
// typed unseen and answers nothing: it is discarded when the echo comes back.
class CQuietInput {
public:
    explicit CQuietInput(int fd) : m_fd(fd) {}
    ~CQuietInput() { Restore(); }
    CQuietInput(const CQuietInput&) = delete;
    CQuietInput& operator=(const CQuietInput&) = delete;

    void Quiet();
    // TRUE when the echo was off (and what was typed has been discarded).
    bool Restore();

private:
    int m_fd;
};

} // namespace terminal
