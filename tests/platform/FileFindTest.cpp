/*
 * Runs CFileFind over small folders built for each test and compares what it reports with what was
 * put there. A search begins with FindFile, which makes no match current. Each FindNextFile then
 * makes one match current and says whether another follows. Most pattern tests gather a whole
 * search through FindAll and compare lists of Match, while the tests of stepping, restarting and
 * closing drive a finder by hand. Expected paths are built from the fixture's folder, except where
 * a relative pattern is tested.
 */
#include "platform/FileFind.h"

#include "tests/platform/TempDirTest.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <unistd.h>

namespace {

struct Match {
    std::string name;
    std::string path;
    bool bDirectory;
    // Equality compares name, path and folder flag, while the order below looks at the name alone.
    // That is enough for sorting, since names within one folder are unique.
    bool operator==(const Match&) const = default;
    bool operator<(const Match& rhs) const { return name < rhs.name; }
};

// GoogleTest prints a Match through this when a comparison fails. It must stay in the same
// namespace as Match to be found.
std::ostream& operator<<(std::ostream& out, const Match& m) {
    return out << m.name << (m.bDirectory ? " (folder) " : " ") << m.path;
}

// Runs the search the way callers loop over it and gives every match, sorted, since the
// folder's own order is arbitrary.
std::vector<Match> FindAll(const std::string& pattern) {
    std::vector<Match> matches;
    CFileFind finder;
    BOOL bWorking = finder.FindFile(pattern.c_str());
    while (bWorking) {
        // The result speaks of the match after this one, so the current match is stored below even
        // when it is FALSE. Leaving the loop on FALSE before storing would lose the last match,
        // and a search with a single match would come back empty.
        bWorking = finder.FindNextFile();
        matches.push_back({std::string(finder.GetFileName().View()),
                           std::string(finder.GetFilePath().View()), finder.IsDirectory() == TRUE});
    }
    std::sort(matches.begin(), matches.end());
    return matches;
}

class FileFindTest : public TempDirTest {
protected:
    Match File(const std::string& name) const { return {name, Path(name), false}; }
    Match Folder(const std::string& name) const { return {name, Path(name), true}; }
};

TEST_F(FileFindTest, ASingleMatchIsCurrentAfterTheFirstStepWhichSaysNoneFollows) {
    Write(Path("only.txt"), "x");
    Write(Path("other.dat"), "x");
    CFileFind finder;
    EXPECT_EQ(finder.GetFileName(), "") << "no match is current before the first step";
    ASSERT_TRUE(finder.FindFile(Path("*.txt").c_str()));
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(finder.GetFileName(), "only.txt");
    EXPECT_EQ(finder.GetFilePath(), Path("only.txt").c_str());
    EXPECT_FALSE(finder.IsDirectory());

    // The step before already returned FALSE but still had a match. Only this further one leaves
    // the finder without a current match.
    EXPECT_FALSE(finder.FindNextFile()) << "stepping past the end";
    EXPECT_EQ(finder.GetFileName(), "");
    EXPECT_EQ(finder.GetFilePath(), "");
}

TEST_F(FileFindTest, EachStepButTheLastSaysAnotherMatchFollows) {
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};
    for (const std::string& name : names)
        Write(Path(name), name);
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(Path("?.txt").c_str()));
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // With three files the steps give TRUE, TRUE, FALSE.
        EXPECT_EQ(finder.FindNextFile(), i + 1 < names.size() ? TRUE : FALSE) << i;
        seen.emplace_back(finder.GetFileName().View());
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, names);
}

TEST_F(FileFindTest, NoMatchGivesFalseAndNoCurrentMatch) {
    Write(Path("a.txt"), "x");
    CFileFind finder;
    EXPECT_FALSE(finder.FindFile(Path("*.dat").c_str()));
    // Stepping after a failed search is allowed and finds nothing.
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(finder.GetFileName(), "");
    EXPECT_FALSE(finder.IsDirectory());
}

// Callers skip folders by IsDirectory, so "." and ".." and links to folders must say so;
// a link to a file or to nothing is no folder.
TEST_F(FileFindTest, FoldersDotEntriesAndLinksToFoldersAreDirectories) {
    Write(Path("file"), "x");
    std::filesystem::create_directory(m_dir / "sub");
    std::filesystem::create_directory_symlink(m_dir / "sub", m_dir / "linkToSub");
    std::filesystem::create_symlink(m_dir / "file", m_dir / "linkToFile");
    // The target is never created; making a symbolic link does not need it to exist.
    std::filesystem::create_symlink(m_dir / "missing", m_dir / "dangling");
    EXPECT_EQ(FindAll(Path("*")),
              (std::vector<Match>{Folder("."), Folder(".."), File("dangling"), File("file"),
                                  File("linkToFile"), Folder("linkToSub"), Folder("sub")}));
}

