#include "platform/FileFind.h"

#include "tests/platform/TempDirTest.h"
#include "tests/support/FileContent.h"
#include "tests/support/TmpfsMount.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>

namespace {

struct Match {
    std::string name;
    std::string path;
    bool bDirectory;
    bool operator==(const Match&) const = default;
    bool operator<(const Match& rhs) const { return name < rhs.name; }
};

std::ostream& operator<<(std::ostream& out, const Match& m) {
    return out << m.name << (m.bDirectory ? " (folder) " : " ") << m.path;
}

// Runs the search the way callers loop over it and gives every match in the finder's order.
std::vector<Match> FindAll(const std::string& pattern) {
    std::vector<Match> matches;
    CFileFind finder;
    BOOL bWorking = finder.FindFile(pattern.c_str());
    while (bWorking) {
        bWorking = finder.FindNextFile();
        matches.push_back({std::string(finder.GetFileName().View()),
                           std::string(finder.GetFilePath().View()), finder.IsDirectory() == TRUE});
    }
    return matches;
}

class FileFindTest : public TempDirTest {
protected:
    Match File(const std::string& name) const { return {name, Path(name), false}; }
    Match Folder(const std::string& name) const { return {name, Path(name), true}; }
};

TEST_F(FileFindTest, ASingleMatchIsCurrentAfterTheFirstStepWhichSaysNoneFollows) {
    WriteFile(Path("only.txt"), "x");
    WriteFile(Path("other.dat"), "x");
    CFileFind finder;
    EXPECT_EQ(finder.GetFileName(), "") << "no match is current before the first step";
    ASSERT_TRUE(finder.FindFile(Path("*.txt").c_str()));
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(finder.GetFileName(), "only.txt");
    EXPECT_EQ(finder.GetFilePath(), Path("only.txt").c_str());
    EXPECT_FALSE(finder.IsDirectory());

    EXPECT_FALSE(finder.FindNextFile()) << "stepping past the end";
    EXPECT_EQ(finder.GetFileName(), "");
    EXPECT_EQ(finder.GetFilePath(), "");
}

TEST_F(FileFindTest, EachStepButTheLastSaysAnotherMatchFollows) {
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};
    for (const std::string& name : names)
        WriteFile(Path(name), name);
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(Path("?.txt").c_str()));
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(finder.FindNextFile(), i + 1 < names.size() ? TRUE : FALSE) << i;
        seen.emplace_back(finder.GetFileName().View());
    }
    EXPECT_EQ(seen, names);
}

TEST_F(FileFindTest, NoMatchGivesFalseAndNoCurrentMatch) {
    WriteFile(Path("a.txt"), "x");
    CFileFind finder;
    EXPECT_FALSE(finder.FindFile(Path("*.dat").c_str()));
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(finder.GetFileName(), "");
    EXPECT_FALSE(finder.IsDirectory());
}

// Callers skip folders by IsDirectory, so "." and ".." and links to folders must say so;
// a link to a file or to nothing is no folder.
TEST_F(FileFindTest, FoldersDotEntriesAndLinksToFoldersAreDirectories) {
    WriteFile(Path("file"), "x");
    std::filesystem::create_directory(m_dir / "sub");
    std::filesystem::create_directory_symlink(m_dir / "sub", m_dir / "linkToSub");
    std::filesystem::create_symlink(m_dir / "file", m_dir / "linkToFile");
    std::filesystem::create_symlink(m_dir / "missing", m_dir / "dangling");
    EXPECT_EQ(FindAll(Path("*")),
              (std::vector<Match>{Folder("."), Folder(".."), File("dangling"), File("file"),
                                  File("linkToFile"), Folder("linkToSub"), Folder("sub")}));
    EXPECT_EQ(FindAll(Path("sub/.")), std::vector<Match>{Folder("sub")})
        << "a last component \".\" is resolved like the rest of the path";
}

// The matcher's own tests hold the rules; this is the finder applying them to a folder.
TEST_F(FileFindTest, NamesMatchAsOnTheOriginalPlatform) {
    for (const char* name : {".hidden", "Readme.TXT", "notes.txt", "README", "x.dat"})
        WriteFile(Path(name), "x");
    EXPECT_EQ(FindAll(Path("*.txt")), (std::vector<Match>{File("notes.txt"), File("Readme.TXT")}));
    EXPECT_EQ(FindAll(Path("readme.*")), (std::vector<Match>{File("README"), File("Readme.TXT")}));
    EXPECT_EQ(FindAll(Path("*.")), (std::vector<Match>{Folder("."), Folder(".."), File("README")}));
    EXPECT_EQ(FindAll(Path(".h*")), std::vector<Match>{File(".hidden")});
    EXPECT_EQ(FindAll(Path("*.*")).size(), 7u) << "every name, \".\" and \"..\" too";
}

TEST_F(FileFindTest, WildcardsInTheFolderPartAreLiteral) {
    std::filesystem::create_directory(m_dir / "st*r");
    std::filesystem::create_directory(m_dir / "star");
    WriteFile(Path("st*r/inside"), "x");
    WriteFile(Path("star/elsewhere"), "x");
    EXPECT_EQ(FindAll(Path("st*r/*e")),
              (std::vector<Match>{{"inside", Path("st*r/inside"), false}}));
    EXPECT_EQ(FindAll(Path("st?r/*")), std::vector<Match>{});
}

