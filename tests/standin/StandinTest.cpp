/*
 * Points the three root variables at the test's temporary folder and keeps a log of old values,
 * which TearDown plays back.
 */
#include "tests/standin/StandinTest.h"

#include <cstdlib>

void StandinTest::SetUp() {
    fs::create_directory(m_root);
    SetVariable("HOTSYNC_ROOT", m_root.c_str());
    SetVariable("XDG_DATA_HOME", nullptr);
    SetVariable("HOME", Temp().c_str());
}

void StandinTest::TearDown() {
    // Newest first: a variable set twice has two entries, and the older one, holding the value
    // from before the test, must be applied last.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second)
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv(it->first.c_str());
    }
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

ProgramResult StandinTest::RunStandin(const std::vector<std::string>& args) {
    ProgramRun run;
    run.program = HOTSYNC_STANDIN_COMMAND;
    run.args = args;
    return RunProgram(run);
}
