#include "tests/platform/TempDirTest.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

void TempDirTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "platform-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
}

// A test may leave files without write or search permission; as a non-root user those
// must be opened up again before they can be removed.
void TempDirTest::TearDown() {
    if (m_dir.empty())
        return;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(m_dir, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_symlink(error))
            ::chmod(it->path().c_str(), 0700);
    }
    std::filesystem::remove_all(m_dir, error);
    EXPECT_FALSE(error) << m_dir << ": " << error.message();
}

std::string TempDirTest::Path(const std::string& name) const {
    return (m_dir / name).string();
}

void TempDirTest::Write(const std::string& path, const std::string& content, mode_t mode) const {
    std::filesystem::remove(path);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
        ASSERT_TRUE(out.good()) << path;
    }
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

std::string TempDirTest::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> TempDirTest::List(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