// Every path is absolute and resolved lexically, whatever the pattern's folder looks like;
// a link is not followed, so "link/.." is the folder that holds the link.
TEST_F(FileFindTest, PathsAreFullAndResolvedWithoutFollowingLinks) {
    std::filesystem::create_directories(m_dir / "work" / "sub");
    std::filesystem::create_directories(m_dir / "elsewhere" / "deep");
    std::filesystem::create_directory_symlink(m_dir / "elsewhere" / "deep",
                                              m_dir / "work" / "link");
    WriteFile(Path("work/a.txt"), "x");
    WriteFile(Path("work/sub/b.txt"), "x");
    WriteFile(Path("elsewhere/wrong.txt"), "x");
    char previous[PATH_MAX];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(Path("work").c_str()), 0);
    const std::string work = std::filesystem::current_path().string();
    const std::string a = work + "/a.txt";
    const std::string b = work + "/sub/b.txt";
    struct Case {
        std::string pattern;
        std::string path;
    };
    const Case kCases[] = {
        {"*.txt", a},
        {"./*.txt", a},
        {"../work/*.txt", a},
        {"sub//*.txt", b},
        {".//sub/./../sub///*.txt", b},
        {"link/../*.txt", a},
        {work + "//sub/*.txt", b},
        {"/.." + work + "/*.txt", a},
    };
    for (const Case& c : kCases) {
        const std::string name = std::filesystem::path(c.path).filename().string();
        EXPECT_EQ(FindAll(c.pattern), (std::vector<Match>{{name, c.path, false}})) << c.pattern;
    }
    ASSERT_EQ(::chdir(previous), 0);
}

TEST_F(FileFindTest, PatternsThatCanMatchNothing) {
    WriteFile(Path("file"), "x");
    const std::string kPatterns[] = {
        "", Path("missing/*"), Path("file/*"), Path(""), Path("file") + "/", "/..", "/."};
    for (const std::string& pattern : kPatterns) {
        CFileFind finder;
        EXPECT_FALSE(finder.FindFile(pattern.c_str())) << '"' << pattern << '"';
        EXPECT_EQ(finder.GetFileName(), "") << '"' << pattern << '"';
    }
}

TEST_F(FileFindTest, ANewSearchEndsTheEarlierOne) {
    std::filesystem::create_directory(m_dir / "one");
    std::filesystem::create_directory(m_dir / "two");
    WriteFile(Path("one/a1"), "x");
    WriteFile(Path("one/b1"), "x");
    WriteFile(Path("two/c1"), "x");
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(Path("one/?1").c_str()));
    ASSERT_TRUE(finder.FindNextFile());
    ASSERT_TRUE(finder.FindFile(Path("two/?1").c_str()));
    EXPECT_EQ(finder.GetFileName(), "") << "the earlier search's match is gone";
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(finder.GetFilePath(), Path("two/c1").c_str());
    finder.Close();
    EXPECT_EQ(finder.GetFileName(), "");
    EXPECT_FALSE(finder.FindNextFile());
}

// Enough entries, with long names, that the folder is read in several pieces.
TEST_F(FileFindTest, EveryEntryOfALargeFolderComesOnceInOrder) {
    std::vector<Match> want;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = std::string(100, 'n') + std::to_string(i);
        WriteFile(Path(name), "");
        want.push_back(File(name));
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(FindAll(Path("n*")), want);
}

// Makes a small ext4 file system in an image file and loop-mounts it on the folder; empty
// when that worked, else why not.
std::string MountExt4(const std::string& image, const std::string& folder) {
    if (::geteuid() != 0)
        return "mounting a file system needs root";
    const std::string make =
        "truncate -s 32M '" + image + "' && mkfs.ext4 -q -F '" + image + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0)
        return "cannot make an ext4 image with mkfs.ext4";
    const std::string mount = "mount -o loop '" + image + "' '" + folder + "' 2>&1";
    if (std::system(mount.c_str()) != 0)
        return "cannot loop-mount an ext4 image";
    return {};
}

struct Unmount {
    std::string folder;
    ~Unmount() { ::umount2(folder.c_str(), MNT_DETACH); }
};

// Names in the order the finder must give them: by name with ASCII letters folded to upper
// case ("_" after the letters, as the original's upper-case order has it), then names equal
// but for case in byte order. tmpfs lists a folder newest first and ext4 by hash, so the
// files are made in this order and neither lists them so by itself. The folder is one below
// the file system's root, which on ext4 holds lost+found.
const char* const kListed[] = {
    ".",    "..",          ".hidden", "1",      "10",     "9",    "alpha",  "B.dat",  "b.txt",
    "beta", "caf\xC3\xA9", "README",  "ReadMe", "readme", "Zeta", "_under", "~tilde", "\xC3\xA4",
};

void ExpectListedInOrder(const std::string& mountPoint) {
    const std::string folder = mountPoint + "/in";
    std::filesystem::create_directory(folder);
    std::vector<std::string> names;
    for (const char* name : kListed) {
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            WriteFile(std::filesystem::path(folder) / name, name);
    }
    CFileFind finder;
    BOOL bWorking = finder.FindFile((folder + "/*").c_str());
    while (bWorking) {
        bWorking = finder.FindNextFile();
        names.emplace_back(finder.GetFileName().View());
    }
    EXPECT_EQ(names, std::vector<std::string>(std::begin(kListed), std::end(kListed)));
}

TEST_F(FileFindTest, MatchesComeByNameOnTmpfs) {
    std::filesystem::create_directory(m_dir / "mnt");
    TmpfsMount mount(Path("mnt"), 1 << 20);
    if (!mount.Mounted())
        GTEST_SKIP() << mount.Why();
    ExpectListedInOrder(Path("mnt"));
}

TEST_F(FileFindTest, MatchesComeByNameOnExt4) {
    std::filesystem::create_directory(m_dir / "mnt");
    const std::string why = MountExt4(Path("ext4.img"), Path("mnt"));
    if (!why.empty())
        GTEST_SKIP() << why;
    const Unmount unmount{Path("mnt")};
    ExpectListedInOrder(Path("mnt"));
}

} // namespace
