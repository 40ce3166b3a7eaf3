// The command line as the start-up walks it into the install run's record. The parser's
// pending keywords live for the whole process, so every case runs in a child process.
#include "app/InstallCommandLineInfo.h"
#include "platform/WinApp.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Parsed {
    std::string data{}, user{}, application{}, readme{}, license{}, hotsyncdir{};
    bool progress = false;
    bool restart = false;
    bool usage = false;
    // What the next argument would be taken as.
    int next = CCommandLineInfo::valueText;

    // Compares memberwise, so a field added to Parsed takes part at once, but it keeps its default
    // on the parsed side until Serialize and Deserialize carry it too.
    bool operator==(const Parsed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Parsed& p) {
    return os << "{data '" << p.data << "', user '" << p.user << "', application '" << p.application
              << "', readme '" << p.readme << "', license '" << p.license << "', hotsyncdir '"
              << p.hotsyncdir << "', progress " << p.progress << ", restart " << p.restart
              << ", usage " << p.usage << ", next " << p.next << "}";
}

// Each field on a line of its own, then the two switches, the request for the usage and the
// kind of the next value.
std::string Serialize(const CInstallCommandLineInfo& info) {
    std::string out;
    for (const CString* s : {&info.m_strDataPath, &info.m_strUserName, &info.m_strApplicationPath,
                             &info.m_strReadmePath, &info.m_strLicensePath, &info.m_strHotSyncDir})
        out += std::string(s->View()) + '\n';
    out += info.m_bProgress ? '1' : '0';
    out += info.m_bRestartHotSync ? '1' : '0';
    out += info.m_bShowUsage ? '1' : '0';
    out += static_cast<char>('0' + info.NextValueKind());
    return out;
}

Parsed Deserialize(const std::string& text) {
    Parsed p;
    std::string* fields[] = {&p.data,   &p.user,    &p.application,
                             &p.readme, &p.license, &p.hotsyncdir};
    std::size_t pos = 0;
    for (std::string* field : fields) {
        const std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            return {};
        *field = text.substr(pos, end - pos);
        pos = end + 1;
    }
    p.progress = text.size() > pos && text[pos] == '1';
    p.restart = text.size() > pos + 1 && text[pos + 1] == '1';
    p.usage = text.size() > pos + 2 && text[pos + 2] == '1';
    p.next = text.size() > pos + 3 ? text[pos + 3] - '0' : -1;
    return p;
}

