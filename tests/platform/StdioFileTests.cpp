// Text-mode files: the bytes written and the lines read are the same on every platform.
#include "platform/StdioFile.h"
#include "tests/support/FileContent.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// No flag here asks for an old file's content to be kept, so opening empties it. shareDenyNone
// matters to EachWrittenTextIsInTheFileAtOnce, which reads the path while the writer still has it
// open.
constexpr UINT kWriteText =
    CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeText;

// A failed open gives one marker line, so that it cannot pass for an empty file, which gives no
// lines.
std::vector<std::string> ReadLines(const std::string& path, UINT flags) {
    CStdioFile file;
    std::vector<std::string> lines;
    if (!file.Open(path.c_str(), flags))
        return {"<not opened>"};
    CString line;
    // ReadString returns false only when nothing is left: an empty line still counts, so "\r\n\n"
    // gives two empty strings.
    while (file.ReadString(line))
        lines.emplace_back(line.View());
    return lines;
}

TEST(StdioFile, WritingInTextModeEndsEachLineWithCrLf) {
    TempDir dir;
    const std::string path = dir / "out.log";
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), kWriteText));
        file.WriteString("one\n");
        // Only the LF is expanded, without a look at the byte before it: the CR already there
        // stays and the file gets CR CR LF.
        file.WriteString("two\r\n");
        file.WriteString("");
        file.WriteString("last");
        file.Close();
        file.WriteString("after close is ignored\n");
    }
    EXPECT_EQ(ReadFile(path), "one\r\ntwo\r\r\nlast");
}

TEST(StdioFile, CreatingEmptiesAnOldFile) {
    TempDir dir;
    const std::string path = dir / "out.log";
    WriteFile(path, "an older and longer content\r\n");
    CStdioFile file;
    ASSERT_TRUE(file.Open(path.c_str(), kWriteText));
    file.WriteString("new");
    file.Close();
    EXPECT_EQ(ReadFile(path), "new");
}

TEST(StdioFile, LargeWritesReachTheFileWhole) {
    TempDir dir;
    const std::string path = dir / "big.log";
    std::string want;
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), kWriteText));
        // With the added CRs this comes to 488890 bytes, written in 20000 small pieces.
        for (int i = 0; i < 20000; ++i) {
            const std::string line = "DataFile: file" + std::to_string(i) + ".dat\n";
            file.WriteString(line.c_str());
            // The expected line end is built by hand, so the check does not lean on the class's
            // own translation.
            want += line.substr(0, line.size() - 1) + "\r\n";
        }
    } // the destructor closes and flushes
    EXPECT_EQ(ReadFile(path), want);
}

TEST(StdioFile, ReadingInTextModeSplitsLinesAndStopsAtCtrlZ) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A CR goes only when an LF follows directly, so "a\r\r\n" keeps its first CR. Ctrl-Z ends the
    // text, but the bytes before it still make a line: "b" is returned, "c" is not. The NUL case
    // needs explicit lengths, as a plain literal would end at the zero.
    const Case cases[] = {
        {"empty", "", {}},
        {"one line without an end", "abc", {"abc"}},
        {"CR LF and LF", "a\r\nb\nc", {"a", "b", "c"}},
        {"empty lines", "\r\n\n", {"", ""}},
        {"lone CR kept", "a\rb\r", {"a\rb\r"}},
        {"CR CR LF", "a\r\r\n", {"a\r"}},
        {"Ctrl-Z", "a\nb\x1A\nc\n", {"a", "b"}},
        {"Ctrl-Z first",
         "\x1A"
         "abc",
         {}},
        {"NUL bytes kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteFile(dir / "in.txt", c.bytes);
        EXPECT_EQ(ReadLines(dir / "in.txt", CFile::modeRead | CFile::typeText), c.lines) << c.what;
    }
}

TEST(StdioFile, CrLfSplitAcrossTheReadBufferIsOneLineEnd) {
    TempDir dir;
    // The buffer holds 64 KiB: put the CR as its last byte.
    const std::string first(65535, 'x');
    // The CR is at offset 65535 and its LF at 65536, in the next fill. The two later CRs have no
    // LF after them, the last one being the file's final byte, so both must stay in the second
    // line.
    WriteFile(dir / "in.txt", first + "\r\nsecond\r" + std::string(65535, 'y') + "\r");
    const auto lines = ReadLines(dir / "in.txt", CFile::modeRead | CFile::typeText);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], first);
    EXPECT_EQ(lines[1], "second\r" + std::string(65535, 'y') + "\r");
}

TEST(StdioFile, BinaryModeKeepsCrAndCtrlZ) {
    TempDir dir;
    WriteFile(dir / "in.txt", "a\r\nb\x1A"
                              "c");
    // LF still splits lines in binary mode, but the CR before it stays and Ctrl-Z is an ordinary
    // byte.
    EXPECT_EQ(ReadLines(dir / "in.txt", CFile::modeRead | CFile::typeBinary),
              (std::vector<std::string>{"a\r", "b\x1A"
                                               "c"}));
}

TEST(StdioFile, FoldersAndMissingFilesDoNotOpen) {
    TempDir dir;
    CStdioFile file;
    EXPECT_FALSE(file.Open(dir.path().string().c_str(), CFile::modeRead | CFile::typeText));
    EXPECT_FALSE(file.Open((dir / "missing").c_str(), CFile::modeRead | CFile::typeText));
    EXPECT_FALSE(file.Open("", CFile::modeRead | CFile::typeText));
    // modeCreate makes the file but not the folders above it.
    EXPECT_FALSE(file.Open((dir / "no/such/folder.log").c_str(), kWriteText));
    CString line;
    EXPECT_FALSE(file.ReadString(line));
}

TEST(StdioFile, EachWrittenTextIsInTheFileAtOnce) {
    TempDir dir;
    const std::string path = dir / "out.log";
    CStdioFile file;
    ASSERT_TRUE(file.Open(path.c_str(), kWriteText));
    file.WriteString("UserName: Jane\n");
    // The file is neither closed nor flushed before this read, so WriteString itself must have
    // passed the bytes on.
    EXPECT_EQ(ReadFile(path), "UserName: Jane\r\n");
    const std::string longer(200000, 'x');
    file.WriteString(longer.c_str());
    EXPECT_EQ(ReadFile(path), "UserName: Jane\r\n" + longer);
}

} // namespace
