// The cache of a store file: read once while the file stays as it is, read again as soon as
// it changes in any way.
#include "standin/FileCache.h"

#include "tests/support/FileContent.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using standin::FileCache;

namespace {

int g_nParses = 0;

std::string CountingParse(std::string_view text) {
    ++g_nParses;
    return std::string(text);
}

// Polls until no change within the file system's clock tick can hide behind the file's
// present stamp.
bool WaitUntilSettled(const fs::path& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::optional<standin::FileStamp> stamp = standin::StampFile(path);
        if (stamp && stamp->bSettled)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class FileCacheTest : public ::testing::Test {
protected:
    void SetUp() override { g_nParses = 0; }

    TempDir m_temp;
    fs::path m_file = m_temp.path() / "users";
    FileCache<std::string> m_cache{&CountingParse};
};

// Each step changes the file right after it was read, within the same clock tick, and mostly
// keeps its size.
TEST_F(FileCacheTest, EveryChangeIsSeenAtOnce) {
    using Change = void (*)(const fs::path& file);
    struct Step {
        const char* what;
        Change change;
        const char* want;
    };
    const Step kSteps[] = {
        {"missing", [](const fs::path&) {}, ""},
        {"made", [](const fs::path& file) { WriteFile(file, "abc"); }, "abc"},
        {"rewritten", [](const fs::path& file) { WriteFile(file, "xyz"); }, "xyz"},
        {"replaced",
         [](const fs::path& file) {
             WriteFile(file.string() + ".new", "123");
             fs::rename(file.string() + ".new", file);
         },
         "123"},
        {"removed", [](const fs::path& file) { fs::remove(file); }, ""},
        {"a FIFO", [](const fs::path& file) { ::mkfifo(file.c_str(), 0666); }, ""},
        {"a file again",
         [](const fs::path& file) {
             fs::remove(file);
             WriteFile(file, "456");
         },
         "456"},
    };
    for (const Step& step : kSteps) {
        step.change(m_file);
        EXPECT_EQ(*m_cache.Get(m_file), step.want) << step.what;
    }
}

TEST_F(FileCacheTest, ASettledFileIsReadOnceUntilItChanges) {
    WriteFile(m_file, "abc");
    ASSERT_TRUE(WaitUntilSettled(m_file));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(*m_cache.Get(m_file), "abc");
    EXPECT_EQ(g_nParses, 1);

    // The same size, in place: only the times tell.
    WriteFile(m_file, "xyz");
    EXPECT_EQ(*m_cache.Get(m_file), "xyz");

    const fs::path other = m_temp.path() / "faults";
    WriteFile(other, "xyz");
    ASSERT_TRUE(WaitUntilSettled(other));
    EXPECT_EQ(*m_cache.Get(other), "xyz");
    EXPECT_EQ(g_nParses, 3) << "another path is another file";
}

} // namespace
