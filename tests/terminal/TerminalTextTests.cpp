// The texts of the terminal form, without a terminal.
#include "platform/terminal/TerminalText.h"

#include <gtest/gtest.h>

namespace {

using terminal::StatusPart;

// An answer is compared after blanks, tabs and carriage returns are taken off its ends. Case is
// ignored, but the blanks inside must match one for one, and a first word alone is not enough. An
// empty answer names nothing, not even an empty name, so pressing Enter can't choose anything.
TEST(TerminalText, AnswersAreTrimmedAndNamedIgnoringCase) {
    EXPECT_EQ(terminal::TrimAnswer("  I Agree \r"), "I Agree");
    EXPECT_EQ(terminal::TrimAnswer(" \t "), "");
    EXPECT_TRUE(terminal::AnswerNames("i agree", "I Agree"));
    EXPECT_FALSE(terminal::AnswerNames("i  agree", "I Agree"));
    EXPECT_FALSE(terminal::AnswerNames("I", "I Agree"));
    EXPECT_FALSE(terminal::AnswerNames("", ""));
}

// Rows are typed counting from 1 and returned counting from 0, so "02" gives 1. The whole text
// must be digits, which is why "1a" does not pass as 1. A number too long for an integer gives
// nullopt instead of wrapping into the range, and an empty list has no valid row.
TEST(TerminalText, RowOfAnswerTakesOnlyNumbersInRange) {
    EXPECT_EQ(terminal::RowOfAnswer("1", 2), 0);
    EXPECT_EQ(terminal::RowOfAnswer("02", 2), 1);
    EXPECT_EQ(terminal::RowOfAnswer("3", 2), std::nullopt);
    EXPECT_EQ(terminal::RowOfAnswer("0", 2), std::nullopt);
    EXPECT_EQ(terminal::RowOfAnswer("-1", 2), std::nullopt);
    EXPECT_EQ(terminal::RowOfAnswer("1a", 2), std::nullopt);
    EXPECT_EQ(terminal::RowOfAnswer("99999999999999", 2), std::nullopt);
    EXPECT_EQ(terminal::RowOfAnswer("1", 0), std::nullopt);
}

TEST(TerminalText, ShortenMiddleKeepsBothEnds) {
    EXPECT_EQ(terminal::ShortenMiddle("short", 10), "short");
    // The three dots leave 10 of the 13 columns: 3 go to the start and 7 to the end, so a file's
    // extension survives.
    EXPECT_EQ(terminal::ShortenMiddle("/a/very/long/path/name.dat", 13), "/a/...ame.dat");
    // A width of 3 has no room for text beside the dots, so the text is simply cut.
    EXPECT_EQ(terminal::ShortenMiddle("abcdef", 3), "abc");
    EXPECT_EQ(terminal::ShortenMiddle("abcdef", 0), "");
    // A character of several bytes is never cut.
    const std::string shortened = terminal::ShortenMiddle("\xc3\xa9\xc3\xa9\xc3\xa9"
                                                          "abcdef"
                                                          "\xc3\xa9\xc3\xa9\xc3\xa9",
                                                          9);
    // The 12 columns must shrink to 9. After the dots 6 remain, 2 for the start and 4 for the end.
    // Counting bytes instead would split a two-byte letter.
    EXPECT_EQ(terminal::DisplayWidth(shortened), 9u);
    EXPECT_EQ(shortened, "\xc3\xa9\xc3\xa9...f\xc3\xa9\xc3\xa9\xc3\xa9");
}

TEST(TerminalText, ProgressPercentFollowsTheRangeAndKeepsThePositionInIt) {
    EXPECT_EQ(terminal::ProgressPercent(0, 100, 0), 0u);
    EXPECT_EQ(terminal::ProgressPercent(0, 100, 42), 42u);
    EXPECT_EQ(terminal::ProgressPercent(0, 2, 1), 50u);
    // A position outside the range is held at the nearer end: 5 in 0..2 gives 100, and 5 in 10..20
    // gives 0.
    EXPECT_EQ(terminal::ProgressPercent(0, 2, 5), 100u);
    EXPECT_EQ(terminal::ProgressPercent(10, 20, 5), 0u);
    // An empty range has no span to divide by and must give 0.
    EXPECT_EQ(terminal::ProgressPercent(0, 0, 0), 0u) << "an empty range";
    EXPECT_EQ(terminal::ProgressPercent(0, 0xFFFF, 0xFFFF), 100u);
    EXPECT_EQ(terminal::ProgressPercent(0, 10, static_cast<WPARAM>(-1)), 0u)
        << "the position is signed";
}

TEST(TerminalText, StatusLineFitsAndKeepsItsOrder) {
    const std::vector<StatusPart> parts = {
        {false, "/media/cd/data/addresses.dat", 0},
        {false, "To /home/jane/.local/share/hotsync/JaneS/QELP/", 0},
        {true, {}, 50},
    };
    // The full line takes 28 + 2 + 46 + 2 + 27 = 105 columns, so at 200 nothing is shortened and
    // no padding is added.
    const std::string wide = terminal::FitStatusLine(parts, 200);
    EXPECT_EQ(wide, "/media/cd/data/addresses.dat  To /home/jane/.local/share/hotsync/JaneS/QELP/"
                    "  [##########----------]  50%");
    // The widths run from 0 to past the full 105 columns, so every stage of shortening is passed
    // through. The limit holds at each width, while the percentage is only promised from 40
    // columns on.
    for (std::size_t width = 0; width <= 120; ++width) {
        const std::string line = terminal::FitStatusLine(parts, width);
        EXPECT_LE(terminal::DisplayWidth(line), width) << line;
        if (width >= 40) {
            EXPECT_NE(line.find("50%"), std::string::npos) << width << ": " << line;
        }
    }
    const std::string fitted = terminal::FitStatusLine(parts, 79);
    EXPECT_EQ(terminal::DisplayWidth(fitted), 79u) << fitted;
    EXPECT_NE(fitted.find("addresses.dat"), std::string::npos) << fitted;
    EXPECT_NE(fitted.find("[##########----------]  50%"), std::string::npos) << fitted;
}

TEST(TerminalText, StatusLineDropsEmptyTextsAndShowsControlBytesAsMarks) {
    // The empty text takes its separator with it, so the line doesn't start with two blanks. The
    // percentage is padded to three places, which keeps the bar from shifting between 0% and 100%.
    EXPECT_EQ(
        terminal::FitStatusLine({{false, "", 0}, {false, "a\tb\x1b", 0}, {true, {}, 100}}, 80),
        "a?b?  [####################] 100%");
    EXPECT_EQ(terminal::FitStatusLine({{true, {}, 0}}, 80), "[--------------------]   0%");
    EXPECT_EQ(terminal::FitStatusLine({}, 80), "");
}

TEST(TerminalText, NarrowStatusLineLosesTheBarBeforeTheTexts) {
    const std::vector<StatusPart> parts = {{false, "file.dat", 0}, {true, {}, 7}};
    // This is an exact fit: 8 + 2 + 27 columns. Of 20 cells, 7% is 1.4, which fills one.
    EXPECT_EQ(terminal::FitStatusLine(parts, 37), "file.dat  [#-------------------]   7%");
    // The bar drops to ten cells, and 7% of ten is 0.7, which fills none.
    EXPECT_EQ(terminal::FitStatusLine(parts, 30), "file.dat  [----------]   7%");
    // Even the ten-cell bar would need 27 columns, so only the percentage is left.
    EXPECT_EQ(terminal::FitStatusLine(parts, 20), "file.dat    7%");
}

TEST(TerminalText, DisplayWidthCountsColumnsNotCharacters) {
    struct Case {
        const char* text;
        std::size_t nColumns;
    };
    const Case cases[] = {
        {"abc", 3},
        {"caf\xc3\xa9", 4},              // a precomposed letter
        {"cafe\xcc\x81", 4},             // a combining accent takes no column
        {"\xe6\x97\xa5\xe6\x9c\xac", 4}, // two wide characters
        {"\xf0\x9f\x98\x80!", 3},        // a wide emoji
        {"\xe9\xff", 2},                 // bytes that begin no character
        {"\xe6\x97", 2},                 // a character cut short
        {"", 0},
    };
    // Some of the texts are not valid UTF-8, so a failure prints them through PrintToString.
    for (const Case& c : cases)
        EXPECT_EQ(terminal::DisplayWidth(c.text), c.nColumns) << testing::PrintToString(c.text);
}

// A wide character is never cut in two, and a cut never makes the text wider than asked.
TEST(TerminalText, ShortenMiddleCountsWideCharactersAsTwoColumns) {
    std::string wide;
    for (int i = 0; i < 20; ++i)
        wide += "\xe6\x97\xa5";
    // The text is 40 columns wide, so widths 40 to 42 must return it whole.
    for (std::size_t width = 0; width <= 42; ++width) {
        const std::string shortened = terminal::ShortenMiddle(wide, width);
        EXPECT_LE(terminal::DisplayWidth(shortened), width) << width;
        // The start and the end may each leave one column unused.
        EXPECT_GE(terminal::DisplayWidth(shortened) + 2, std::min<std::size_t>(width, 40)) << width;
        // This compares against a set of bytes, so it finds foreign bytes such as a "?" mark but
        // no cut character. The size check below does that: the dots and each character are three
        // bytes long, so a cut one would leave a remainder.
        EXPECT_EQ(shortened.find_first_not_of("\xe6\x97\xa5."), std::string::npos) << width;
        EXPECT_EQ((shortened.size() - (width > 4 && width < 40 ? 3 : 0)) % 3, 0u) << width;
    }
    EXPECT_EQ(terminal::ShortenMiddle("ab" + wide, 8), "a...\xe6\x97\xa5\xe6\x97\xa5");
}

TEST(TerminalText, ShownLinesKeepLinesAndTabsAndMarkEveryOtherControl) {
    // A carriage return right before a line feed is dropped. One standing alone is marked below,
    // because on a terminal it would let later text overwrite the line.
    EXPECT_EQ(terminal::ShownLines("a\r\nb\tc\n"), "a\nb\tc\n");
    EXPECT_EQ(terminal::ShownLines("\x1b[2J\rx\x07\x7f\x1a\xff"), "?[2J?x???\xff");
}

} // namespace
