// The framework's share modes as the operating system enforces them between open files.
#include "platform/File.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(ShareMode, CompatibilityModeIsExclusive) {
    TempDir dir;
    const std::string path = dir / "license.txt";
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    }
    struct Case {
        const char* what;
        UINT nHeld;   // how the file is already open
        UINT nOpened; // how it is opened again
        bool bOpens;
    };
    const Case cases[] = {
        {"held with sharing, opened in compatibility mode", CFile::shareDenyNone, CFile::modeRead,
         false},
        {"held in compatibility mode, opened with sharing", CFile::modeRead, CFile::shareDenyNone,
         false},
        {"held and opened exclusively", CFile::shareExclusive, CFile::shareExclusive, false},
        {"held and opened with sharing", CFile::shareDenyNone, CFile::shareDenyNone, true},
        {"held and opened for reading, denying writes", CFile::shareDenyWrite,
         CFile::shareDenyWrite, true},
    };
    for (const Case& c : cases) {
        CFile held;
        ASSERT_TRUE(held.Open(path.c_str(), c.nHeld)) << c.what;
        CFile opened;
        EXPECT_EQ(opened.Open(path.c_str(), c.nOpened) != FALSE, c.bOpens) << c.what;
    }
}

} // namespace
