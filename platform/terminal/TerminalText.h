// The texts of the terminal form, without any terminal: how an answer is read, and how the
// progress line is fitted into the terminal's width.
// Only the terminal backend and its tests include this header.
#pragma once

#include "platform/Windows.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

// An answer without the blanks around it (and a CR that a terminal in raw mode leaves).
std::string_view TrimAnswer(std::string_view answer);

// TRUE when the answer names the button label, ignoring ASCII letter case.
bool AnswerNames(std::string_view answer, std::string_view label);

// The row a number answer picks (0-based) when it is all digits and from 1 to nRows;
// std::nullopt for anything else.
std::optional<int> RowOfAnswer(std::string_view answer, int nRows);

// The columns a UTF-8 text takes on a terminal, each character's as wcwidth tells: two for
// a wide one, none for a combining mark, one for a byte that begins no character.
std::size_t DisplayWidth(std::string_view text);

// A control's text as the terminal shows it: its lines stay lines (CR LF and LF end one)
// and its tabs tabs, every other control byte is shown as "?".
std::string ShownLines(std::string_view text);

// The text cut to nWidth columns by dropping its middle for "...", so that both its start
// and its end stay, the end (a file's name) with two thirds of the room; a text that fits
// is returned as it is.
std::string ShortenMiddle(std::string_view text, std::size_t nWidth);

// The bar's fill, 0 to 100, from a range and a position as sent to the progress bar: the
// position is a signed 32-bit value kept within the range; an empty range shows 0.
unsigned ProgressPercent(unsigned nLower, unsigned nUpper, WPARAM nPos);

// One piece of the progress line: a text (a static control), or the bar with its percentage.
struct StatusPart {
    bool bBar = false;
    std::string text;
    unsigned nPercent = 0;
};

// The progress line: the texts and the bar in the order given, two blanks apart, never wider
// than nWidth columns. Long texts lose their middle first (the longest most), then the bar
// gets narrower, then only the percentage is left of it. Control bytes show as "?", so that
// the line can be redrawn in place.
std::string FitStatusLine(const std::vector<StatusPart>& parts, std::size_t nWidth);

} // namespace terminal