TEST_F(FileFindTest, HiddenNamesMatchAndLetterCaseCounts) {
    Write(Path(".hidden"), "x");
    Write(Path("Readme.TXT"), "x");
    Write(Path("notes.txt"), "x");
    EXPECT_EQ(FindAll(Path("*.txt")), std::vector<Match>{File("notes.txt")});
    EXPECT_EQ(FindAll(Path("*.TXT")), std::vector<Match>{File("Readme.TXT")});
    EXPECT_EQ(FindAll(Path(".h*")), std::vector<Match>{File(".hidden")});
    // Without a wildcard the case still has to agree, so Readme.TXT is not found.
    EXPECT_EQ(FindAll(Path("readme.txt")), std::vector<Match>{});
}

TEST_F(FileFindTest, WildcardsInTheFolderPartAreLiteral) {
    std::filesystem::create_directory(m_dir / "st*r");
    std::filesystem::create_directory(m_dir / "star");
    Write(Path("st*r/inside"), "x");
    // This name also ends in "e", so it would turn up below if "st*r" were expanded to match
    // "star".
    Write(Path("star/elsewhere"), "x");
    EXPECT_EQ(FindAll(Path("st*r/*e")),
              (std::vector<Match>{{"inside", Path("st*r/inside"), false}}));
    // As a wildcard "st?r" would fit both folders; taken literally it names none.
    EXPECT_EQ(FindAll(Path("st?r/*")), std::vector<Match>{});
}

// A pattern that names no folder searches the current directory, and the paths name it
// in full; a relative folder is kept as given.
TEST_F(FileFindTest, APatternWithoutFolderGivesAbsolutePathsInTheCurrentDirectory) {
    std::filesystem::create_directory(m_dir / "sub");
    Write(Path("sub/a.txt"), "x");
    // The current directory belongs to the whole process, so it is saved here and put back before
    // the results are compared.
    char previous[PATH_MAX];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(Path("sub").c_str()), 0);
    const std::vector<Match> bare = FindAll("*.txt");
    ASSERT_EQ(::chdir(m_dir.c_str()), 0);
    const std::vector<Match> relative = FindAll("sub/*.txt");
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_EQ(bare, (std::vector<Match>{{"a.txt", Path("sub/a.txt"), false}}));
    EXPECT_EQ(relative, (std::vector<Match>{{"a.txt", "sub/a.txt", false}}));
}

TEST_F(FileFindTest, PatternsThatCanMatchNothing) {
    Write(Path("file"), "x");
    // Among these are an empty pattern, a folder that does not exist and a regular file used as a
    // folder.
    const std::string kPatterns[] = {"", Path("missing/*"), Path("file/*"), Path(""),
                                     Path("file") + "/"};
    for (const std::string& pattern : kPatterns) {
        CFileFind finder;
        EXPECT_FALSE(finder.FindFile(pattern.c_str())) << '"' << pattern << '"';
        EXPECT_EQ(finder.GetFileName(), "") << '"' << pattern << '"';
    }
}

TEST_F(FileFindTest, ANewSearchEndsTheEarlierOne) {
    std::filesystem::create_directory(m_dir / "one");
    std::filesystem::create_directory(m_dir / "two");
    Write(Path("one/a1"), "x");
    Write(Path("one/b1"), "x");
    Write(Path("two/c1"), "x");
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(Path("one/?1").c_str()));
    // TRUE here means one match of the first search is still to come when the next search begins.
    ASSERT_TRUE(finder.FindNextFile());
    ASSERT_TRUE(finder.FindFile(Path("two/?1").c_str()));
    EXPECT_EQ(finder.GetFileName(), "") << "the earlier search's match is gone";
    // FALSE shows that c1 is the only match and that nothing left from folder "one" follows it.
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(finder.GetFilePath(), Path("two/c1").c_str());
    finder.Close();
    EXPECT_EQ(finder.GetFileName(), "");
    EXPECT_FALSE(finder.FindNextFile());
}

// Enough entries, with long names, that the folder is read in several pieces.
TEST_F(FileFindTest, EveryEntryOfALargeFolderComesOnce) {
    std::vector<Match> want;
    for (int i = 0; i < 3000; ++i) {
        // Names run from 101 to 104 characters, about 311,000 bytes of names in all.
        const std::string name = std::string(100, 'n') + std::to_string(i);
        Write(Path(name), "");
        want.push_back(File(name));
    }
    // Creation order is not name order: as text, the name ending in 10 sorts before the one ending
    // in 2. Both lists are sorted the same way, so a missing or repeated entry makes them differ.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(FindAll(Path("n*")), want);
}

} // namespace
