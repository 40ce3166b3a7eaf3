/*
 * Prepares a folder tree and a store of users, runs the program in it and reads back what the run
 * left. The constructor makes the working folder and the store below the temporary folder; a test
 * then replaces input files there, runs the program with HOTSYNC_ROOT pointing at the store, and
 * looks at the log and the recorded calls. No results are kept in the object, so each look reads
 * the file again.
 */
#include "tests/support/InstallRun.h"
#include "tests/support/FileContent.h"

#include <algorithm>
#include <cstdlib>

InstallRun::InstallRun() {
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(root / "JaneS");
    std::filesystem::create_directories(root / "JohnS");
    Users("1\tJaneS\tJane\n2\tJohnS\tJohn Smith\n");
}

std::string Native(std::string path) {
    std::replace(path.begin(), path.end(), '/', kSep[0]);
    return path;
}

std::string InstallRun::ProgramPath() {
    const char* pszOther = std::getenv("QELPCOPY_UNDER_TEST");
    // A variable that is set but empty counts as unset, so the built-in path is taken then too.
    return pszOther != nullptr && *pszOther != '\0' ? pszOther : QELPCOPY_PATH;
}

ProgramRun InstallRun::Program(std::vector<std::string> args, const std::string& cwd) const {
    // The values follow the order of ProgramRun's fields; those after environment keep their
    // defaults, so the display variables are removed and the limit is 300 seconds.
    return {ProgramPath(),
            std::move(args),
            cwd.empty() ? work.string() : cwd,
            {{"HOTSYNC_ROOT", rootSetting.empty() ? root.string() : rootSetting}}};
}

ProgramResult InstallRun::Run(std::vector<std::string> args, const std::string& cwd) const {
    return RunProgram(Program(std::move(args), cwd));
}

std::string InstallRun::Files(const std::string& folder, const std::vector<std::string>& names,
                              const std::string& extension) const {
    std::filesystem::create_directories(work / folder);
    for (const std::string& name : names)
        WriteFile(work / folder / name, "content of " + name);
    return (work / folder).string() + kSep + "*" + extension;
}

void InstallRun::Users(const std::string& lines) const {
    WriteFile(root / "users", lines);
}

void InstallRun::Faults(const std::string& lines) const {
    WriteFile(root / "faults", lines);
}

std::string InstallRun::Calls() const {
    return ReadFile(root / "calls");
}

std::string InstallRun::Log() const {
    return ReadFile(work / "QELPcopy.log");
}

std::vector<std::string> InstallRun::LogLines() const {
    std::vector<std::string> lines;
    const std::string log = Log();
    for (std::size_t pos = 0;;) {
        const std::size_t end = log.find("\r\n", pos);
        // On the last line end is npos, and npos - pos still exceeds what is left, so substr takes
        // the rest. A log of "a", CR LF, "b" gives two lines; an empty log, or the part after a
        // final CR LF, gives one empty line.
        lines.push_back(log.substr(pos, end - pos));
        if (end == std::string::npos)
            return lines;
        pos = end + 2;
    }
}

bool InstallRun::Logged(const std::string& line) const {
    const std::vector<std::string> lines = LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string InstallRun::Destination(const std::string& userDir) const {
    return (root / userDir / "QELP").string() + kSep;
}

std::string LogOf(const std::vector<std::string>& lines) {
    std::string log;
    // The separator goes between lines, so LogOf undoes LogLines: {"a", "b"} becomes "a", CR LF,
    // "b".
    for (std::size_t i = 0; i < lines.size(); ++i)
        log += lines[i] + (i + 1 < lines.size() ? "\r\n" : "");
    return log;
}
