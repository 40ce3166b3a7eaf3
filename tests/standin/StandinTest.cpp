#include "StandinTest.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

void StandinTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "standin-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_temp = pattern;
    m_root = m_temp / "root";
    fs::create_directory(m_root);
    SetVariable("HOTSYNC_ROOT", m_root.c_str());
    SetVariable("XDG_DATA_HOME", nullptr);
    SetVariable("HOME", m_temp.c_str());
}

void StandinTest::TearDown() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second)
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv(it->first.c_str());
    }
    std::error_code ec;
    fs::remove_all(m_temp, ec);
}

void StandinTest::Write(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::string StandinTest::Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void StandinTest::SetVariable(const char* pszName, const char* pszValue) {
    const char* pszOld = std::getenv(pszName);
    m_saved.emplace_back(pszName,
                         pszOld != nullptr ? std::optional<std::string>(pszOld) : std::nullopt);
    if (pszValue != nullptr)
        ::setenv(pszName, pszValue, 1);
    else
        ::unsetenv(pszName);
}

StandinTest::CommandResult StandinTest::RunStandin(const std::vector<std::string>& args) const {
    const fs::path outPath = m_temp / "command.out";
    const fs::path errPath = m_temp / "command.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> argv{const_cast<char*>(HOTSYNC_STANDIN_COMMAND)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    CommandResult result;
    const int spawned =
        posix_spawn(&pid, HOTSYNC_STANDIN_COMMAND, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.nStatus = WEXITSTATUS(status);
    result.out = Read(outPath);
    result.err = Read(errPath);
    return result;
}
