// What a whole-file copy promises on every operating system, as one table: a new target, a
// replaced one, refusing one that is there, a file copied onto itself, read-only files, the
// last-write time, failures; and never a file left behind.
#include "platform/WinBase.h"

#include "tests/support/FileContent.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool IsReadOnly(const fs::path& path) {
    return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
}

void MakeReadOnly(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// The names in the folder but for the run's private folder of copies, which the Windows copy
// holds until the process ends and which no listing can see into meanwhile; a copy on POSIX
// is never a folder, so there every name is kept.
std::vector<std::string> NamesButTheRunsFolder(const fs::path& dir) {
    std::vector<std::string> names = Names(dir);
    std::erase_if(names, [&](const std::string& name) {
        return name.starts_with(".QELPcopy-") && fs::is_directory(dir / name);
    });
    return names;
}

enum class Target { None, Older, ReadOnlyOlder, Folder, Source };

struct Case {
    const char* what;
    Target target;
    BOOL bFailIfExists;
    BOOL want;
    bool bReadOnlySource = false;
    const char* source = "source.dat"; // a name in the folder
};

// The old target is longer than the source, so a copy written into it in place shows.
const Case kCases[] = {
    {"a new target", Target::None, FALSE, TRUE},
    {"a new target, read-only source", Target::None, FALSE, TRUE, true},
    {"over an older copy", Target::Older, FALSE, TRUE},
    {"over a read-only older copy", Target::ReadOnlyOlder, FALSE, TRUE},
    {"a read-only source over an older copy", Target::Older, FALSE, TRUE, true},
    {"fail if exists, the target is there", Target::Older, TRUE, FALSE},
    {"fail if exists, a new target", Target::None, TRUE, TRUE},
    {"onto itself", Target::Source, FALSE, TRUE},
    {"the target is a folder", Target::Folder, FALSE, FALSE},
    {"no source", Target::Older, FALSE, FALSE, false, "missing.dat"},
    {"the source is a folder", Target::Older, FALSE, FALSE, false, "sub"},
};

TEST(CopyContract, EachCaseGivesItsResultAndLeavesNothingElse) {
    const std::string content = "the new content\r\n";
    const std::string old = "an older copy, longer than the new content";
    // A whole second, which every file system keeps exactly.
    const auto time = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    const auto written = std::chrono::time_point_cast<std::chrono::seconds>(time);
    for (const Case& c : kCases) {
        const TempDir temp;
        const fs::path& dir = temp.path();
        const fs::path source = dir / "source.dat";
        WriteFile(source, content);
        fs::last_write_time(source, written);
        fs::create_directory(dir / "sub");
        const fs::path target = c.target == Target::Source   ? source
                                : c.target == Target::Folder ? dir / "sub"
                                                             : dir / "copy.dat";
        if (c.target == Target::Older || c.target == Target::ReadOnlyOlder)
            WriteFile(target, old);
        if (c.target == Target::ReadOnlyOlder)
            MakeReadOnly(target);
        if (c.bReadOnlySource)
            MakeReadOnly(source);
        std::vector<std::string> want = Names(dir);
        if (c.want && c.target == Target::None)
            want.push_back("copy.dat");
        std::sort(want.begin(), want.end());

        const BOOL bCopied =
            CopyFileA((dir / c.source).string().c_str(), target.string().c_str(), c.bFailIfExists);
        EXPECT_EQ(bCopied, c.want) << c.what;
        EXPECT_EQ(NamesButTheRunsFolder(dir), want) << c.what;
        EXPECT_TRUE(fs::is_empty(dir / "sub")) << c.what;
        EXPECT_EQ(ReadFile(source), content) << c.what;
        if (c.target == Target::Folder)
            continue;
        if (!c.want) {
            EXPECT_EQ(ReadFile(target), old) << c.what;
            continue;
        }
        EXPECT_EQ(ReadFile(target), content) << c.what;
        EXPECT_EQ(IsReadOnly(target), c.bReadOnlySource) << c.what;
        EXPECT_TRUE(fs::last_write_time(target) == fs::last_write_time(source)) << c.what;
        for (const fs::path& path : {source, target})
            fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    }
}

} // namespace