Parsed ParseInChild(std::vector<std::string> args) {
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The arguments follow the program's name, as in main. The pointers lead into the strings
        // of args, which therefore has to outlive the parsing.
        std::vector<char*> argv{const_cast<char*>("QELPcopy")};
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // The closing null is not counted: "-username" and "Bob" make four entries and a count of
        // 3.
        AfxSetCommandLine(static_cast<int>(argv.size() - 1), argv.data());
        CInstallCommandLineInfo info;
        AfxGetApp()->ParseCommandLine(info);
        const std::string out = Serialize(info);
        // The short record fits into the pipe at once, so the child need not wait for a reader. It
        // leaves with _exit so that the test runner's exit handlers and buffered output, copied by
        // the fork, do not run or appear twice.
        const bool written =
            ::write(fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    // The parent's own write end has to be closed before this loop: read reports the end only when
    // no process holds one open.
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return Deserialize(text);
}

struct Case {
    std::vector<std::string> args;
    Parsed want;
};

const Case kCases[] = {
    {{}, {}},
    {{"-username", "Jane", "-datapath", "D", "-applicationpath", "A", "-progress",
      "-restarthotsync"},
     {.data = "D", .user = "Jane", .application = "A", .progress = true, .restart = true}},
    {{"/UserName", "Jane", "/PROGRESS", "-HotSyncDir", "Sub"},
     {.user = "Jane", .hotsyncdir = "Sub", .progress = true}},
    {{"-hotsyncdir", "-Sub"}, {.hotsyncdir = "Sub"}},
    {{"-username", "Ann", "-username", "Bob"}, {.user = "Bob"}},
    {{"-username", "-datapath", "D"}, {.user = "datapath"}},
    {{"-username", "-username", "Bob"}, {.user = "username"}},
    {{"-datapath", "-username", "Jane", "D"}, {.data = "D", .user = "Jane"}},
    {{"-licensepath", "-progress"}, {.license = "progress"}},
    {{"-hotsyncdir", "-username", "Bob"}, {.hotsyncdir = "username"}},
    {{"-progress", "-username"}, {.progress = true}},
    {{"Jane", "-username", "Bob"}, {.user = "Bob"}},
    {{"-verbose", "-username", "Bob"}, {.user = "Bob"}},
    {{"-username", "-verbose"}, {.user = "verbose"}},
    {{"--username", "Bob"}, {}},
    {{"-username", ""}, {}},
    {{"-username", "", "Bob"}, {}},
    {{"-ProgressBar", "-progress2", "-user", "-usernames", "username", "Bob"}, {}},
    {{"-readmepath", "-Notes.txt"}, {.readme = "Notes.txt"}},
    {{"-readmepath", "Read Me.txt", "-licensepath", "Terms & Conditions.txt"},
     {.readme = "Read Me.txt", .license = "Terms & Conditions.txt"}},
    {{"-RESTARTHOTSYNC", "-restarthotsync"}, {.restart = true}},
    // An absolute path keeps its "/"; only a keyword after "/" is an option.
    {{"-datapath", "/home/ann/data/*.dat"}, {.data = "/home/ann/data/*.dat"}},
    {{"-hotsyncdir", "/Sub"}, {.hotsyncdir = "/Sub"}},
    {{"-readmepath", "/Notes.txt"}, {.readme = "/Notes.txt"}},
    {{"-licensepath", "/progress"}, {.license = "progress"}},
    {{"/progress", "/restartHotSync"}, {.progress = true, .restart = true}},
    {{"/usernames", "Bob"}, {}},
    {{"-username", "/usernames"}, {.user = "/usernames"}},
    {{"/", "-username", "/"}, {.user = "/"}},
    // The usage is asked for as a switch is: not while a value is waiting.
    {{"-help"}, {.usage = true}},
    {{"--help", "-username", "Bob"}, {.user = "Bob", .usage = true}},
    {{"-H"}, {.usage = true}},
    {{"/?"}, {.usage = true}},
    {{"-?"}, {.usage = true}},
    {{"-username", "-h"}, {.user = "h"}},
    {{"-licensepath", "/?"}, {.license = "?"}},
    {{"-helpme", "---help", "-hh", "help", "/help", "?"}, {}},
    // The next argument is taken as the waiting keyword that ParseParam offers it to first
    // would take it: a path, a name below the user's directory, or text.
    {{"-datapath"}, {.next = CCommandLineInfo::valuePath}},
    {{"-applicationpath"}, {.next = CCommandLineInfo::valuePath}},
    {{"-readmepath"}, {.next = CCommandLineInfo::valuePath}},
    {{"/licensepath"}, {.next = CCommandLineInfo::valuePath}},
    {{"-hotsyncdir"}, {.next = CCommandLineInfo::valueName}},
    {{"-datapath", "-username"}, {.next = CCommandLineInfo::valueText}},
    {{"-datapath", "-username", "Jane"}, {.user = "Jane", .next = CCommandLineInfo::valuePath}},
    {{"-datapath", "-hotsyncdir"}, {.next = CCommandLineInfo::valueName}},
    {{"-datapath", "D"}, {.data = "D"}},
};

TEST(CommandLine, EachArgumentListGivesItsRecord) {
    for (const Case& c : kCases) {
        // The brackets make empty arguments and those with spaces visible in a failure message.
        std::string joined;
        for (const std::string& arg : c.args)
            joined += " [" + arg + "]";
        EXPECT_EQ(ParseInChild(c.args), c.want) << "arguments:" << joined;
    }
}

} // namespace
